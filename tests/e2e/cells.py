#!/usr/bin/env python3
"""What a tmux capture (capture-pane -p -e -N) shows, one line per cell (row, column, glyph, colours and attributes, tab-separated),
however the program sent them. Cells of the line-drawing set become their characters, a blank
shows its background only, and a full block its colour as a blank on that colour would."""
import re
import sys

LINE_DRAWING = dict(zip("`afgjklmnopqrstuvwxyz{|}~0",
                        "◆▒°±┘┐┌└┼⎺⎻─⎼⎽├┤┴┬│≤≥π≠£·█"))
SGR = re.compile(r"\x1b\[([0-9;]*)m")


def cells(text):
    # tmux sends only changes, carried from line to line.
    fg, bg, attrs, shifted = "", "", set(), False
    for row, line in enumerate(text.split("\n"), 1):
        column = 0
        i = 0
        while i < len(line):
            m = SGR.match(line, i)
            if m:
                params = m.group(1).split(";") if m.group(1) else ["0"]
                k = 0
                while k < len(params):
                    p = params[k] or "0"
                    if p == "0":
                        fg, bg, attrs = "", "", set()
                    elif p in ("38", "48") and k + 2 < len(params):
                        if p == "38":
                            fg = params[k + 2]
                        else:
                            bg = params[k + 2]
                        k += 2
                    elif p == "39":
                        fg = ""
                    elif p == "49":
                        bg = ""
                    elif p in ("1", "5", "7"):
                        attrs.add(p)
                    elif 30 <= int(p) <= 37 or 90 <= int(p) <= 97:
                        fg = p
                    elif 40 <= int(p) <= 47 or 100 <= int(p) <= 107:
                        bg = p
                    k += 1
                i = m.end()
                continue
            ch = line[i]
            i += 1
            if ch == "\x0e":
                shifted = True
                continue
            if ch == "\x0f":
                shifted = False
                continue
            if shifted:
                ch = LINE_DRAWING.get(ch, ch)
            column += 1
            cell_fg, cell_bg = fg, bg
            if ch == "█" and "7" not in attrs:
                ch, cell_bg = " ", fg
            if ch == " " and "7" not in attrs:
                cell_fg = ""
            yield "\t".join([str(row), str(column), ch, f"fg={cell_fg}", f"bg={cell_bg}", "".join(sorted(attrs))])


for cell in cells(sys.stdin.read()):
    print(cell)
