#!/usr/bin/env bash
# evlog on a real terminal emulator: an event posted with real key sequences (Ctrl+Right, digits,
# Tab, Enter) lands in rwc.db2 byte for byte, and rwc.ovl says so.
# usage: evlog_post_test.sh EVLOG MAKE_DEMO
set -u
. "$(dirname "$0")/lib.sh"

cp "${1:?usage: evlog_post_test.sh EVLOG MAKE_DEMO}" "$e2e_work/bin/evlog"
"${2:?}" --today "$e2e_demo_day" "$e2e_work/data" >/dev/null || fail "the demo data could not be made"
cp "$e2e_work/data/rwc.db2" "$e2e_work/before.db2"
e2e_start "" "evlog"

wait_for "the record screen is not shown" shows "Record a Run"
# Week area, day area (Down: Tuesday), event area.
t send-keys -t e2e C-Right
t send-keys -t e2e C-Right
t send-keys -t e2e Down
t send-keys -t e2e C-Right
wait_for "the event area has no legend" shows "Tab"
# 5.5 miles; 0 hours; 45 minutes fill their field and move on; 30 seconds fill theirs and the
# cycle starts again at the distance, where Enter records the event.
t send-keys -t e2e 5 . 5 Tab 0 Tab 4 5 3 0 Enter
wait_for "no verification box" shows "Verify Run"
shows "Tuesday" || fail "the verification box does not name Tuesday"
t send-keys -t e2e Enter
wait_for "meru not started after the posting" test -e "$e2e_work/meru-started"

[ "$(cat "$e2e_work/data/rwc.ovl")" = "$(printf '"","w","y",1,"",0\r')" ] ||
  fail "rwc.ovl holds $(od -c "$e2e_work/data/rwc.ovl")"

# The expected record: the demo's, with Tuesday, the year and the lifetime grown by the event.
python3 - "$e2e_work/before.db2" "$e2e_work/data/rwc.db2" <<'PY' || fail "rwc.db2 is not as expected"
import struct, sys
before = bytearray(open(sys.argv[1], "rb").read())
after = open(sys.argv[2], "rb").read()
def f32(x): return struct.unpack("<f", struct.pack("<f", x))[0]
tuesday = 283 + 16
d, h, m, s = struct.unpack_from("<4f", before, tuesday)
struct.pack_into("<4f", before, tuesday, f32(d + f32(5.5)), h + 0, m + 45, s + 30)
for offset in (153, 259):  # LifetimeDistance, CurYearDistance
    (total,) = struct.unpack_from("<d", before, offset)
    struct.pack_into("<d", before, offset, total + f32(5.5))
if bytes(before) != after:
    diff = [i for i in range(len(after)) if before[i] != after[i]]
    sys.exit(f"bytes differ at {diff[:10]}")
PY

e2e_verdict
