#!/usr/bin/env python3
"""Writes the winget manifests of a release (version, installer and default locale, schema
1.12.0) for its installer and its portable .zip, as the community repository lays them out:
OUTPUT/manifests/q/Quendra/QuendraFinder/VERSION/.

Usage: make_winget.py VERSION BASE_URL TREE MSI ZIP PUBLISHER OUTPUT

MSI and ZIP are paths inside TREE, the release's folder, which is served from BASE_URL.
The installer's product and upgrade codes and version are read from the MSI itself.
"""
import hashlib
import pathlib
import subprocess
import sys
import zipfile

import yaml

IDENTIFIER = 'Quendra.QuendraFinder'
SCHEMA = '1.12.0'
WINDOWS_10_1809 = '10.0.17763.0'


def msi_properties(msi):
    table = subprocess.run(['msiinfo', 'export', str(msi), 'Property'], check=True,
                           capture_output=True, text=True).stdout
    pairs = (line.rstrip('\r').split('\t', 1) for line in table.splitlines())
    return {pair[0]: pair[1] for pair in pairs if len(pair) == 2}


def sha256(path):
    return hashlib.sha256(path.read_bytes()).hexdigest().upper()


def program_in(archive):
    with zipfile.ZipFile(archive) as entries:
        programs = [name for name in entries.namelist() if name.endswith('.exe')]
    if len(programs) != 1:
        raise SystemExit('%s holds %d programs, not one' % (archive, len(programs)))
    return programs[0].replace('/', '\\')


def write(path, kind, manifest):
    header = '# yaml-language-server: $schema=https://aka.ms/winget-manifest.%s.%s.schema.json\n\n'
    text = yaml.safe_dump(manifest, sort_keys=False, allow_unicode=True, width=1000)
    path.write_text(header % (kind, SCHEMA) + text, encoding='utf-8')


def main(version, base_url, tree, msi, archive, publisher, output):
    tree = pathlib.Path(tree)
    msi_path, archive_path = tree / msi, tree / archive
    url = base_url.rstrip('/') + '/'
    properties = msi_properties(msi_path)
    identity = {'PackageIdentifier': IDENTIFIER, 'PackageVersion': version}
    folder = pathlib.Path(output, 'manifests', 'q', *IDENTIFIER.split('.'), version)
    folder.mkdir(parents=True, exist_ok=True)

    write(folder / (IDENTIFIER + '.yaml'), 'version', {
        **identity, 'DefaultLocale': 'en-US', 'ManifestType': 'version',
        'ManifestVersion': SCHEMA})
    write(folder / (IDENTIFIER + '.installer.yaml'), 'installer', {
        **identity,
        'MinimumOSVersion': WINDOWS_10_1809,
        'Installers': [{
            'Architecture': 'x64',
            'InstallerType': 'wix',
            'Scope': 'machine',
            'InstallerUrl': url + msi,
            'InstallerSha256': sha256(msi_path),
            'ProductCode': properties['ProductCode'],
            # msiexec asks for an administrator's rights itself.
            'ElevationRequirement': 'elevatesSelf',
            # A newer installer replaces an older one in place.
            'UpgradeBehavior': 'install',
            'AppsAndFeaturesEntries': [{
                'DisplayName': properties['ProductName'],
                'Publisher': properties['Manufacturer'],
                'DisplayVersion': properties['ProductVersion'],
                'ProductCode': properties['ProductCode'],
                'UpgradeCode': properties['UpgradeCode'],
            }],
        }, {
            'Architecture': 'x64',
            'InstallerType': 'zip',
            'NestedInstallerType': 'portable',
            'NestedInstallerFiles': [{
                'RelativeFilePath': program_in(archive_path),
                'PortableCommandAlias': 'quendra-finder',
            }],
            'InstallerUrl': url + archive,
            'InstallerSha256': sha256(archive_path),
        }],
        'ManifestType': 'installer',
        'ManifestVersion': SCHEMA,
    })
    write(folder / (IDENTIFIER + '.locale.en-US.yaml'), 'defaultLocale', {
        **identity,
        'PackageLocale': 'en-US',
        'Publisher': publisher,
        'PackageName': 'Quendra Finder',
        'PackageUrl': base_url,
        'License': 'MIT',
        'ShortDescription': 'Finds Quendra devices on your local network.',
        'Description': 'Give it the first three octets of your network and press Scan Subnet: '
                       'within about three seconds it lists every Quendra Basic and Trevix '
                       'Sensor it found, each as a link to the device\'s web page.',
        'Moniker': 'quendra-finder',
        'Tags': ['network', 'scanner', 'devices'],
        'ManifestType': 'defaultLocale',
        'ManifestVersion': SCHEMA,
    })


if __name__ == '__main__':
    main(*sys.argv[1:])
