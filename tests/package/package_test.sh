#!/bin/sh
# The Debian package as scripts/package.sh made it: exactly the files it should hold, Depends
# worked out from the programs (the C library and curses, nothing of the C++ runtime, the maths
# library or ALSA, which is loaded only to play a tone) and expat and zlib named for the import,
# which loads them when it reads such a file; no error from lintian, and the programs
# installed into a scratch root by dpkg, run there and removed again, leaving the user's data.
#
# usage: package_test.sh PACKAGE.deb MAKE_DEMO
set -u
deb=${1:?usage: package_test.sh PACKAGE.deb MAKE_DEMO}
make_demo=${2:?usage: package_test.sh PACKAGE.deb MAKE_DEMO}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

echo "== the files"
dpkg-deb -c "$deb" | awk '{ print $6 }' | grep -v '/$' | sort >"$work/files"
cat >"$work/expected" <<'LIST'
./usr/bin/evlog
./usr/bin/lifestat
./usr/bin/meru
./usr/bin/weekstat
./usr/share/bash-completion/completions/evlog
./usr/share/bash-completion/completions/lifestat
./usr/share/bash-completion/completions/meru
./usr/share/bash-completion/completions/weekstat
./usr/share/doc/rwc-fitness-log/CHANGELOG.md.gz
./usr/share/doc/rwc-fitness-log/changelog.gz
./usr/share/doc/rwc-fitness-log/copyright
./usr/share/man/man1/evlog.1.gz
./usr/share/man/man1/lifestat.1.gz
./usr/share/man/man1/meru.1.gz
./usr/share/man/man1/weekstat.1.gz
LIST
diff "$work/expected" "$work/files" >"$work/diff" || {
  fail "the package holds other files than these (- missing, + extra):"
  sed 's/^/    | /' "$work/diff"
}

echo "== Depends"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
names=$(printf '%s\n' "$depends" | tr ',' '\n' | sed 's/(.*//; s/ //g' | sort | tr '\n' ' ')
[ "$names" = "libc6 libexpat1 libncursesw6 libtinfo6 zlib1g " ] || fail "Depends names $names"
printf '%s\n' "$depends" | grep -Eq 'libc6 \(>= [0-9.]+\)' || fail "Depends has no version of libc6"
# expat and zlib are loaded by meru's import when it needs them, never at a program's start.
for program in meru evlog weekstat lifestat; do
  dpkg-deb --fsys-tarfile "$deb" | tar -xOf - "./usr/bin/$program" >"$work/program"
  needed=$(readelf -d "$work/program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p' | tr '\n' ' ')
  case $needed in
    *libexpat* | *libz.*) fail "$program is linked with $needed" ;;
  esac
done

echo "== lintian"
lintian --tag-display-limit 0 "$deb" >"$work/lintian" 2>&1
grep '^E: ' "$work/lintian" && fail "lintian reports errors"
grep -E '^(E|W): ' "$work/lintian" | sed 's/^/    /'

echo "== installed into a scratch root, run, removed"
root=$work/root
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
: >"$root/var/lib/dpkg/status"
# The scratch root has none of the libraries, which this machine has: its programs use those.
dpkg --root="$root" --force-depends --force-not-root --force-script-chrootless \
  --log=/dev/null -i "$deb" >"$work/dpkg" 2>&1 || { fail "dpkg -i failed"; cat "$work/dpkg"; }
"$root/usr/bin/meru" --version | grep -q '^meru ' || fail "meru --version says nothing"
"$make_demo" --today 2026-10-22 "$work/data" >/dev/null
(cd "$work/data" && "$root/usr/bin/meru" --export -) >"$work/export" ||
  fail "meru --export - failed"
[ "$(wc -l <"$work/export")" -ge 3 ] || fail "the export has no participants: $(cat "$work/export")"
# A compressed GPX run: the installed meru loads expat and zlib for it, as it would for a user.
cat >"$work/run.gpx" <<'GPX'
<?xml version="1.0"?>
<gpx version="1.1" creator="package test" xmlns="http://www.topografix.com/GPX/1/1">
<trk><type>running</type><trkseg>
<trkpt lat="46.00" lon="14.0"><time>2026-10-20T07:00:00Z</time></trkpt>
<trkpt lat="46.01" lon="14.0"><time>2026-10-20T07:06:00Z</time></trkpt>
</trkseg></trk></gpx>
GPX
gzip "$work/run.gpx"
(cd "$work/data" && "$root/usr/bin/meru" --import "$work/run.gpx.gz" --record 1 --dry-run) \
  >"$work/import" 2>&1 || fail "meru --import --dry-run failed: $(cat "$work/import")"
grep -q "run.gpx.gz	2026-10-20	0.7 mi	0:06:00	this week, Tuesday" "$work/import" ||
  fail "the installed meru read the GPX run as: $(cat "$work/import")"
for program in evlog weekstat lifestat; do
  "$root/usr/bin/$program" --help >/dev/null || fail "$program --help failed"
done
zcat "$root/usr/share/man/man1/meru.1.gz" | grep -q '^\.TH MERU 1' || fail "meru.1.gz is no manual page"
completions=$(bash -c ". '$root/usr/share/bash-completion/completions/meru'
  COMP_WORDS=(meru --ex); COMP_CWORD=1; _rwc_fitness_log; echo \"\${COMPREPLY[*]}\"")
[ "$completions" = "--export --export-history --export-gear" ] ||
  fail "meru --ex completes to: $completions"
completions=$(bash -c ". '$root/usr/share/bash-completion/completions/meru'
  COMP_WORDS=(meru --import --); COMP_CWORD=2; _rwc_fitness_log; echo \"\${COMPREPLY[*]}\"")
[ "$completions" = "--record --dry-run --week --gear" ] ||
  fail "meru --import -- completes to: $completions"
completions=$(bash -c ". '$root/usr/share/bash-completion/completions/evlog'
  COMP_WORDS=(evlog --); COMP_CWORD=1; _rwc_fitness_log; echo \"\${COMPREPLY[*]}\"")
[ "$completions" = "--help --version" ] || fail "evlog -- completes to: $completions"
cp -r "$work/data" "$work/data-before"
dpkg --root="$root" --force-not-root --force-script-chrootless --log=/dev/null -r \
  rwc-fitness-log >"$work/dpkg" 2>&1 || { fail "dpkg -r failed"; cat "$work/dpkg"; }
left=$(cd "$root" && find usr -type f 2>/dev/null)
[ -z "$left" ] || fail "files left after removal: $left"
diff -r "$work/data-before" "$work/data" >/dev/null || fail "removing the package changed the data folder"

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)"
  exit 1
fi
echo "all passed"
