#!/usr/bin/env python3
"""release/check_winget.py on a release's manifests: it passes them as made, and finds each
fault in a table of altered copies, whether the schema sees it or only the checks beyond it.

Usage: winget_test.py TREE BASE_URL
"""
import pathlib
import shutil
import subprocess
import sys
import tempfile

import yaml

CHECK = pathlib.Path(__file__).resolve().parent.parent / 'check_winget.py'


def installers(manifests):
    return manifests['installer']['Installers']


def set_field(manifests, kind, field, value):
    manifests[kind][field] = value


# What is altered, and words the check must say of it.
FAULTS = [
    ('an installer type the schema does not know',
     lambda m: installers(m)[0].update(InstallerType='setup'), 'is not one of'),
    ('a Windows version of five numbers',
     lambda m: set_field(m, 'installer', 'MinimumOSVersion', '10.0.17763.0.1'), 'does not match'),
    ('no license', lambda m: m['defaultLocale'].pop('License'), "'License' is a required"),
    ('the installer\'s hash', lambda m: installers(m)[0].update(InstallerSha256='AB' * 32),
     'the hash is not'),
    ('the .zip\'s hash', lambda m: installers(m)[1].update(InstallerSha256='CD' * 32),
     'the hash is not'),
    ('a URL outside the release', lambda m: installers(m)[0].update(
        InstallerUrl='https://elsewhere.example/quendra-finder.msi'), 'is not under'),
    ('a file the release lacks', lambda m: installers(m)[1].update(
        InstallerUrl=installers(m)[1]['InstallerUrl'].replace('.zip', '-arm64.zip')),
     'is not in the release'),
    ('another product code', lambda m: installers(m)[0].update(
        ProductCode='{00000000-0000-0000-0000-000000000000}'), 'ProductCode'),
    ('another upgrade code', lambda m: installers(m)[0]['AppsAndFeaturesEntries'][0].update(
        UpgradeCode='{00000000-0000-0000-0000-000000000000}'), 'UpgradeCode'),
    ('another version in one manifest',
     lambda m: set_field(m, 'version', 'PackageVersion', '9.9'), 'the manifests name'),
    ('a nested program the .zip lacks', lambda m: installers(m)[1]['NestedInstallerFiles'][0].update(
        RelativeFilePath='Quendra Finder\\other.exe'), 'has no Quendra Finder\\other.exe'),
]


def check(tree, base_url):
    run = subprocess.run([sys.executable, str(CHECK), str(tree), base_url],
                         capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


def main(tree, base_url):
    tree = pathlib.Path(tree)
    failures = 0
    status, said = check(tree, base_url)
    print('%s: the manifests as made pass' % ('ok' if status == 0 else 'FAILED'))
    if status:
        print(said)
        failures += 1
    with tempfile.TemporaryDirectory() as scratch:
        copy = pathlib.Path(scratch, 'tree')
        shutil.copytree(tree, copy, symlinks=True)
        paths = {}
        for path in copy.glob('winget/manifests/*/*/*/*/*.yaml'):
            paths[yaml.safe_load(path.read_text(encoding='utf-8'))['ManifestType']] = path
        originals = {kind: path.read_text(encoding='utf-8') for kind, path in paths.items()}
        for what, alter, words in FAULTS:
            manifests = {kind: yaml.safe_load(text) for kind, text in originals.items()}
            alter(manifests)
            for kind, path in paths.items():
                path.write_text(yaml.safe_dump(manifests[kind], sort_keys=False), encoding='utf-8')
            status, said = check(copy, base_url)
            found = status != 0 and words in said
            print('%s: %s is found' % ('ok' if found else 'FAILED', what))
            if not found:
                print(said)
                failures += 1
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(*sys.argv[1:]))
