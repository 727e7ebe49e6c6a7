"""Reads an .xls file with xlrd and prints what it finds, one fact a line, tab-separated:

sheet  <index> <name> <rows> <columns>
width  <sheet> <column> <width in 1/256 characters>
cell   <sheet> <row> <column> <type> <value> <format> <bold> <alignment>

type is text, number, date, boolean, blank or empty; dates print as YYYY-MM-DD HH:MM:SS, or as
"serial N" before March 1900, which xlrd declines to convert.
With --rows N only the first N rows and the last row of each sheet are printed.
"""
import sys

import xlrd

TYPES = {
    xlrd.XL_CELL_EMPTY: "empty",
    xlrd.XL_CELL_TEXT: "text",
    xlrd.XL_CELL_NUMBER: "number",
    xlrd.XL_CELL_DATE: "date",
    xlrd.XL_CELL_BOOLEAN: "boolean",
    xlrd.XL_CELL_BLANK: "blank",
}


def escape(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def value_text(book, cell):
    if cell.ctype == xlrd.XL_CELL_DATE:
        try:
            y, m, d, hh, mm, ss = xlrd.xldate_as_tuple(cell.value, book.datemode)
        except xlrd.xldate.XLDateAmbiguous:
            return "serial %r" % cell.value
        return "%04d-%02d-%02d %02d:%02d:%02d" % (y, m, d, hh, mm, ss)
    if cell.ctype == xlrd.XL_CELL_NUMBER:
        return repr(cell.value)
    if cell.ctype == xlrd.XL_CELL_BOOLEAN:
        return "true" if cell.value else "false"
    return escape(str(cell.value))


def print_cell(book, index, sheet, row, col):
    cell = sheet.cell(row, col)
    xf = book.xf_list[cell.xf_index]
    fmt = book.format_map[xf.format_key].format_str
    bold = int(book.font_list[xf.font_index].bold)
    align = xf.alignment.hor_align
    print("cell\t%d\t%d\t%d\t%s\t%s\t%s\t%d\t%d" % (index, row, col, TYPES[cell.ctype],
          value_text(book, cell), escape(fmt), bold, align))


def main():
    path = sys.argv[1]
    limit = int(sys.argv[3]) if len(sys.argv) > 3 and sys.argv[2] == "--rows" else None
    book = xlrd.open_workbook(path, formatting_info=True)
    for index, sheet in enumerate(book.sheets()):
        print("sheet\t%d\t%s\t%d\t%d" % (index, escape(sheet.name), sheet.nrows, sheet.ncols))
        for col, info in sorted(sheet.colinfo_map.items()):
            print("width\t%d\t%d\t%d" % (index, col, info.width))
        rows = range(sheet.nrows)
        if limit is not None:
            rows = sorted(set(list(range(min(limit, sheet.nrows))) + [sheet.nrows - 1]))
        for row in rows:
            if row < 0:
                continue
            for col in range(sheet.row_len(row)):
                print_cell(book, index, sheet, row, col)


if __name__ == "__main__":
    main()
