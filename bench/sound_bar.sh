#!/bin/sh
# Measures the length of a full 20-block tracking bar's tones with sound on (20 x (1 + 0.9)
# ticks, 18 x 0.4 ticks and the final tone of 1 tick, a tick being 1/18.2 s) through ALSA, against
# that expected total; the target is within 3 %. Where the machine has no sound card, ALSA writes
# to a null device defined in this script's own temporary configuration; the samples are also
# kept, to check that the tones follow one another without gaps. A second run with a device that
# cannot be opened times the silent fallback.
# Usage: bench/sound_bar.sh [build-dir]
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-"$root/build"}
bin="$build/bin/sound_bar"
if [ ! -x "$bin" ]; then
  echo "build $bin first (bench/sound.cmake, included from the top-level CMakeLists.txt)" >&2
  exit 1
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

if [ -e /dev/snd/pcmC0D0p ] && [ -z "${RWC_BENCH_NULL_SOUND:-}" ]; then
  echo "== sound card: ALSA's default device"
  "$bin"
else
  echo "== no sound card: ALSA's default device is a null device, the samples kept in a file"
  cat >"$tmp/asound.conf" <<CONF
pcm.!default {
  type file
  slave.pcm { type null }
  file "$tmp/samples.raw"
  format raw
}
CONF
  ALSA_CONFIG_PATH="$tmp/asound.conf" "$bin"
  bytes=$(wc -c <"$tmp/samples.raw")
  # 16-bit mono at 48000 Hz: 40 ms of silence queued ahead, then the tones back to back.
  awk -v b="$bytes" 'BEGIN {
    expected = (20 * 1.9 + 18 * 0.4 + 1) / 18.2 + 0.01;
    written = b / 2 / 48000 - 2 * 0.04;
    printf "samples written: %.4f s of sound for %.4f s of tones (opening tone included)\n", written, expected
  }'
fi

echo "== a device that cannot be opened: the silent fallback"
cat >"$tmp/broken.conf" <<CONF
pcm.!default {
  type hw
  card 99
}
CONF
ALSA_CONFIG_PATH="$tmp/broken.conf" "$bin"
