"""Reads sheets back with readers we did not write and compares them with what was meant to be written.

Usage: SheetCheck.py MODE FILE EXPECTED.json [MODE FILE EXPECTED.json ...]
  xls  FILE  read with xlrd: sheet name, every cell text, bold header, column widths that fit the texts
  csv  FILE  read with Python's csv module (UTF-8, an optional BOM)
EXPECTED.json: {"sheet": name, "rows": [[text, ...], ...] padded to one width, "header_rows": 0 or 1,
                "numbers": [[row, column, value, format code], ...] (optional; 0-based, the header is row 0)}
In xls mode the cells listed in "numbers" must be number cells with that value and number format, every
other cell text; their texts in "rows" are what the grid showed and are not compared (LibreOffice, in csv
mode, checks that the format shows them).
Prints "OK" and exits 0, or prints every difference found (a few per file) and exits 1.
"""
import csv
import json
import sys


def first_differences(actual, expected, limit=5):
    found = []
    if len(actual) != len(expected):
        found.append(f"{len(actual)} rows, expected {len(expected)}")
    for r, (got, want) in enumerate(zip(actual, expected)):
        if got != want:
            for c in range(max(len(got), len(want))):
                g = got[c] if c < len(got) else "<missing>"
                w = want[c] if c < len(want) else "<missing>"
                if g != w:
                    found.append(f"row {r + 1} column {c + 1}: {g!r} != expected {w!r}")
                    break
        if len(found) >= limit:
            break
    return found


def check_xls(path, expected):
    import xlrd

    book = xlrd.open_workbook(path, formatting_info=True)
    problems = []
    if book.nsheets != 1:
        problems.append(f"{book.nsheets} sheets")
    sheet = book.sheet_by_index(0)
    if sheet.name != expected["sheet"]:
        problems.append(f"sheet name {sheet.name!r} != expected {expected['sheet']!r}")
    numbers = {(r, c): (value, code) for r, c, value, code in expected.get("numbers", [])}
    rows = []
    for r in range(sheet.nrows):
        row = []
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            if (r, c) in numbers:
                value, code = numbers[(r, c)]
                shown = book.format_map[book.xf_list[cell.xf_index].format_key].format_str
                if cell.ctype != xlrd.XL_CELL_NUMBER or cell.value != value or shown != code:
                    problems.append(f"row {r + 1} column {c + 1}: {cell.value!r} (type {cell.ctype}, format "
                                    f"{shown!r}) != expected the number {value!r} in {code!r}")
                row.append(expected["rows"][r][c] if r < len(expected["rows"]) else None)
                continue
            if cell.ctype not in (xlrd.XL_CELL_TEXT, xlrd.XL_CELL_EMPTY):
                problems.append(f"row {r + 1} column {c + 1} is not text (type {cell.ctype})")
            row.append(cell.value)
            if cell.ctype == xlrd.XL_CELL_TEXT:
                bold = book.font_list[book.xf_list[cell.xf_index].font_index].bold
                if bool(bold) != (r < expected["header_rows"]):
                    problems.append(f"row {r + 1} column {c + 1} bold={bool(bold)}")
        rows.append(row)
    problems += first_differences(rows, expected["rows"])
    for c in range(sheet.ncols):
        longest = max((max(len(line) for line in row[c].split("\n")) for row in expected["rows"]), default=0)
        info = sheet.colinfo_map.get(c)
        width = info.width / 256 if info else None
        if width is None or width < min(longest, 255):
            problems.append(f"column {c + 1} is {width} characters wide for a text of {longest}")
    return problems[:8]


def check_csv(path, expected):
    with open(path, newline="", encoding="utf-8-sig") as f:
        rows = list(csv.reader(f, strict=True))
    return first_differences(rows, expected["rows"])


def main(args):
    if len(args) == 0 or len(args) % 3 != 0:
        print(__doc__)
        return 2
    failed = False
    for i in range(0, len(args), 3):
        mode, path, expected_path = args[i : i + 3]
        with open(expected_path, encoding="utf-8") as f:
            expected = json.load(f)
        try:
            problems = {"xls": check_xls, "csv": check_csv}[mode](path, expected)
        except Exception as e:  # a reader refusing the file is the finding itself
            problems = [f"{type(e).__name__}: {e}"]
        for p in problems:
            print(f"{path}: {p}")
        failed = failed or bool(problems)
    if not failed:
        print("OK")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
