#!/bin/sh
# Plants small faults in the logic one at a time, builds, runs every test and lists the faults that
# no test caught: where the tests are thin. Run by hand (it is no part of CI); each fault costs one
# build and one test run, so the whole table takes a while.
#
# Usage: sh scripts/mutants.sh [PATTERN]
#   PATTERN: only the faults whose line in the table below holds it (grep -F), e.g. "evlog".
#   JOBS: how many jobs a build and a test run take (all processors unless set).
#
# The tree is copied first (the tracked files as they stand in the working tree, uncommitted
# changes included), so the checkout is never touched. A fault whose pattern no longer matches
# the code is listed as stale: mend its line when the code it aimed at has moved.
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
filter=${1:-}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

sh "$root/scripts/setup.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/rwc-mutants-XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
tree=$work/tree
mkdir -p "$tree"
(cd "$root" && git ls-files -z | tar --null -T - -cf -) | tar -xf - -C "$tree"

echo "== building and testing the tree as it is"
if ! sh "$tree/scripts/build.sh" "$work/build" >"$work/log" 2>&1 ||
  ! ctest --test-dir "$work/build" -j"$jobs" >"$work/log" 2>&1; then
  tail -n 20 "$work/log"
  echo "The tree itself does not build or pass its tests; no fault can be judged." >&2
  exit 1
fi

# One fault per line: file :: sed expression :: what a user would meet.
faults() {
  cat <<'EOF'
src/frame/posting.cpp :: s/event.day_index <= 6 ? event.day_index : 7/event.day_index <= 5 ? event.day_index : 7/ :: an event posted on Saturday lands on Sunday
src/frame/posting.cpp :: s/event.day_index >= 1 \&\& event.day_index <= 6/event.day_index <= 6/ :: an out-of-range day index is posted outside the week
src/frame/posting.cpp :: s/^  FloorAt0(record.LifetimeDistance);$// :: a large reversal leaves the lifetime below 0
src/frame/posting.cpp :: s/^  FloorAt0(record.CurYearDistance);$// :: a large reversal leaves the year below 0
src/frame/posting.cpp :: s/^    FloorAt0(each.Distance);$// :: a large reversal leaves the day's distance below 0
src/frame/posting.cpp :: s/if (event.begin_week \&\& !event.reversing) RollWeek/if (event.begin_week) RollWeek/ :: a reversal with Begin rolls the week
src/frame/posting.cpp :: s/^  record.PrevWeek = record.Week;$// :: Begin forgets the week that ended
src/frame/posting.cpp :: s/d > static_cast<float>(record.LongEvents/d >= static_cast<float>(record.LongEvents/ :: an event equal to the shortest of the longest replaces it
src/frame/posting.cpp :: s/return !event.reversing \&\&$/return/ :: a reversal enters the three longest events
src/frame/posting.cpp :: s/InKilometres(record.UnitsCode) ? event.kilometres : event.miles/InKilometres(record.UnitsCode) ? event.miles : event.kilometres/ :: a record in kilometres gets the distance in miles
src/evlog/posting.cpp :: s/if (!date \&\& frame::EntersLongest(event, record)) {/if (false) {/ :: a record changed meanwhile gets a long event without its date
src/screen/distance_units.cpp :: s/point + 2 < text.size()) text.resize(point + 2)/point + 3 < text.size()) text.resize(point + 3)/ :: the distance keeps two decimals
src/screen/overtype_field.cpp :: s/if (p > 0) --p;/if (p > 1) --p;/ :: Backspace after the first typed character of a field leaves it
src/evlog/entry_field.cpp :: s/variant == Variant::kDistance ? DigitOrPoint : Digit/variant != Variant::kDatePart ? DigitOrPoint : Digit/ :: a point is taken in a time field
src/evlog/entry_field.cpp :: s/^    if (c == ' ') continue;$/    if (c == ' ') break;/ :: a blank inside a field ends its number
src/frame/data_files.cpp :: s/23, 20, 16, 1,  3, 7, 0,  4/23, 21, 16, 1,  3, 7, 0,  4/ :: colour set 1 role 12 is wrong
src/frame/data_files.cpp :: s/9, 7, 1, 1, 15, 14, 0,/9, 7, 1, 4, 15, 14, 0,/ :: colour set 2 role 7 is wrong
src/frame/data_files.cpp :: s/16, 16, 16, 7, 7, 7, 7, 7, 7, 7, 7}/16, 16, 16, 7, 7, 7, 7, 0, 7, 7, 7}/ :: monochrome role 18 is wrong
src/frame/data_files.cpp :: s/value < -32768 ||/value < -32767 ||/ :: rwc.ovl refuses -32768
src/frame/data_files.cpp :: s/value > 32767) return/value > 32768) return/ :: rwc.ovl takes 32768
src/frame/data_files.cpp :: s/if (next >= end || at_line_end(next))/if (next < end \&\& at_line_end(next))/ :: a comma at the end of rwc.cnf gives no empty last item
src/frame/data_files.cpp :: 0,/ || content\[at\] == '\\t'/s/ || content\[at\] == '\\t'// :: a tab before an item becomes part of it
src/frame/data_files.cpp :: s/content.find('\\x1a')/content.find('\\x1b')/ :: the DOS end-of-file mark is read as text
src/frame/data_files.cpp :: s/config.ColorSet = items\[3\].text.empty()/config.ColorSet = items[2].text.empty()/ :: the colour set is read from the wrong item
src/frame/record_file.cpp :: s|const off_t count = info.st_size / kRecordSize;|const off_t count = (info.st_size + kRecordSize - 1) / kRecordSize;| :: a partial trailing record counts as a record
src/frame/record_file.cpp :: s|    done += kChunk;|    done += kChunk - 1;| :: a long range reads its chunks overlapping
src/platform/cp437.cpp :: s|utf8\[plain\] < '\\x7F'|utf8[plain] >= ' '| :: DEL is copied as a glyph instead of "?"
src/platform/console.cpp :: s|std::fill(from, from + (run.last - run.first + 1), Cell{ch, attr});|std::fill(from, from + (run.last - run.first), Cell{ch, attr});| :: a filled run stops one cell short
src/screen/whole_numbers.h :: s|return std::copysign((magnitude + kNoFraction) - kNoFraction, value);|return (magnitude + kNoFraction) - kNoFraction;| :: a negative value rounds to its magnitude
src/screen/number_format.cpp :: s|form.point = length;|form.point = length + 1;| :: a whole number is shown ten times too large
src/frame/record.cpp :: s/^  visit(io, r.StartMonth);$/  visit(io, r.StartDay);/ :: the start month is read from the start day's bytes
src/frame/record.cpp :: s/last.size() < 23 ? 23 - last.size()/last.size() < 22 ? 22 - last.size()/ :: the display name loses a letter of the first name
src/platform/key_decoder.cpp :: s/^    alt = kAlt;$/    alt = 0;/ :: Esc Esc O P arrives as F1 instead of Alt+F1
src/platform/key_decoder.cpp :: s/if (bytes\[2\] != '\[' && bytes\[2\] != 'O')/if (bytes[2] != '[')/ :: Esc Esc O A gives a lone Esc and Up
src/platform/key_decoder.cpp :: s/(modifiers & (kAlt | kMeta)) != 0/(modifiers \& kAlt) != 0/ :: Meta is not taken for Alt
src/platform/key_decoder.cpp :: s/kLongestSequence = 32;/kLongestSequence = 40;/ :: a letter after a long unfinished sequence is swallowed
src/platform/key_decoder.h :: s/kEscDelay = 0.025;/kEscDelay = 0.25;/ :: Esc waits ten times as long
src/lifestat/computations.cpp :: s/if (value < 10 && text\[0\] == ' ')/if (value < 9 \&\& text[0] == ' ')/ :: month 9 shows as " 9" on the screen
src/screen/number_format.cpp :: s/value >= 0 \&\& value < 10 ? "0"/value >= 0 \&\& value < 9 ? "0"/ :: month 9 prints as "9" on the report and in the report date
src/frame/record.cpp :: s/return units_code == 'k';/return units_code != 'm';/ :: an unknown unit code reads as kilometres
src/lifestat/computations.cpp :: 0,/prev_year_distance == 0 || cur_year_distance == 0/s/if (prev_year_distance == 0 || cur_year_distance == 0)/if (prev_year_distance == 0)/ :: a chart is drawn for an empty year
src/weekstat/computations.cpp :: s/Single(Wide(slot.Hours) \* Wide(kSixty) +/Single(Wide(slot.Hours) +/ :: the day's hours count as minutes
src/weekstat/computations.cpp :: s|const float pace = minutes / distance;|const float pace = distance / minutes;| :: the pace is distance per minute
src/weekstat/computations.cpp :: s/if (actual_distance == 0.0f) return goal_rate;/if (actual_distance == 0.0f) return 0.0f;/ :: an empty week shows no rate variance
src/weekstat/computations.cpp :: s/if (!(slot.Distance > 0.0f)) continue;/if (!(slot.Distance >= 0.0f)) continue;/ :: the report counts a day of time without distance
src/weekstat/computations.cpp :: s/Keep(split.seconds, screen::RoundToInt16/Keep(split.seconds, screen::TruncateToInt16/ :: the week's seconds are cut instead of rounded
src/screen/tracking_bar.cpp :: s/^  result.r = result.r + 0.005f;$// :: the percent of goal loses its rounding
src/screen/tracking_bar.cpp :: s/if (step >= result.percent) break;/if (step > result.percent) break;/ :: a bar at a multiple of five percent gets a block too many
src/screen/tracking_bar.cpp :: s/result.over_100 = result.percent > 100;/result.over_100 = result.percent >= 100;/ :: exactly 100 percent shows the over-goal mark
src/screen/number_format.cpp :: s/kSingleSignificant = 7;/kSingleSignificant = 6;/ :: SINGLE values print with six digits
src/screen/number_format.cpp :: s/kSmallestPlainExponent = -4;/kSmallestPlainExponent = -5;/ :: a tiny value prints plainly instead of with an exponent
src/screen/print_setup.cpp :: s/v\[kDay\] > 31/v[kDay] > 32/ :: the print-setup dialog takes day 32
src/screen/print_setup.cpp :: s/v\[kYear\] < 1000/v[kYear] < 100/ :: the print-setup dialog takes the year 999
src/screen/print_setup.cpp :: s/v\[kTopMargin\] > 18/v[kTopMargin] > 19/ :: the print-setup dialog takes a top margin of 19
src/screen/print_setup.cpp :: s/v\[kPageLength\] < 66/v[kPageLength] < 65/ :: the print-setup dialog takes a page of 65 lines
src/screen/overtype_field.cpp :: s/if (p == w - 1) return leave(FieldExit::kNext);/if (p == w - 1) continue;/ :: Right on a field's last cell does not move on
src/screen/number_format.cpp :: s/text.erase(0, text.find_first_not_of/text.erase(1, text.find_first_not_of/ :: a distance in a sentence keeps a blank or loses its first digit
src/frame/journal.cpp :: s/^      text = "\\r\\n";$/      text = "";/ :: a line after one cut short by a crash runs on from it
src/frame/journal.cpp :: s/% 7 + 7) % 7;/% 7 + 7) % 7 + (posted_weekday == weekday ? 7 : 0);/ :: an event logged for the day of its posting is dated a week back
src/frame/journal.cpp :: s/return entry.record == record \&\& take/return entry.record != record \&\& take/ :: History passes by the participant's own lines and shows the others'
src/frame/journal.cpp :: s/f.push_back(event ? (e.begin_week ? "begin" : "add") : "");/f.push_back(event ? "add" : "");/ :: an event that began a week is journalled as added
src/frame/csv.h :: s/if (c == '"') out += '"';// :: a quote in a name is not doubled in the CSV
src/frame/csv.h :: s/find_first_of(",\\"\\r\\n")/find_first_of("\\"\\r\\n")/ :: a name with a comma is not quoted in the CSV
src/meru/export.cpp :: s/if (month == 0 \&\& day == 0 \&\& year == 0) return "";/if (month == 0 \&\& day == 0 \&\& year == 0) return "0000-00-00";/ :: an empty date exports as 0000-00-00
src/meru/history.cpp :: s/stopped = settled >= wanted \&\& before_chart;/stopped = settled >= wanted \&\& (before_chart || !before_chart);/ :: History stops reading before the chart's weeks are complete
src/meru/history.cpp :: s/have_km ? screen::kKilometresToMiles : screen::kMilesToKilometres/have_km ? screen::kMilesToKilometres : screen::kKilometresToMiles/ :: History converts an event in the other unit the wrong way
src/meru/history.cpp :: s/out.push_back(std::clamp(step, 1, steps));/out.push_back(std::clamp(step, 0, steps));/ :: a week far below the largest shows no bar at all
src/meru/history_screen.cpp :: s/goal_halves > kBarRows \* 2 ? kGoalAbove/goal_halves >= kBarRows * 2 ? kGoalAbove/ :: a goal at the chart's top is said to lie above it
src/screen/conventions.cpp :: s/look = "->";/look = std::string_view(\&c, 1);/ :: History prints its arrow right as SUB
src/screen/conventions.cpp :: s/if (c == ' ' \&\& owed > 0/if (c == ' ' \&\& owed > 9/ :: a printed line with an arrow grows past its frame
src/platform/viewport.cpp :: s/viewport.fits = window_rows >= kShortRows/viewport.fits = window_rows > kShortRows/ :: a window one row short shows the size message instead of the screen
src/platform/viewport.cpp :: s|viewport.column_offset = (window_columns - kColumns) / 2;|viewport.column_offset = 0;| :: a wide window shows the screen at its left edge
src/platform/viewport.cpp :: s/viewport.row_offset = -1;/viewport.row_offset = 0;/ :: a window one row short shows the top bar and loses the key bar
src/screen/conventions.cpp :: s/if (slash != std::string::npos) from = slash;/if (slash != std::string::npos \&\& slash == 0) from = slash;/ :: a long path in a notice is cut inside a folder's name
src/screen/conventions.cpp :: s/return "Report sent to printer " + outcome.where;/return "Report sent to printer";/ :: the notice does not name the printer
src/screen/conventions.cpp :: s/text.resize(std::min(text.size(), kNoticeWidth));// :: a long notice runs into the last column
EOF
}

total=0
caught=0
survivors=""
stale=""
broken=""
faults | grep -F -- "$filter" >"$work/table" || true
while IFS= read -r line; do
  file=${line%% :: *}
  rest=${line#* :: }
  expr=${rest%% :: *}
  what=${rest#* :: }
  cp "$tree/$file" "$work/original"
  sed -e "$expr" "$work/original" >"$tree/$file"
  if cmp -s "$tree/$file" "$work/original"; then
    stale="$stale
  $file: $what"
    echo "stale     $file: $what"
    continue
  fi
  if ! cmake --build "$work/build" -j"$jobs" </dev/null >"$work/log" 2>&1; then
    broken="$broken
  $file: $what"
    echo "no build  $file: $what"
  else
    total=$((total + 1))
    if ctest --test-dir "$work/build" -j"$jobs" --timeout 120 --stop-on-failure \
      </dev/null >"$work/log" 2>&1; then
      survivors="$survivors
  $file: $what"
      echo "SURVIVED  $file: $what"
    else
      caught=$((caught + 1))
      echo "caught    $file: $what"
    fi
  fi
  # The original back, newer than what the fault built, so that the next build redoes it.
  cp "$work/original" "$tree/$file"
  touch "$tree/$file"
done <"$work/table"

echo
echo "$caught of $total faults caught."
[ -z "$survivors" ] || echo "Not caught:$survivors"
[ -z "$stale" ] || echo "Stale (the pattern no longer matches):$stale"
[ -z "$broken" ] || echo "Did not build (not counted):$broken"
