#!/usr/bin/env python3
"""rwc_make_demo's data as meru exports it: for a fixed day and for today, the records' current
week is that calendar week and their previous week the one before, and rwc.jnl agrees with them:
the days of both weeks, the current year's distance, the long events and the weekly goal. The same
day makes the same files.

usage: demo_test.py MAKE_DEMO MERU"""
import csv
import datetime
import filecmp
import io
import subprocess
import sys
import tempfile

make_demo, meru = sys.argv[1], sys.argv[2]
failures = []
DAYS = ["mon", "tue", "wed", "thu", "fri", "sat", "sun"]


def check(ok, what):
    if not ok:
        failures.append(what)
        print("FAIL:", what)


def export(folder, option):
    out = subprocess.run([meru, option, "-"], cwd=folder, capture_output=True, text=True, check=True)
    return list(csv.DictReader(io.StringIO(out.stdout)))


def mdy(text):
    return datetime.date.fromisoformat(text) if text else None


def demo(folder, today):
    args = [make_demo] + (["--today", today.isoformat()] if today else []) + [folder]
    subprocess.run(args, check=True)
    today = today or datetime.date.today()
    records = export(folder, "--export")
    lines = export(folder, "--export-history")
    check(len(records) == 2, f"{today}: {len(records)} records")
    sunday = today + datetime.timedelta(days=6 - today.weekday())
    for r in records:
        name = f"{today}, record {r['record']}"
        check(mdy(r["week_end_date"]) == sunday, f"{name}: the week ends {r['week_end_date']}")
        check(mdy(r["prev_week_end_date"]) == sunday - datetime.timedelta(days=7),
              f"{name}: the previous week ends {r['prev_week_end_date']}")
        mine = [l for l in lines if l["record"] == r["record"]]
        events = [l for l in mine if l["kind"] == "event"]
        check(len(events) > 100, f"{name}: only {len(events)} events")
        # An event's day is its posting's: the demo posts each on the day it was done.
        by_day = {}
        for e in events:
            day = datetime.date.fromisoformat(e["posted"][:10])
            check(DAYS[day.weekday()] == e["weekday"][:3].lower(),
                  f"{name}: {e['posted']} logged for {e['weekday']}")
            check(day <= today, f"{name}: an event on {day}, after today")
            by_day[day] = by_day.get(day, 0.0) + float(e["distance"])
        for week, prefix in ((sunday, "week_"), (sunday - datetime.timedelta(days=7), "prev_week_")):
            for i, d in enumerate(DAYS):
                day = week - datetime.timedelta(days=6 - i)
                stored = float(r[f"{prefix}{d}_distance"])
                check(abs(stored - by_day.get(day, 0.0)) < 0.005,
                      f"{name}: {day} holds {stored}, the history {by_day.get(day, 0.0)}")
        year = sum(float(e["distance"]) for e in events if e["posted"][:4] == r["cur_year"])
        check(int(r["cur_year"]) == today.year, f"{name}: the current year is {r['cur_year']}")
        check(abs(float(r["cur_year_distance"]) - year) < 0.05,
              f"{name}: the year holds {r['cur_year_distance']}, the history {year:.1f}")
        first = datetime.date.fromisoformat(mine[0]["posted"][:10])
        long_lines = {(e["long_event_date"], float(e["distance"])) for e in events if e["long_event_date"]}
        for n in (1, 2, 3):
            date, distance = r[f"long_event{n}_date"], float(r[f"long_event{n}_distance"])
            if date and datetime.date.fromisoformat(date) >= first:
                check(any(d == date and abs(x - distance) < 0.005 for d, x in long_lines),
                      f"{name}: the long event of {date} ({distance}) is not in the history")
        goals = [l for l in mine if l["kind"] == "weekly goal"]
        check(bool(goals) and float(goals[-1]["goal_distance"]) == float(r["week_goal_distance"]),
              f"{name}: the last weekly goal in the history is not the record's")
        check(mine[-1]["lifetime"] and abs(float(mine[-1]["lifetime"]) -
                                           float(r["lifetime_distance"])) < 0.005,
              f"{name}: the last line's lifetime is not the record's")


with tempfile.TemporaryDirectory() as work:
    for day in (datetime.date(2026, 10, 22), datetime.date(2027, 1, 3), datetime.date(2028, 2, 29)):
        demo(f"{work}/{day}", day)
    demo(f"{work}/today", None)
    subprocess.run([make_demo, "--today", "2026-10-22", f"{work}/again"], check=True)
    same = filecmp.cmpfiles(f"{work}/2026-10-22", f"{work}/again",
                            ["rwc.db2", "rwc.jnl", "rwc.ovl", "rwc.cnf"], shallow=False)
    check(not same[1] and not same[2], f"the same day made other files: {same[1] + same[2]}")
    for bad in ("2026-02-30", "26-10-22", "yesterday"):
        status = subprocess.run([make_demo, "--today", bad, f"{work}/bad"], capture_output=True).returncode
        check(status == 2, f"--today {bad}: exit status {status}, not 2")

print(f"{len(failures)} failure(s)" if failures else "all passed")
sys.exit(1 if failures else 0)
