"""Reads an .xlsx file with openpyxl and prints what it finds in read_xls.py's form, so that the
two formats' files can be compared fact by fact:

sheet  <index> <name> <rows> <columns>
width  <sheet> <column> <width in 1/256 characters, as the file stores it>
cell   <sheet> <row> <column> <type> <value> <format> <bold> <alignment>

Numbers print as Python floats, as xlrd gives them; dates as YYYY-MM-DD HH:MM:SS to the nearest
second, a time of day alone as 0000-00-00 HH:MM:SS, and a date before March 1900 as
"serial N", as xlrd does. With --rows N only the first N rows and
the last row of each sheet are printed, read in openpyxl's read-only mode (without widths).
"""
import datetime
import re
import sys

import openpyxl
from openpyxl.utils import column_index_from_string
from openpyxl.utils.datetime import to_excel

ALIGNMENTS = {None: 0, "general": 0, "left": 1, "center": 2, "right": 3}


def escape(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def to_second(value):
    return (value + datetime.timedelta(microseconds=500000)).replace(microsecond=0)


def decoded(text):
    """The text as the format means it: "_xHHHH_" is the character HHHH, which openpyxl leaves
    as it stands."""
    return re.sub(r"_x([0-9A-Fa-f]{4})_", lambda m: chr(int(m.group(1), 16)), text)


def type_and_value(cell):
    value = cell.value
    if value is None:
        return ("blank" if getattr(cell, "has_style", False) else "empty"), ""
    if isinstance(value, bool):
        return "boolean", "true" if value else "false"
    if isinstance(value, datetime.datetime):
        if value < datetime.datetime(1900, 3, 1):
            return "date", "serial %r" % float(to_excel(value))
        return "date", to_second(value).strftime("%Y-%m-%d %H:%M:%S")
    if isinstance(value, datetime.time):
        return "date", "0000-00-00 %02d:%02d:%02d" % (value.hour, value.minute, value.second)
    if isinstance(value, (int, float)):
        return "number", repr(float(value))
    return "text", escape(decoded(str(value)))


def print_cell(index, row, col, cell):
    kind, value = type_and_value(cell)
    font = getattr(cell, "font", None)
    bold = int(bool(font is not None and font.b))
    alignment = getattr(cell, "alignment", None)
    align = ALIGNMENTS.get(alignment.horizontal if alignment is not None else None, -1)
    fmt = getattr(cell, "number_format", "General")
    print("cell\t%d\t%d\t%d\t%s\t%s\t%s\t%d\t%d" % (index, row, col, kind, value, escape(fmt),
          bold, align))


def main():
    path = sys.argv[1]
    limit = int(sys.argv[3]) if len(sys.argv) > 3 and sys.argv[2] == "--rows" else None
    # Opened as a stream: openpyxl refuses a name it sees no extension in, such as ".xlsx".
    book = openpyxl.load_workbook(open(path, "rb"), read_only=limit is not None)
    for index, sheet in enumerate(book.worksheets):
        rows = list(sheet.iter_rows())
        print("sheet\t%d\t%s\t%d\t%d" % (index, escape(sheet.title), len(rows),
              max((len(r) for r in rows), default=0)))
        if limit is None:
            for letter, info in sorted(sheet.column_dimensions.items()):
                if info.width:
                    for col in range(info.min or column_index_from_string(letter),
                                     (info.max or column_index_from_string(letter)) + 1):
                        print("width\t%d\t%d\t%d" % (index, col - 1, round(info.width * 256)))
        shown = range(len(rows))
        if limit is not None:
            shown = sorted(set(list(range(min(limit, len(rows)))) + [len(rows) - 1]))
        for row in shown:
            if row < 0:
                continue
            for col, cell in enumerate(rows[row]):
                print_cell(index, row, col, cell)


if __name__ == "__main__":
    main()
