#!/usr/bin/env python3
"""Checks the winget manifests of each version in a release's folder: each against its
schema (from the winget client's repository, in winget-schemas), then what a schema cannot
see: the three manifests name the same package and version, every installer lies under the
release's base URL with the hash of the file published there, the installer's product and
upgrade codes and version are the MSI's, and the portable program is in the .zip.
Prints each failure and exits non-zero on any.

Usage: check_winget.py TREE BASE_URL
"""
import hashlib
import json
import pathlib
import sys
import zipfile

import jsonschema
import yaml

from make_winget import msi_properties

SCHEMAS = pathlib.Path(__file__).resolve().parent / 'winget-schemas'


def check_version(folder, tree, base_url, failures):
    manifests = {}
    for path in sorted(folder.glob('*.yaml')):
        manifest = yaml.safe_load(path.read_text(encoding='utf-8'))
        kind, schema_version = manifest.get('ManifestType'), manifest.get('ManifestVersion')
        schema_file = SCHEMAS / ('manifest.%s.%s.json' % (kind, schema_version))
        if not schema_file.is_file():
            failures.append('%s: no schema for a %s manifest %s' % (path, kind, schema_version))
            continue
        schema = json.loads(schema_file.read_text(encoding='utf-8'))
        for error in jsonschema.Draft7Validator(schema).iter_errors(manifest):
            failures.append('%s: %s at %s' % (path, error.message, '/'.join(map(str, error.path))))
        manifests[kind] = manifest
    missing = {'version', 'installer', 'defaultLocale'} - manifests.keys()
    if missing:
        failures.append('%s: no %s manifest' % (folder, ', '.join(sorted(missing))))
        return
    identities = {(m['PackageIdentifier'], m['PackageVersion']) for m in manifests.values()}
    if len(identities) != 1 or next(iter(identities))[1] != folder.name:
        failures.append('%s: the manifests name %s' % (folder, sorted(identities)))

    prefix = base_url.rstrip('/') + '/'
    for installer in manifests['installer']['Installers']:
        url = installer['InstallerUrl']
        if not url.startswith(prefix):
            failures.append('%s is not under %s' % (url, prefix))
            continue
        published = tree / url[len(prefix):]
        if not published.is_file():
            failures.append('%s is not in the release' % url)
            continue
        if hashlib.sha256(published.read_bytes()).hexdigest() != installer['InstallerSha256'].lower():
            failures.append('%s: the hash is not the published file\'s' % url)
        if installer['InstallerType'] == 'wix':
            properties = msi_properties(published)
            codes = [(installer['ProductCode'], 'ProductCode')]
            for entry in installer.get('AppsAndFeaturesEntries', []):
                codes += [(entry.get('ProductCode'), 'ProductCode'),
                          (entry.get('UpgradeCode'), 'UpgradeCode'),
                          (entry.get('DisplayVersion'), 'ProductVersion')]
            for value, name in codes:
                if value != properties.get(name):
                    failures.append('%s: %s %s, the MSI says %s' % (url, name, value, properties.get(name)))
            if properties.get('ProductVersion') != folder.name:
                failures.append('%s is version %s' % (url, properties.get('ProductVersion')))
        if installer['InstallerType'] == 'zip':
            with zipfile.ZipFile(published) as archive:
                names = set(archive.namelist())
            for nested in installer.get('NestedInstallerFiles', []):
                if nested['RelativeFilePath'].replace('\\', '/') not in names:
                    failures.append('%s has no %s' % (url, nested['RelativeFilePath']))


def main(tree, base_url):
    tree = pathlib.Path(tree)
    failures = []
    folders = sorted(path.parent for path in tree.glob('winget/manifests/*/*/*/*/*.yaml'))
    if not folders:
        failures.append('no winget manifests in %s' % tree)
    for folder in sorted(set(folders)):
        check_version(folder, tree, base_url, failures)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(*sys.argv[1:]))
