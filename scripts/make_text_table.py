#!/usr/bin/env python3
"""Turns the text-table data file into the C++ table compiled into the program.

Usage: make_text_table.py ENTRIES.txt OUTPUT.inc

Checks the data as it goes (well-formed lines, known escapes, no id twice) and
writes the entries sorted by id, so the program can look them up by binary
search. Every text byte that is not plain printable ASCII is written as an
octal escape, so the output is pure ASCII whatever the text holds.
"""
import re
import sys

LINE = re.compile(r'^(\d+): "(.*)"( untranslated)?$')
ESCAPES = {'n': '\n', 'r': '\r', 't': '\t', '\\': '\\'}


def unescape(text, where):
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c == '\\':
            if i + 1 >= len(text) or text[i + 1] not in ESCAPES:
                sys.exit(f'{where}: unknown escape in "{text}"')
            out.append(ESCAPES[text[i + 1]])
            i += 2
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def c_literal(text):
    parts = []
    for b in text.encode('utf-8'):
        if 0x20 <= b < 0x7f and b not in (ord('"'), ord('\\'), ord('?')):
            parts.append(chr(b))
        else:
            parts.append('\\%03o' % b)
    return '"' + ''.join(parts) + '"'


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    source, target = sys.argv[1], sys.argv[2]
    entries = {}
    with open(source, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip('\n')
            if not line.strip() or line.startswith('#'):
                continue
            m = LINE.match(line)
            where = f'{source}:{number}'
            if not m:
                sys.exit(f'{where}: not an entry: {line}')
            ident = int(m.group(1))
            if ident > 0xFFFFFFFF:
                sys.exit(f'{where}: id out of range')
            if ident in entries:
                sys.exit(f'{where}: id {ident} listed twice')
            entries[ident] = (unescape(m.group(2), where), m.group(3) is None)

    rows = [f'    {{{ident}u, {c_literal(text)}, {"true" if translate else "false"}}},'
            for ident, (text, translate) in sorted(entries.items())]
    with open(target, 'w', encoding='ascii') as f:
        f.write('// Generated from TextTableEntries.txt by make_text_table.py: do not edit.\n')
        f.write('\n'.join(rows) + '\n')


if __name__ == '__main__':
    main()
