#!/usr/bin/env python3
"""Prints the file_id, activity, session and lap messages of FIT files, field by field, so that
the figures the importer's tests expect can be worked out apart from the importer itself.
Usage: fit_messages.py FILE..."""
import struct
import sys

WANTED = {0: "file_id", 18: "session", 19: "lap", 34: "activity", 12: "sport"}
FIT_EPOCH = 631065600  # 1989-12-31T00:00:00Z as a Unix time


def fields(path):
    data = open(path, "rb").read()
    pos = 0
    while pos < len(data):
        size = data[pos]
        data_size = struct.unpack_from("<I", data, pos + 4)[0]
        end = pos + size + data_size
        pos += size
        defs = {}
        last_time = 0
        while pos < end:
            header = data[pos]
            pos += 1
            if header & 0x80:
                local = (header >> 5) & 3
                offset = header & 0x1F
                last_time = (last_time & ~0x1F) + offset + (0x20 if offset < (last_time & 0x1F) else 0)
            else:
                local = header & 0x0F
            if not header & 0x80 and header & 0x40:
                big = data[pos + 1] == 1
                number = struct.unpack_from(">H" if big else "<H", data, pos + 2)[0]
                count = data[pos + 4]
                pos += 5
                layout = [tuple(data[pos + 3 * i:pos + 3 * i + 3]) for i in range(count)]
                pos += 3 * count
                extra = 0
                if header & 0x20:
                    dev = data[pos]
                    pos += 1
                    extra = sum(data[pos + 3 * i + 1] for i in range(dev))
                    pos += 3 * dev
                defs[local] = (number, big, layout, extra)
                continue
            number, big, layout, extra = defs[local]
            values = {}
            for num, fsize, base in layout:
                raw = data[pos:pos + fsize]
                pos += fsize
                code = {1: "b", 2: "B", 0: "B", 10: "B"}.get(base & 0x1F)
                if fsize == 4 and base & 0x1F in (6, 12, 5):
                    code = "i" if base & 0x1F == 5 else "I"
                elif fsize == 2 and base & 0x1F in (4, 11, 3):
                    code = "h" if base & 0x1F == 3 else "H"
                elif base & 0x1F == 7:
                    values[num] = raw.split(b"\0")[0].decode("utf-8", "replace")
                    continue
                if code and struct.calcsize(code) == fsize:
                    values[num] = struct.unpack((">" if big else "<") + code, raw)[0]
            pos += extra
            if 253 in values:
                last_time = values[253]
            elif header & 0x80:
                values[253] = last_time
            yield number, values
        pos = end + 2


def when(t):
    import datetime
    return datetime.datetime.fromtimestamp(t + FIT_EPOCH, datetime.timezone.utc).isoformat()


for path in sys.argv[1:]:
    print("==", path)
    for number, values in fields(path):
        if number not in WANTED:
            continue
        name = WANTED[number]
        shown = {}
        for key, value in values.items():
            if key in (253, 2, 4) and isinstance(value, int) and name != "sport":
                shown[key] = when(value)
            elif key == 5 and name == "activity":
                shown[key] = when(value)
            elif key in (7, 8) and name in ("session", "lap"):
                shown[key] = value / 1000
            elif key == 9 and name in ("session", "lap"):
                shown[key] = value / 100
            elif key in (0, 1, 3, 5, 6, 25, 39) or name == "sport":
                shown[key] = value
        print(name, shown)
