#!/usr/bin/python3
"""openpyxl writing the cells of an archive report, for comparison with the
program's own xlsx writer.

    report_openpyxl.py cells REPORT.xlsx CELLS.json   # untimed: take the cells
    report_openpyxl.py write CELLS.json OUT.xlsx      # timed: write them

The write step builds a workbook with the same cell values, the same fills
(white, red, cyan, green), hair borders and merged ranges, saves it, and
prints seconds and the process's peak resident memory (kB). The peak includes
the cell list loaded from JSON; its size is printed too.
"""
import json, resource, sys, time

import openpyxl
from openpyxl.styles import Border, Font, PatternFill, Side


def cells(src, dst):
    wb = openpyxl.load_workbook(src)
    ws = wb.active
    out = {"cells": [], "merged": [str(r) for r in ws.merged_cells.ranges]}
    for row in ws.iter_rows():
        for c in row:
            if c.value is not None:
                out["cells"].append([c.row, c.column, c.value, c.fill.fgColor.rgb[-6:]])
    json.dump(out, open(dst, "w"))


def write(src, dst):
    data = json.load(open(src))
    start_kb = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
    t = time.perf_counter()
    wb = openpyxl.Workbook()
    ws = wb.active
    side = Side(style="hair")
    border = Border(left=side, right=side, top=side, bottom=side)
    font = Font(color="000000")
    fills = {}
    for r, c, v, fill in data["cells"]:
        cell = ws.cell(row=r, column=c, value=v)
        cell.border = border
        cell.font = font
        if fill not in fills:
            fills[fill] = PatternFill("solid", fgColor=fill)
        cell.fill = fills[fill]
    for m in data["merged"]:
        ws.merge_cells(m)
    wb.save(dst)
    s = time.perf_counter() - t
    print("%.3f %d %d %d" % (s, start_kb, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss, len(data["cells"])))


if __name__ == "__main__":
    {"cells": cells, "write": write}[sys.argv[1]](sys.argv[2], sys.argv[3])
