#!/usr/bin/env python3
"""Builds the built-in English word lists of the spelling service from Debian's scowl package.

Run inside the build root (`./dev shell -c "python3 tools/make-spelling-lists.py"`); it writes
resources/spelling/en-common.wl, en-US.wl and en-GB.wl and copies the package's copyright file
beside them.

The raw scowl lists are taken up to size 60 in every category (words, upper-case words, proper
names, abbreviations, contractions). Words spelled alike in both variants form the common list:
every "english" word and every word that the American and the British -ize lists share. The US
list holds the American words the British -ize list lacks, the British list the British (-ise)
words; neither repeats a common word. Possessives ('s) and words with a digit or a space are
dropped: the checker strips a possessive itself and never checks words with digits.

A .wl file is the uncompressed length (32-bit big-endian) followed by a zlib stream of the words
in code-point order, one per line, joined by single line feeds.
"""

import os
import re
import shutil
import struct
import sys
import zlib

SCOWL = '/usr/share/dict/scowl'
COPYRIGHT = '/usr/share/doc/scowl/copyright'
# The largest scowl size taken: common and less common words, without the rare ones of 70 to 95.
MAX_SIZE = 60
LIST_NAME = re.compile(r'^(?P<spelling>[a-z0-9_]+)-(?P<category>[a-z-]+)\.(?P<size>\d+)$')


def raw_words(spelling):
    """Every word of one scowl spelling up to MAX_SIZE, in all its categories."""
    words = set()
    for name in sorted(os.listdir(SCOWL)):
        match = LIST_NAME.match(name)
        if not match or match['spelling'] != spelling or int(match['size']) > MAX_SIZE:
            continue
        with open(os.path.join(SCOWL, name), 'rb') as f:
            text = f.read().decode('utf-8')  # a list in another encoding stops the script
        words.update(line.rstrip('\r') for line in text.split('\n'))
    words.discard('')
    return {w for w in words if not w.endswith("'s") and not re.search(r'[0-9\s]', w)}


def write_list(path, words):
    payload = '\n'.join(sorted(words)).encode('utf-8')
    with open(path, 'wb') as f:
        f.write(struct.pack('>I', len(payload)))
        f.write(zlib.compress(payload, 9))
    print(f'{os.path.basename(path)}: {len(words)} words, {os.path.getsize(path)} bytes')


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = os.path.join(root, 'resources', 'spelling')
    if not os.path.isdir(SCOWL):
        sys.exit(f'{SCOWL} is missing: run this inside ./dev shell (the build root has scowl)')
    english = raw_words('english')
    american = raw_words('american')
    british = raw_words('british')
    british_z = raw_words('british_z')
    common = english | (american & british_z)
    us = american - british_z - common
    gb = british - common
    os.makedirs(out, exist_ok=True)
    write_list(os.path.join(out, 'en-common.wl'), common)
    write_list(os.path.join(out, 'en-US.wl'), us)
    write_list(os.path.join(out, 'en-GB.wl'), gb)
    shutil.copyfile(COPYRIGHT, os.path.join(out, 'LICENSE-scowl.txt'))


if __name__ == '__main__':
    main()
