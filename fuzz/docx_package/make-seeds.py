#!/usr/bin/env python3
"""Turns Word packages into seeds of the package fuzz target: the parts the reader reads, each as
its name, a line feed and its content, separated by NUL bytes. Run from the repository's root:

    fuzz/docx_package/make-seeds.py tests/io/docx/fixtures/*.docx

Parts of the first package are deflated by the target, those of the others stored, so both ways
of holding a member are seeded."""

import os
import sys
import zipfile

READ = ('.rels', '.xml')
SKIPPED = ('docProps/', 'word/settings.xml', 'word/webSettings.xml', 'word/fontTable.xml',
           'word/comments.xml', 'word/footer', 'word/header')


def seed(path, stored):
    members = []
    with zipfile.ZipFile(path) as package:
        for info in package.infolist():
            name = info.filename
            if not name.endswith(READ) or name.startswith(SKIPPED):
                continue
            prefix = b'=' if stored else b''
            members.append(prefix + name.encode() + b'\n' + package.read(name))
    return b'\0'.join(members)


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'corpus')
    for index, path in enumerate(sys.argv[1:]):
        name = os.path.splitext(os.path.basename(path))[0]
        with open(os.path.join(out, name), 'wb') as target:
            target.write(seed(path, stored=index > 0))


if __name__ == '__main__':
    main()
