#!/bin/sh
# Prints a report through a private CUPS server and checks the job it received. The server has
# its own configuration, spool, logs and state in a temporary folder and listens only on a local
# socket; it is stopped however the test ends. Without CUPS installed (scripts/setup.sh installs
# it) or without root the test fails and says so: a skipped spooler test would pass unseen.
# Usage: run.sh PRINT_PROBE EXPECTED_PAGE
set -u

probe=$1
expected=$2

cupsd=$(command -v cupsd || { [ -x /usr/sbin/cupsd ] && echo /usr/sbin/cupsd; })
lpadmin=$(command -v lpadmin || { [ -x /usr/sbin/lpadmin ] && echo /usr/sbin/lpadmin; })
if [ -z "$cupsd" ] || [ -z "$lpadmin" ] || ! command -v lp >/dev/null || ! command -v lpstat >/dev/null; then
  echo "FAIL: CUPS (cupsd, lpadmin, lp, lpstat) is not installed; scripts/setup.sh installs it"
  exit 1
fi
if [ "$(id -u)" -ne 0 ]; then
  # The server hands jobs to its filters as the lp user; only root can set that up.
  echo "FAIL: a private CUPS server needs root; run the tests as root"
  exit 1
fi

tmp=$(mktemp -d /tmp/rwc-cups.XXXXXX) || exit 1
server_pid=""
stop() {
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null
    # Bounded: a server that ignores TERM for 5 seconds is killed.
    i=0
    while kill -0 "$server_pid" 2>/dev/null && [ $i -lt 50 ]; do sleep 0.1; i=$((i + 1)); done
    kill -9 "$server_pid" 2>/dev/null
    wait "$server_pid" 2>/dev/null
  fi
  rm -rf "$tmp"
}
trap stop EXIT
trap 'exit 1' INT TERM HUP

fail() {
  echo "FAIL: $*"
  [ -f "$tmp/log/error_log" ] && grep -E '^E ' "$tmp/log/error_log" | tail -n 20
  exit 1
}

# Filters run as lp and must reach the spool through the folder.
chmod 755 "$tmp"
mkdir -p "$tmp/spool/tmp" "$tmp/log" "$tmp/cache" "$tmp/state" "$tmp/ppd" "$tmp/out" \
  "$tmp/home" "$tmp/work" "$tmp/bin/backend"
chown root:lp "$tmp/spool" "$tmp/spool/tmp"
chmod 0710 "$tmp/spool"
chmod 1770 "$tmp/spool/tmp"
socket="$tmp/cups.sock"

cat >"$tmp/cupsd.conf" <<CONF
Listen $socket
LogLevel debug
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
CONF

cat >"$tmp/cups-files.conf" <<CONF
ServerRoot $tmp
ServerBin $tmp/bin
RequestRoot $tmp/spool
TempDir $tmp/spool/tmp
CacheDir $tmp/cache
StateDir $tmp/state
AccessLog $tmp/log/access_log
ErrorLog $tmp/log/error_log
PageLog $tmp/log/page_log
Printcap $tmp/printcap
FileDevice Yes
CONF

# The system's filters, and a backend of our own that writes each job to the file its device URI
# names, byte for byte.
system_bin=/usr/lib/cups
for d in filter daemon cgi-bin notifier driver monitor; do
  [ -e "$system_bin/$d" ] && ln -s "$system_bin/$d" "$tmp/bin/$d"
done
cat >"$tmp/bin/backend/capture" <<'BACKEND'
#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct capture "Unknown" "Job capture"'; exit 0; fi
out=${DEVICE_URI#capture:}
if [ $# -ge 6 ]; then cat "$6" >"$out.part"; else cat >"$out.part"; fi && mv "$out.part" "$out"
BACKEND
chmod 0700 "$tmp/bin/backend/capture"

"$cupsd" -f -c "$tmp/cupsd.conf" -s "$tmp/cups-files.conf" </dev/null >"$tmp/log/cupsd.out" 2>&1 &
server_pid=$!

export CUPS_SERVER="$socket" HOME="$tmp/home" LC_ALL=C
unset LPDEST PRINTER RWC_PRINTER
i=0
until lpstat -r 2>/dev/null | grep -q "scheduler is running"; do
  kill -0 "$server_pid" 2>/dev/null || fail "cupsd did not start: $(cat "$tmp/log/cupsd.out")"
  [ $i -lt 100 ] || fail "cupsd did not answer within 10 seconds"
  sleep 0.1
  i=$((i + 1))
done

"$lpadmin" -p rwc-text -E -v "capture:$tmp/out/text" || fail "lpadmin could not create the queue"
"$lpadmin" -d rwc-text || fail "lpadmin could not set the default destination"

# Waits (bounded) for the backend to finish writing a job.
wait_for() {
  i=0
  while [ ! -f "$1" ]; do
    [ $i -lt 200 ] || fail "no job arrived at $1 within 20 seconds"
    sleep 0.1
    i=$((i + 1))
  done
}

# With RWC_PRINTER unset and a default destination, the report is one job for that destination.
(cd "$tmp/work" && "$probe") || fail "the probe reported a printer failure"
wait_for "$tmp/out/text"
cmp "$tmp/out/text" "$expected" || fail "the job does not hold the page exactly"
[ ! -e "$tmp/work/rwc.prn" ] || fail "the report also went to rwc.prn"

# The job carried the options that make the report one page.
args=$(grep -F '[Job 1] argv[5]=' "$tmp/log/error_log")
for option in cpi=10 lpi=6 page-left=0 page-right=0 page-top=0 page-bottom=0; do
  echo "$args" | grep -q -E "[\" ]$option[\" ]" || fail "the job lacks $option: $args"
done

# Through the system's text filter onto paper (here a PDF), the 66 lines fill exactly one page.
# LPDEST picks this queue, as lp does.
pdf_ppd=/usr/share/ppd/cupsfilters/Generic-PDF_Printer-PDF.ppd
if [ -f "$pdf_ppd" ] && command -v pdfinfo >/dev/null; then
  "$lpadmin" -p rwc-pdf -E -v "capture:$tmp/out/page.pdf" -P "$pdf_ppd" 2>/dev/null ||
    fail "lpadmin could not create the PDF queue"
  (cd "$tmp/work" && LPDEST=rwc-pdf "$probe") || fail "the probe reported a printer failure (PDF)"
  wait_for "$tmp/out/page.pdf"
  pages=$(pdfinfo "$tmp/out/page.pdf" | sed -n 's/^Pages: *//p')
  [ "$pages" = 1 ] || fail "the report came out on ${pages:-no} pages instead of one"
  echo "PDF through the text filter: $pages page"
else
  echo "note: no PDF driver or pdfinfo; the one-page layout was not rendered"
fi

echo "PASS: one job, the page exact, the page options sent"
