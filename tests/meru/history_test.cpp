// meru and the history journal: the lines of a new year and a weekly goal, what the user is told
// when the history missed a change, and the History screen.
#include "meru/history.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

#include "frame/journal.h"
#include "frame/record.h"
#include "frame/session.h"
#include "meru/export.h"
#include "meru/launch.h"
#include "platform/cp437.h"
#include "platform/file_io.h"
#include "screen/distance_units.h"
#include "tests/meru/meru_bench.h"

namespace rwc::testing {
namespace {

namespace keys = platform::keys;
namespace journal = frame::journal;
using frame::ParticipantRecord;

bool Contains(const std::string& row, const std::string& text) {
  return row.find(text) != std::string::npos;
}

// The journal's lines after the header, without their posting time.
std::vector<std::string> JournalLines(const MeruBench& bench) {
  const std::string text = bench.ReadText(std::string(journal::kFileName));
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = text.find("\r\n", start)) != std::string::npos;
       start = end + 2) {
    lines.push_back(text.substr(start, end - start));
  }
  EXPECT_FALSE(lines.empty());
  if (lines.empty()) return lines;
  EXPECT_EQ(lines.front(), journal::Header());
  // Each line parses, and the last line of a record holds what the record is now.
  const std::string db2 = bench.ReadText("rwc.db2");
  for (size_t i = 1; i < lines.size(); ++i) {
    const auto entry = journal::Parse(lines[i]);
    EXPECT_TRUE(entry.has_value()) << lines[i];
    if (!entry) continue;
    bool last = true;
    for (size_t k = i + 1; k < lines.size(); ++k) {
      last = last && journal::Parse(lines[k]).value_or(journal::Entry{}).record != entry->record;
    }
    const size_t at = static_cast<size_t>(entry->record - 1) * frame::kRecordSize;
    if (!last || db2.size() < at + frame::kRecordSize) continue;
    std::array<uint8_t, frame::kRecordSize> bytes{};
    std::copy_n(db2.begin() + static_cast<std::ptrdiff_t>(at), bytes.size(), bytes.begin());
    const auto record = frame::ParticipantRecord::Decode(bytes);
    EXPECT_EQ(entry->lifetime, record.LifetimeDistance) << lines[i];
    EXPECT_EQ(entry->record_check, journal::RecordCheck(record)) << lines[i];
  }

  lines.erase(lines.begin());
  for (auto& line : lines) {
    const size_t comma = line.find(',');
    EXPECT_TRUE(journal::PostedDate(line.substr(0, comma))) << line;
    line.erase(0, comma + 1);
  }
  // The columns of the first journals, without the posting time: the six added since (started,
  // source, gear, lifetime, record_check, line_check) hold no commas here.
  for (auto& line : lines) {
    size_t end = line.size();
    for (int field = 0; field < 6 && end != std::string::npos && end > 0; ++field) {
      end = line.rfind(',', end - 1);
    }
    if (end != std::string::npos) line.erase(end);
  }
  return lines;
}

// This computer's calendar year, so that the year begun is no later than it.
int16_t CalendarYear() {
  return static_cast<int16_t>(static_cast<int>(meru::Today().year()));
}

// A participant whose current year is last calendar year, so that a new year can be begun. The
// 750.5 is the distance that has to turn up as the previous year's afterwards, in the record and
// in the journal line.
ParticipantRecord Okafor() {
  ParticipantRecord r = Named('r', 'm', "Okafor", "Chidi");
  r.CurYear = static_cast<int16_t>(CalendarYear() - 1);
  r.CurYearDistance = 750.5;
  return r;
}

// The second participant chosen, a new year begun and a weekly goal set.
void NewYearAndGoal(MeruBench& bench) {
  bench.WriteRecords({Named('r', 'm', "Smith", "Joanna"), Okafor()});
  // Okafor is the second record written, so one step down reaches him. The record number 2 in the
  // expected journal lines rests on this order.
  bench.Press(kDown);
  bench.Press(kEnter);
  bench.Type("5");
  bench.Type("y");
  bench.Type("4");
  bench.Type("30");
  bench.Press(kEnter);
  // The time is typed as hours and minutes and journalled in decimal hours: 9:15 is 9 + 15/60 =
  // 9.25.
  bench.Type("9:15");
  bench.Press(kEnter);
  bench.Press(kEsc);
  bench.Press(kEsc);
  bench.Run();
}

TEST(Journal, ANewYearAndAWeeklyGoalEachAddTheirLine) {
  MeruBench bench;
  NewYearAndGoal(bench);
  // The whole vector is compared, so an extra line or a changed order fails as well. The year line
  // carries the distance of the year just closed, 750.5, and not that of the year begun.
  EXPECT_EQ(JournalLines(bench),
            (std::vector<std::string>{"2,Okafor,Chidi,new year,,,,,,mi,,,,," +
                                          std::to_string(CalendarYear()) + ",750.5,,",
                                      "2,Okafor,Chidi,weekly goal,,,,,,mi,,,,,,,30,9.25"}));
  // One screen is kept for each key waited for. The last one waits for the second Esc, and the one
  // before it, still showing the message, waits for the first.
  EXPECT_TRUE(Contains(bench.RowAt(bench.ScreenCount() - 1 - 1, 23), "Weekly goal saved."));
}

TEST(Journal, AChangeTheHistoryMissedIsMadeAndSaysSo) {
  MeruBench bench;
  // A directory under the journal's name makes every attempt to open the journal for writing fail,
  // while the participant records can still be written.
  std::filesystem::create_directory(bench.File(std::string(journal::kFileName)));
  NewYearAndGoal(bench);
  // The changes themselves must reach the record although their lines did not reach the journal:
  // the year moves on, 750.5 becomes the previous year's distance and the goal is stored.
  const ParticipantRecord after = bench.ReadRecord(2);
  EXPECT_EQ(after.CurYear, CalendarYear());
  EXPECT_EQ(after.PrevYearDistance, 750.5);
  EXPECT_EQ(after.WeekGoalDistance, 30.0f);
  // The weekly goal's message later takes over row 23, so the year's message is looked for on each
  // screen instead of at a fixed one.
  bool year_said = false;
  for (size_t n = 0; n < bench.ScreenCount(); ++n) {
    year_said =
        year_said || Contains(bench.RowAt(n, 23), "The year " + std::to_string(CalendarYear()) +
                                                      " has begun for Okafor, Chidi; the "
                                                      "history missed it.");
  }
  EXPECT_TRUE(year_said);
  EXPECT_TRUE(Contains(bench.RowAt(bench.ScreenCount() - 1 - 1, 23),
                       "Weekly goal saved; the history missed it."));
  // One bell for each of the two changes that the history missed.
  EXPECT_EQ(bench.device.bells(), 2);
}

// evlog's news of a posting reaches the meru it starts: announced whatever rwc.ovl holds, with
// what became of the history line; the same settings inherited from the shell are not news.
// What the message line says of a weekly goal's history line is what rwc.jnl holds.
TEST(Journal, AWeeklyGoalSaysWhatBecameOfItsLine) {
  struct Case {
    std::string what;
    int flushes_first;  // that succeed: the record's first, then the journal's
    bool journal_unusable;
    std::string said;
    size_t lines;
  } cases[] = {
      {"only the journal's flush fails", 1, false,
       "Weekly goal saved; its history line was written, but the disk reported an error.", 1},
      {"the record's flush fails and the journal cannot be written", 0, true,
       "Weekly goal saved, but the disk reported an error: check the disk. The history missed "
       "it.",
       0},
  };
  for (const auto& c : cases) {
    MeruBench bench;
    bench.WriteRecords({Named('r', 'm', "Smith", "Joanna"), Okafor()});
    if (c.journal_unusable) {
      std::filesystem::create_directory(bench.File(std::string(journal::kFileName)));
    } else {
      bench.WriteText(std::string(journal::kFileName), std::string(journal::Header()) + "\r\n");
    }
    bench.Press(kDown);
    bench.Press(kEnter);
    bench.Type("4");
    bench.Type("30");
    bench.Press(kEnter);
    bench.Type("9:15");
    bench.Press(kEnter);
    bench.Press(kEsc);
    bench.Press(kEsc);
    platform::io::InjectFlushFailures(1, EIO, c.flushes_first);
    bench.Run();
    platform::io::InjectFlushFailures(0, 0);
    EXPECT_EQ(bench.ReadRecord(2).WeekGoalDistance, 30.0f) << c.what;
    const size_t shown = bench.ScreenCount() - 2;
    const std::string rows = bench.RowAt(shown, 23) + bench.RowAt(shown, 24);
    std::string words;  // the two rows as one text, the blanks between them as one
    for (char ch : rows) {
      if (ch != ' ' || (!words.empty() && words.back() != ' ')) words += ch;
    }
    EXPECT_TRUE(Contains(words, c.said)) << c.what << ": " << rows;
    if (!c.journal_unusable) {
      EXPECT_EQ(journal::ReadAll(bench.File(std::string(journal::kFileName))).entries.size(),
                c.lines)
          << c.what;
    }
  }
}

TEST(Journal, APostingIsAnnouncedFromTheSessionsNews) {
  using journal::Appended;
  struct Case {
    std::string what;
    bool back_from_evlog;  // meru's own session started evlog for record 2
    bool news;             // evlog of this session left its news; otherwise the shell set them
    Appended history;
    std::string handoff;
    std::string message;
  } cases[] = {
      {"back from evlog", true, true, Appended::kMissed, "\"F\",\"e\",\"y\",2,\"1\",1\r\n",
       "Event posted for Okafor, Chidi; the history missed it."},
      {"a history line written with a disk error", true, true, Appended::kUnflushed,
       "\"F\",\"e\",\"y\",2,\"1\",1\r\n",
       "Event posted for Okafor, Chidi; its history line was written, but the disk reported an "
       "error."},
      {"rwc.ovl not rewritten after the posting", true, true, Appended::kWritten,
       "\"F\",\"e\",\"n\",2,\"1\",1\r\n", "Event posted for Okafor, Chidi."},
      {"evlog started from the shell", false, true, Appended::kMissed,
       "\"M\",\"w\",\"y\",2,\"P\",0\r\n", "Event posted for Okafor, Chidi; the history missed it."},
      {"settings inherited from the shell", false, false, Appended::kMissed,
       "\"M\",\"w\",\"y\",2,\"P\",0\r\n", ""},
  };
  for (const auto& c : cases) {
    MeruBench bench;
    bench.WriteRecords({Named('r', 'm', "Smith", "Joanna"), Okafor()});
    bench.WriteText("rwc.ovl", c.handoff);
    if (c.back_from_evlog) {
      std::error_code error;
      const auto folder =
          std::filesystem::weakly_canonical(bench.File("rwc.ovl"), error).parent_path();
      bench.launcher.HandOn(meru::kReturnSetting, meru::ReturnText({2, 1, 1, "e", folder}));
    }
    if (c.news) {
      journal::PassHistory(bench.launcher, c.history);
      frame::session::PassNews(bench.launcher, frame::session::kPostedSetting, "2");
    } else {
      bench.launcher.HandOn(journal::kMissedSetting, "y");
      bench.launcher.HandOn(frame::session::kPostedSetting, "2");
    }
    if (c.back_from_evlog) bench.Press(kEsc);
    bench.Press(kUp);
    bench.Press(kEsc);
    bench.Press(kEsc);
    bench.Run();
    const std::string row = bench.RowAt(0, 23) + bench.RowAt(0, 24);
    if (c.message.empty()) {
      EXPECT_EQ(row.find_first_not_of(' '), std::string::npos) << c.what << ": " << row;
    } else {
      EXPECT_TRUE(Contains(row, c.message.substr(0, 60))) << c.what << ": " << row;
    }
    // Taken, so that the programs meru starts next do not inherit them.
    EXPECT_FALSE(bench.launcher.Inherited(journal::kMissedSetting).has_value()) << c.what;
    EXPECT_FALSE(bench.launcher.Inherited(frame::session::kPostedSetting).has_value()) << c.what;
  }
}

// Builds a line for Okafor whatever the record number, so tests tell participants apart by number
// alone. The sign of distance picks the kind: -2 gives a reversal with 2 typed and -2 counted,
// while 0 is still an event. Typed and counted units are the same. The weekday runs from 1 for
// Monday to 7 for Sunday and may differ from the day of posting.
journal::Entry Event(int record, const std::string& posted, int weekday, float distance,
                     char unit = 'm', int hours = 0, int minutes = 0, int seconds = 0) {
  journal::Entry e;
  e.posted = posted;
  e.record = record;
  e.last_name = "Okafor";
  e.first_name = "Chidi";
  e.kind = distance < 0 ? journal::Kind::kReversal : journal::Kind::kEvent;
  e.weekday = weekday;
  e.typed_distance = std::abs(distance);
  e.typed_unit = unit;
  e.distance = distance;
  e.unit = unit;
  e.hours = hours;
  e.minutes = minutes;
  e.seconds = seconds;
  return e;
}

void WriteJournal(const TestBench& bench, const std::vector<journal::Entry>& entries) {
  std::string text = std::string(journal::Header()) + "\r\n";
  // Only the header is given its line end here; Line supplies its own.
  for (const auto& e : entries) text += journal::Line(e);
  // Binary mode keeps CR LF as written on every platform. The stream is a temporary, so the file
  // is flushed and closed at the end of this statement, before anything reads it.
  std::ofstream(bench.File(std::string(journal::kFileName)), std::ios::binary) << text;
}

// A fixed day keeps the week indexes independent of the day the tests run. Its week starts on
// Monday 21 December and has index 25; index 0 starts 25 weeks earlier, on Monday 29 June.
constexpr std::chrono::year_month_day kThursday{std::chrono::year(2026), std::chrono::month(12),
                                                std::chrono::day(24)};

TEST(HistoryChart, WeeklySumsOfTheLast26Weeks) {
  // Posted within the chart's last week and given a year's distance of 900, so that counting this
  // kind of line by mistake would show up in week 25.
  journal::Entry new_year = Event(2, "2026-12-22T08:00:00+01:00", 1, 0);
  new_year.kind = journal::Kind::kNewYear;
  new_year.year_distance = 900;
  struct Case {
    std::string what;
    std::vector<journal::Entry> entries;
    std::map<int, double> weeks;  // week index (25: this week) -> total; the others are 0
  } cases[] = {
      {"an event this week", {Event(2, "2026-12-24T08:00:00+01:00", 2, 5)}, {{25, 5}}},
      {"a Sunday logged on a Monday belongs to the week before",
       {Event(2, "2026-12-21T07:00:00+01:00", 7, 3)},
       {{24, 3}}},
      {"a reversal takes its distance off",
       {Event(2, "2026-12-22T08:00:00+01:00", 2, 6.5f),
        Event(2, "2026-12-23T08:00:00+01:00", 2, -2.5f)},
       {{25, 4}}},
      {"kilometres posted then count in miles now",
       {Event(2, "2026-12-15T08:00:00+01:00", 2, 10, 'k')},
       // converted as evlog converts, in single precision
       {{24, static_cast<double>(10 * screen::kKilometresToMiles)}}},
      {"the first Monday of the chart is in it, the Sunday before is not",
       {Event(2, "2026-06-28T08:00:00+01:00", 7, 8), Event(2, "2026-06-29T08:00:00+01:00", 1, 4)},
       {{0, 4}}},
      {"other participants and other kinds of line are left out",
       {Event(1, "2026-12-22T08:00:00+01:00", 2, 5), new_year},
       {}},
  };
  for (const auto& c : cases) {
    TestBench bench;
    WriteJournal(bench, c.entries);
    const auto history =
        meru::ReadHistory(bench.File("rwc.jnl"), 2, 'm', kThursday, meru::kChartWeeks);
    // The loop below indexes weeks, so a wrong size must end the test here and not merely be
    // noted.
    ASSERT_EQ(history.weeks.size(), static_cast<size_t>(meru::kChartWeeks)) << c.what;
    for (int w = 0; w < meru::kChartWeeks; ++w) {
      // Weeks missing from the map must be 0, so a distance put into the wrong week fails at both
      // places. The count comes first because at() throws for a missing key.
      const auto expected = c.weeks.count(w) ? c.weeks.at(w) : 0.0;
      EXPECT_NEAR(history.weeks[static_cast<size_t>(w)], expected, 1e-9)
          << c.what << ", week " << w;
    }
  }
}

// Each week is its share of the largest one times the steps available. With 24 steps and a largest
// week of 16, 3 gives 4.5 and becomes 4, while 5 gives 7.5 and becomes 8. 1 of 48 gives 0.5, which
// is raised to 1 so that the week stays visible. When all weeks are 0 there is no largest to
// divide by, and all bars are 0.
TEST(HistoryChart, BarsAreScaledToTheLargestWeek) {
  struct Case {
    std::vector<double> weeks;
    std::vector<int> steps;
  } cases[] = {
      {{10, 5, 0, 2.5}, {24, 12, 0, 6}},
      {{16, 3, 5}, {24, 4, 8}},  // 4.5 and 7.5 round to the even step
      {{48, 1}, {24, 1}},        // half a step still shows
      {{10, -3}, {24, 0}},       // a week reversed below nothing shows none
      {{0, 0}, {0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(meru::BarSteps(c.weeks, 24), c.steps) << ::testing::PrintToString(c.weeks);
  }
}

TEST(HistoryReading, ReadsNoMoreThanTheListShowsAndTheChartsWeeks) {
  // One event a week for 100 weeks, the other participant's lines in between.
  std::vector<journal::Entry> entries;
  const std::chrono::sys_days thursday{kThursday};
  // Counting k down writes the oldest event first, the order in which a journal grows. Week k back
  // falls on chart index 25 - k, so k = 25 is the chart's first week and k = 26 the first line
  // before it.
  for (int k = 99; k >= 0; --k) {
    const std::chrono::year_month_day day{thursday - std::chrono::days(7 * k)};
    char posted[40];
    std::snprintf(posted, sizeof posted, "%04d-%02u-%02uT08:00:00+01:00", int(day.year()),
                  unsigned(day.month()), unsigned(day.day()));
    entries.push_back(Event(2, posted, 4, 5));
    entries.push_back(Event(1, posted, 4, 3));
  }
  TestBench bench;
  WriteJournal(bench, entries);
  struct Case {
    size_t wanted;
    // Counts the participant's own lines only: the other participant's lines in between would
    // nearly double the figures.
    size_t read;
    size_t kept;
    // True only when the start of the journal was reached, so that the number of events is known
    // to be the full total.
    bool complete;
  } cases[] = {
      {13, 27, 13, false},  // the chart's 26 weeks and the first line before them
      {40, 40, 40, false},
      {200, 100, 100, true},
  };
  for (const auto& c : cases) {
    const auto history = meru::ReadHistory(bench.File("rwc.jnl"), 2, 'm', kThursday, c.wanted);
    EXPECT_EQ(history.read, c.read) << c.wanted;
    EXPECT_EQ(history.events.size(), c.kept) << c.wanted;
    EXPECT_EQ(history.complete, c.complete) << c.wanted;
    // Both ends of the chart must be filled however few events the list wants, and with 5 alone:
    // the other participant's 3 stays out.
    EXPECT_EQ(history.weeks[25], 5.0) << c.wanted;
    EXPECT_EQ(history.weeks[0], 5.0) << c.wanted;
  }
}

// Damaged lines are counted whoever's they were: the count grows with what was read and, once the
// whole journal was, is the export's.
TEST(HistoryReading, DamagedLinesOfEveryParticipantAreCountedAsTheExportCountsThem) {
  std::string text = std::string(journal::Header()) + "\r\n";
  const std::chrono::sys_days thursday{kThursday};
  for (int k = 99; k >= 0; --k) {
    const std::chrono::year_month_day day{thursday - std::chrono::days(7 * k)};
    char posted[40];
    std::snprintf(posted, sizeof posted, "%04d-%02u-%02uT08:00:00+01:00", int(day.year()),
                  unsigned(day.month()), unsigned(day.day()));
    text += journal::Line(Event(2, posted, 4, 5));
    std::string other = journal::Line(Event(1, posted, 4, 3));
    // Every tenth week, the other participant's line lost its last character of the check.
    if (k % 10 == 0) other.erase(other.size() - 3, 1);
    text += other;
  }
  TestBench bench;
  bench.WriteText("rwc.jnl", text);
  int exported = -1;
  std::string csv, error;
  ASSERT_TRUE(meru::ExportHistory(
      bench.File("rwc.jnl"),
      [&](std::string_view part) {
        csv += part;
        return true;
      },
      exported, error));
  EXPECT_EQ(exported, 10);
  int before = 0;
  for (const size_t wanted : {13u, 40u, 200u}) {
    const auto history = meru::ReadHistory(bench.File("rwc.jnl"), 2, 'm', kThursday, wanted);
    EXPECT_GE(history.skipped, before) << wanted;
    EXPECT_LE(history.skipped, exported) << wanted;
    before = history.skipped;
    if (history.complete) {
      EXPECT_EQ(history.skipped, exported) << wanted;
    }
  }
  EXPECT_EQ(before, exported);
}

// Today's date shifted by days, and a posting time on it.
std::chrono::year_month_day DaysAgo(int days) {
  // A year_month_day has no arithmetic in days, so the shift goes through sys_days, which also
  // carries it across month and year ends.
  return std::chrono::year_month_day{std::chrono::sys_days(meru::Today()) -
                                     std::chrono::days(days)};
}
std::string PostedOn(std::chrono::year_month_day day, int hour = 8) {
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:00:00+00:00", int(day.year()),
                unsigned(day.month()), unsigned(day.day()), hour);
  return text;
}
int WeekdayOf(std::chrono::year_month_day day) {
  return static_cast<int>(std::chrono::weekday(std::chrono::sys_days(day)).iso_encoding());
}
std::string DateText(std::chrono::year_month_day day) {
  char text[16];
  std::snprintf(text, sizeof text, "%02u-%02u-%04d", unsigned(day.month()), unsigned(day.day()),
                int(day.year()));
  return text;
}
// Indexed by the ISO weekday less one, as WeekdayOf returns 1 for Monday.
constexpr std::array<const char*, 7> kDays = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};

// The second participant's History opened from the Functions Menu, the keys pressed, then back.
void OpenHistory(MeruBench& bench, const ParticipantRecord& participant,
                 const std::vector<platform::Key>& keys_there) {
  bench.WriteRecords({Named('r', 'm', "Smith", "Joanna"), participant});
  bench.Press(kDown);
  bench.Press(kEnter);
  bench.Type("7");
  for (const auto key : keys_there) bench.Press(key);
  // The first Esc leaves History, the other two the menus behind it. A key in keys_there that
  // itself left History would upset this count.
  bench.Press(kEsc);
  bench.Press(kEsc);
  bench.Press(kEsc);
  bench.Run();
}

// count characters of a shown row (from 1) from column (from 1).
std::string At(const std::vector<std::string>& shown, int row, int column, int count) {
  // In CP437 each character is one byte, so columns and bytes agree. In UTF-8 a bar or line
  // character takes three bytes, and substr would count wrongly or cut one apart.
  const std::string cp437 = platform::cp437::FromUtf8(shown.at(static_cast<size_t>(row - 1)));
  return platform::cp437::ToUtf8(
      cp437.substr(static_cast<size_t>(column - 1), static_cast<size_t>(count)));
}
std::string Trimmed(std::string text) {
  // Text of blanks alone becomes empty: erasing npos characters clears it, and the next line then
  // erases from npos + 1, which is 0.
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The screen shown while History waited for its key-th key (from 0).
std::vector<std::string> HistoryShown(const MeruBench& bench, size_t key) {
  // Down, Enter and 7 in OpenHistory use up screens 0 to 2. Another key before History there means
  // another offset here.
  return bench.RowsAt(3 + key);
}

TEST(HistoryScreen, EventsNewestFirstWithDateDayDistanceTimeAndPace) {
  const auto d3 = DaysAgo(3), d2 = DaysAgo(2), d1 = DaysAgo(1), today = DaysAgo(0);
  const auto d4 = DaysAgo(4);
  MeruBench bench;
  WriteJournal(bench, {
                          Event(2, PostedOn(d3), WeekdayOf(d3), 5, 'm', 0, 40, 0),
                          Event(2, PostedOn(d2), WeekdayOf(d2), 8, 'k', 0, 40, 0),
                          Event(2, PostedOn(d1), WeekdayOf(d1), -2, 'm', 0, -16, 0),
                          Event(1, PostedOn(today), WeekdayOf(today), 9, 'm', 1, 0, 0),
                          Event(2, PostedOn(today), WeekdayOf(d4), 7.5f, 'm', 1, 2, 3),
                      });
  OpenHistory(bench, Okafor(), {});
  const auto& shown = HistoryShown(bench, 0);
  EXPECT_TRUE(Contains(shown.at(0), "H I S T O R Y"));
  EXPECT_TRUE(Contains(shown.at(2), "Okafor, Chidi"));
  EXPECT_EQ(At(shown, 6, 4, 42), "Date       Day Distance      Time     Pace");
  auto line = [](std::chrono::year_month_day day, const std::string& rest) {
    return DateText(day) + " " + kDays[static_cast<size_t>(WeekdayOf(day) - 1)] + " " + rest;
  };
  EXPECT_EQ(At(shown, 7, 4, 42), line(d1, "    -2.0   0:16:00 reversal"));
  // 8 km in miles: 4.9712, paced 8:03 per mile.
  EXPECT_EQ(At(shown, 8, 4, 42), line(d2, "     5.0   0:40:00     8:03"));
  EXPECT_EQ(At(shown, 9, 4, 42), line(d3, "     5.0   0:40:00     8:00"));
  // Logged today for the weekday four days back: dated four days back, and listed there.
  EXPECT_EQ(At(shown, 10, 4, 42), line(d4, "     7.5   1:02:03     8:16"));
  EXPECT_EQ(At(shown, 11, 4, 42), std::string(42, ' '));
  EXPECT_EQ(At(shown, 20, 4, 20), "1-4 of 4            ");
  EXPECT_EQ(At(shown, 21, 4, 34), "In miles; pace in minutes per mile");
  EXPECT_TRUE(Contains(shown.at(24), "F1 Help  Esc Back"));
}

TEST(HistoryScreen, CyclersSeeTheirSpeed) {
  const auto today = DaysAgo(0);
  MeruBench bench;
  WriteJournal(bench, {Event(2, PostedOn(today), WeekdayOf(today), 30, 'k', 1, 30, 0)});
  OpenHistory(bench, Named('c', 'k', "Okafor", "Chidi"), {});
  const auto& shown = HistoryShown(bench, 0);
  EXPECT_EQ(At(shown, 6, 4, 42), "Date       Day Distance      Time    Speed");
  // Column 19 is where the distance starts, after date and day. 30 km in 1:30 is 30 / 1.5 = 20.0.
  EXPECT_EQ(At(shown, 7, 19, 27), "    30.0   1:30:00     20.0");
  EXPECT_EQ(At(shown, 21, 4, 43), "In kilometres; speed in kilometres per hour");
}

TEST(HistoryScreen, TheListMovesWithTheCursorKeys) {
  // 30 events, one a day, the newest posted today with 30 miles, the oldest with 1.
  std::vector<journal::Entry> entries;
  for (int k = 29; k >= 0; --k) {
    const auto day = DaysAgo(k);
    // The event at place p in the list has 31 - p miles, so the first distance shown tells where
    // the page starts.
    entries.push_back(Event(2, PostedOn(day), WeekdayOf(day), static_cast<float>(30 - k)));
  }
  MeruBench bench;
  WriteJournal(bench, entries);
  // A page has 13 rows. Down moves the top from 1 to 2, Page Down to 15, and the next one stops at
  // 18, the last top that fills a page of 30. Up gives 17, Home 1, End 18 and Page Up 18 - 13 = 5,
  // with 26.0 first. After Home the position reads "of 30", since the whole list had been read by
  // then.
  OpenHistory(bench, Okafor(), {kDown, kPgDn, kPgDn, kUp, kHome, kEnd, kPgUp});
  struct Step {
    size_t key;
    std::string first_distance;
    std::string position;
  } steps[] = {
      // The list holds what it has shown and a page more until the last page is reached.
      {0, "30.0", "1-13, more below"},  {1, "29.0", "2-14, more below"},
      {2, "16.0", "15-27, more below"}, {3, "13.0", "18-30 of 30"},
      {4, "14.0", "17-29 of 30"},       {5, "30.0", "1-13 of 30"},
      {6, "13.0", "18-30 of 30"},       {7, "26.0", "5-17 of 30"},
  };
  for (const auto& step : steps) {
    const auto& shown = HistoryShown(bench, step.key);
    EXPECT_EQ(Trimmed(At(shown, 7, 19, 8)), step.first_distance) << step.key;
    EXPECT_EQ(Trimmed(At(shown, 20, 4, 20)), step.position) << step.key;
  }
}

TEST(HistoryScreen, TheChartMarksTheGoalAndTheTotalsAddUpMonthsAndYears) {
  const auto today = DaysAgo(0);
  const auto week_ago = DaysAgo(7);
  MeruBench bench;
  WriteJournal(bench, {Event(2, PostedOn(week_ago), WeekdayOf(week_ago), 20),
                       Event(2, PostedOn(today), WeekdayOf(today), 40)});
  ParticipantRecord r = Okafor();
  r.WeekGoalDistance = 30;
  OpenHistory(bench, r, {kTab});
  const auto& chart = HistoryShown(bench, 0);
  EXPECT_EQ(At(chart, 6, 53, 26), "Largest 40.0 miles        ");
  // This week fills the 12 rows, last week half of them; the goal at 3/4 crosses last week on
  // the 9th row from the bottom, where this week's bar goes through it.
  for (int row = 7; row <= 18; ++row) {
    EXPECT_EQ(At(chart, row, 78, 1), "█") << row;
    // The bottom row is 18. Last week's 20 of 40 fills six rows, 13 to 18, and the goal's ninth
    // row from the bottom is 18 - 8 = 10. In column 53, the oldest week, nothing is posted and
    // only the goal line shows.
    EXPECT_EQ(At(chart, row, 77, 1), row >= 13 ? "█" : row == 10 ? "─" : " ") << row;
    EXPECT_EQ(At(chart, row, 53, 1), row == 10 ? "─" : " ") << row;
  }
  EXPECT_TRUE(Contains(chart.at(19), "─ goal 30.0 miles"));

  const auto& totals = HistoryShown(bench, 1);
  EXPECT_TRUE(Contains(totals.at(4), "Totals per month and year"));
  const int year = static_cast<int>(today.year());
  EXPECT_EQ(At(totals, 6, 4, 18), "Month      " + std::to_string(year) + "   ");
  EXPECT_EQ(At(totals, 19, 4, 4), "Year");
  // In the first week of January the earlier event belongs to last year, and this year's column
  // holds only today's 40.
  const double year_total = week_ago.year() == today.year() ? 60 : 40;
  char expected[16];
  std::snprintf(expected, sizeof expected, "%8.1f", year_total);
  EXPECT_EQ(At(totals, 19, 11, 8), expected);
  const auto month = static_cast<int>(unsigned(today.month()));
  // Likewise in the first seven days of any month. Comparing months without the year is enough for
  // dates a week apart.
  std::snprintf(expected, sizeof expected, "%8.1f",
                week_ago.month() == today.month() ? 60.0 : 40.0);
  // January is on row 7 and December on row 18, just above the year's total on row 19.
  EXPECT_EQ(At(totals, 6 + month, 11, 8), expected);
}

// A goal as large as the largest week lies on the chart's top row, not above it.
TEST(HistoryScreen, AGoalAsLargeAsTheLargestWeekIsOnTheChart) {
  const auto today = DaysAgo(0);
  MeruBench bench;
  WriteJournal(bench, {Event(2, PostedOn(today), WeekdayOf(today), 40)});
  ParticipantRecord r = Okafor();
  r.WeekGoalDistance = 40;
  OpenHistory(bench, r, {});
  const auto& chart = HistoryShown(bench, 0);
  EXPECT_TRUE(Contains(chart.at(19), "─ goal 40.0 miles")) << chart.at(19);
  EXPECT_EQ(At(chart, 7, 53, 1), "─");
}

TEST(HistoryScreen, ADamagedLastLineIsLeftOutAndCounted) {
  const auto today = DaysAgo(0);
  MeruBench bench;
  WriteJournal(bench, {Event(2, PostedOn(today), WeekdayOf(today), 4)});
  const std::string whole = bench.ReadText("rwc.jnl");
  const std::string cut = journal::Line(Event(2, PostedOn(today, 9), WeekdayOf(today), 6));
  // Half a line, without its end, is what a write broken off partway leaves behind. The whole line
  // before it must still be read.
  bench.WriteText("rwc.jnl", whole + cut.substr(0, cut.size() / 2));
  OpenHistory(bench, Okafor(), {});
  const auto& shown = HistoryShown(bench, 0);
  EXPECT_TRUE(Contains(shown.at(6), "     4.0"));
  EXPECT_EQ(At(shown, 8, 4, 10), std::string(10, ' '));
  EXPECT_TRUE(Contains(shown.at(22), "1 line of rwc.jnl does not parse and is left out."));
}

TEST(HistoryScreen, PrintsThePageAsShown) {
  const auto today = DaysAgo(0);
  MeruBench bench;
  WriteJournal(bench, {Event(2, PostedOn(today), WeekdayOf(today), 4, 'm', 0, 30, 0)});
  OpenHistory(bench, Okafor(), {kF2});
  const auto& shown = HistoryShown(bench, 0);
  ASSERT_EQ(bench.printer.lines().size(), 22u);
  for (size_t row = 0; row < 22; ++row) {
    std::string expected = shown.at(row);
    expected.erase(expected.find_last_not_of(' ') + 1);
    // The goal above the chart's top is marked with an arrow on the screen, "^" on paper.
    if (const size_t arrow = expected.find("↑"); arrow != std::string::npos) {
      expected.replace(arrow, std::string_view("↑").size(), "^");
    }
    EXPECT_EQ(platform::cp437::ToUtf8(bench.printer.lines()[row]), expected) << row;
  }
  EXPECT_EQ(bench.printer.jobs(), 1);
  // The key bar says where the page went.
  EXPECT_TRUE(Contains(HistoryShown(bench, 1).at(24), "Report sent to printer test"));
}

// The arrows the screen shows are control codes to a printer that takes code page 437 as it is
// (SUB, CAN, ESC): a page is printed in characters a printer prints, whatever the destination.
TEST(HistoryScreen, ThePrintedPageHoldsNoControlCodes) {
  const auto today = DaysAgo(0);
  std::vector<journal::Entry> entries;
  for (int back = 9; back >= 0; --back) {
    const std::chrono::year_month_day day{today.year() - std::chrono::years(back), today.month(),
                                          std::chrono::day(1)};
    entries.push_back(Event(2, PostedOn(day), WeekdayOf(day), 5));
  }
  entries.push_back(Event(2, PostedOn(today), WeekdayOf(today), 10));
  MeruBench bench;
  WriteJournal(bench, entries);
  ParticipantRecord r = Okafor();
  r.WeekGoalDistance = 50;  // above the largest week
  OpenHistory(bench, r, {kF2, kTab, kRight, kF2});
  const auto& lines = bench.printer.lines();
  ASSERT_EQ(lines.size(), 44u);
  for (const auto& line : lines) {
    for (const char c : line) {
      EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) << line;
    }
  }
  auto printed = [&](size_t first, std::string_view text) {
    for (size_t i = first; i < first + 22; ++i) {
      if (platform::cp437::ToUtf8(lines[i]).find(text) != std::string::npos) return true;
    }
    return false;
  };
  EXPECT_TRUE(printed(0, "^ goal 50.0 miles"));
  EXPECT_TRUE(printed(22, "<- newer years  -> older years"));
  // The page keeps its width: the frames stand where the screen has them.
  for (const auto& line : lines) EXPECT_LE(line.size(), 80u) << line;
}

TEST(HistoryScreen, APageThePrinterDidNotTakeSaysSo) {
  MeruBench bench;
  // Lines count from 0 here: 0, 1 and 2 are taken and the next one fails, which leaves the three
  // lines expected below. No journal is written, so History also has to open and print without
  // one.
  bench.printer.FailFrom(3);
  OpenHistory(bench, Okafor(), {kF2});
  EXPECT_EQ(bench.printer.lines().size(), 3u);
  EXPECT_TRUE(Contains(HistoryShown(bench, 1).at(24),
                       "The report was not printed: the test printer stopped taking lines"));
}

}  // namespace
}  // namespace rwc::testing
