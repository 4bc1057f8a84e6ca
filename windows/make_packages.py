#!/usr/bin/env python3
"""Makes the Windows installer (.msi, with wixl) and the portable .zip of the program, the
same to the byte from the same files.

Usage: make_packages.py VERSION PUBLISHER WEBSITE PROGRAM.exe ICON.ico WXS OUTPUT_FOLDER

Times come from SOURCE_DATE_EPOCH, else from the date of debian/changelog's latest entry.
The installer's codes are made from the version (the product code, which Windows tells
versions apart by) and from the program's bytes (the package code). wixl writes the time
of the build and a random package code into the installer's summary; they are replaced.
"""
import email.utils
import hashlib
import os
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import uuid
import zipfile

import olefile

NAMESPACE = uuid.UUID('5091bed9-cd4c-41db-b3e2-56959c517853')  # this program's own


def source_date_epoch():
    if 'SOURCE_DATE_EPOCH' in os.environ:
        return int(os.environ['SOURCE_DATE_EPOCH'])
    changelog = pathlib.Path(__file__).resolve().parent.parent / 'debian' / 'changelog'
    for line in changelog.read_text(encoding='utf-8').splitlines():
        if line.startswith(' -- '):
            return int(email.utils.parsedate_to_datetime(line.split('  ', 1)[1]).timestamp())
    raise SystemExit('no date in debian/changelog')


def make_msi(version, publisher, website, program, icon, wxs, output, epoch):
    digest = hashlib.sha256(program.read_bytes()).hexdigest()
    product_code = uuid.uuid5(NAMESPACE, 'product ' + version)
    package_code = uuid.uuid5(NAMESPACE, 'package %s %s' % (version, digest))
    with tempfile.TemporaryDirectory() as staging:
        # The cabinet keeps each file's time: copies of the files, dated as the sources.
        # wixl finds files only by paths relative to the folder it runs in.
        for source in (program, icon):
            copy = shutil.copyfile(source, os.path.join(staging, source.name))
            os.utime(copy, (epoch, epoch))
        variables = {'Version': version, 'Publisher': publisher, 'Website': website,
                     'Program': program.name, 'Icon': icon.name,
                     'ProductCode': str(product_code).upper(),
                     'PackageCode': str(package_code).upper()}
        command = ['wixl', '--arch', 'x64', '--output', str(output.resolve()), str(wxs.resolve())]
        for name, value in variables.items():
            command[1:1] = ['--define', '%s=%s' % (name, value)]
        subprocess.run(command, check=True, cwd=staging)
    fix_summary(output, package_code, epoch)


def fix_summary(msi, package_code, epoch):
    """Sets the summary's package code (property 9) and its times of creation and of the
    last save (12, 13), in place: the stream keeps its size."""
    with olefile.OleFileIO(str(msi), write_mode=True) as storage:
        name = '\x05SummaryInformation'
        summary = bytearray(storage.openstream(name).read())
        section = struct.unpack_from('<I', summary, 44)[0]  # after the header and FMTID
        count = struct.unpack_from('<I', summary, section + 4)[0]
        filetime = (epoch + 11644473600) * 10 ** 7  # 100 ns since 1601
        code = ('{%s}' % str(package_code).upper()).encode('ascii')
        for i in range(count):
            pid, offset = struct.unpack_from('<II', summary, section + 8 + 8 * i)
            value = section + offset
            kind = struct.unpack_from('<I', summary, value)[0]
            if pid == 9 and kind == 30:  # a string: length, then the text and its NUL
                length = struct.unpack_from('<I', summary, value + 4)[0]
                if length != len(code) + 1:
                    raise SystemExit('unexpected package code in the summary')
                summary[value + 8:value + 8 + len(code)] = code
            elif pid in (12, 13) and kind == 64:  # a FILETIME
                struct.pack_into('<Q', summary, value + 4, filetime)
        storage.write_stream(name, bytes(summary))


def make_zip(program, output, epoch):
    # One entry, with a fixed time and permissions, stored as zip's own tools store it.
    entry = zipfile.ZipInfo('Quendra Finder/quendra-finder.exe',
                            date_time=time.gmtime(max(epoch, 315532800))[:6])
    entry.compress_type = zipfile.ZIP_DEFLATED
    entry.external_attr = 0o100644 << 16
    entry.create_system = 0
    with zipfile.ZipFile(output, 'w') as archive:
        archive.writestr(entry, program.read_bytes(), compresslevel=9)


def main(version, publisher, website, program, icon, wxs, folder):
    epoch = source_date_epoch()
    folder = pathlib.Path(folder)
    program = pathlib.Path(program)
    make_msi(version, publisher, website, program, pathlib.Path(icon), pathlib.Path(wxs),
             folder / ('quendra-finder-%s-x64.msi' % version), epoch)
    make_zip(program, folder / ('quendra-finder-%s-x64.zip' % version), epoch)


if __name__ == '__main__':
    main(*sys.argv[1:])
