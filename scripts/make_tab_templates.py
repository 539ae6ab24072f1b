#!/usr/bin/python3
"""Writes the built-in tablature templates, "tab_templates.dat" (records of
name, string count and the MIDI note of each string from string 1, separated
by single CRs, two CRs at the end), and the Qt resource list that puts the
file under ":/tab_templates.dat".

usage: make_tab_templates.py OUTPUT_FOLDER"""
import os
import sys

TEMPLATES = [
    ("C6_6-string_lap", [76, 72, 67, 64, 60, 57]),
    ("C6_8-string_lap", [79, 76, 72, 69, 67, 64, 60, 57]),
    ("C6/Am7_6-string_lap", [76, 72, 69, 67, 52, 48]),
    ("C6/Am7_8-string_lap", [76, 72, 69, 67, 52, 48, 45, 43]),
    ("DADGAD", [74, 69, 67, 62, 57, 50]),
    ('Dobro_"G"_6-string', [74, 71, 67, 62, 59, 50]),
    ('Drop_"D"_6-string', [76, 71, 67, 62, 57, 50]),
    ('Hawaiian_"A"_6-string', [76, 73, 69, 64, 57, 52]),
    ('Open_"A"_6-string', [76, 73, 69, 64, 49, 45]),
    ('Open_"D"_6-string', [74, 69, 66, 62, 57, 50]),
    ('Open_"E"_6-string', [76, 71, 68, 64, 59, 52]),
    ('Open_"G"_6-string', [74, 71, 67, 62, 55, 50]),
    ("Pedal_Steel_C6", [79, 76, 72, 69, 67, 64, 60, 57, 53, 48]),
    ("Pedal_Steel_E9", [78, 75, 80, 76, 71, 68, 66, 64, 62, 59]),
    ("Standard_6-string", [76, 71, 67, 62, 57, 52]),
    ('Wahine_"F"_6-string', [76, 72, 67, 60, 53, 48]),
]


def record(name, notes):
    return " ".join([name, str(len(notes))] + [str(note) for note in notes])


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    data = "\r".join(record(name, notes) for name, notes in TEMPLATES) + "\r\r"
    with open(os.path.join(folder, "tab_templates.dat"), "wb") as out:
        out.write(data.encode("ascii"))
    with open(os.path.join(folder, "TabTemplates.qrc"), "w", encoding="ascii") as out:
        out.write('<RCC>\n  <qresource prefix="/">\n    <file>tab_templates.dat</file>\n  </qresource>\n</RCC>\n')


if __name__ == "__main__":
    main()
