#!/usr/bin/python3
"""Prints a spreadsheet file as an independent reader sees it.

    read_workbook.py FILE [xlrd|openpyxl]

One line per sheet, "== NAME" (with " (active)" for the active sheet), then
one line per non-empty cell in row order, "A1 s TEXT" for a text and
"A1 n NUMBER" for a number (written as Python's repr). The reader is xlrd
(the older XLS format; also XLSX with xlrd 1.x) unless openpyxl is asked for.
"""
import sys


def column_letters(col):
    out = ""
    col += 1
    while col:
        col, rem = divmod(col - 1, 26)
        out = chr(ord("A") + rem) + out
    return out


def with_xlrd(path):
    import xlrd
    book = xlrd.open_workbook(path)
    active = None
    for i in range(book.nsheets):
        sheet = book.sheet_by_index(i)
        if sheet.sheet_visible and sheet.sheet_selected:
            active = i
    for i in range(book.nsheets):
        sheet = book.sheet_by_index(i)
        print("== %s%s" % (sheet.name, " (active)" if i == active else ""))
        for r in range(sheet.nrows):
            for c in range(sheet.ncols):
                cell = sheet.cell(r, c)
                if cell.ctype == xlrd.XL_CELL_EMPTY:
                    continue
                kind = "n" if cell.ctype == xlrd.XL_CELL_NUMBER else "s"
                value = repr(cell.value) if kind == "n" else cell.value
                print("%s%d %s %s" % (column_letters(c), r + 1, kind, value))


def with_openpyxl(path):
    import openpyxl
    book = openpyxl.load_workbook(path)
    active = book.index(book.active)
    for i, sheet in enumerate(book.worksheets):
        print("== %s%s" % (sheet.title, " (active)" if i == active else ""))
        for row in sheet.iter_rows():
            for cell in row:
                if cell.value is None:
                    continue
                kind = "n" if isinstance(cell.value, (int, float)) else "s"
                value = repr(float(cell.value)) if kind == "n" else cell.value
                print("%s %s %s" % (cell.coordinate, kind, value))


def main():
    path = sys.argv[1]
    reader = sys.argv[2] if len(sys.argv) > 2 else "xlrd"
    sys.stdout.reconfigure(encoding="utf-8")
    (with_openpyxl if reader == "openpyxl" else with_xlrd)(path)


main()
