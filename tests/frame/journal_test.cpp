// rwc.jnl: the exact lines, appending whole lines, damaged lines skipped and counted, journals of
// the first columns, reading from the end, and event dates.
#include "frame/journal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "platform/file_io.h"
#include "tests/support/bench.h"

namespace rwc::frame::journal {
namespace {

using std::chrono::day;
using std::chrono::month;
using std::chrono::year;
using std::chrono::year_month_day;

// Builds an event in miles, lasting 45 min 30 s, whose typed and counted distances agree; tests
// then change what matters to them. Weekdays run from 1 for Monday to 7 for Sunday.
Entry Event(int record, std::string posted, int weekday, float distance) {
  Entry e;
  e.posted = std::move(posted);
  e.record = record;
  e.last_name = "Müller";
  e.first_name = "Pat";
  e.kind = Kind::kEvent;
  e.weekday = weekday;
  e.typed_distance = distance;
  e.distance = distance;
  e.hours = 0;
  e.minutes = 45;
  e.seconds = 30;
  return e;
}

std::string Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The columns of the first journals; a journal begun by them starts with this line.
constexpr std::string_view kFirstHeader =
    "posted,record,last_name,first_name,kind,week,weekday,typed_distance,typed_unit,distance,unit,"
    "hours,minutes,seconds,long_event_date,year,year_distance,goal_distance,goal_rate";

// A line as the first journals wrote it.
std::string FirstLine(int record, const std::string& posted, const std::string& weekday,
                      const std::string& distance) {
  return posted + "," + std::to_string(record) + ",Old,Pat,event,add," + weekday + "," + distance +
         ",mi," + distance + ",mi,0,30,0,,,,,\r\n";
}

// A line's text ended by its check, computed here bit by bit as CRC-32 is defined, so that a test
// can write a line the programs would not.
std::string Signed(const std::string& body) {
  uint32_t crc = 0xFFFFFFFFu;
  for (char ch : body) {
    crc ^= static_cast<uint8_t>(ch);
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320u ^ (crc >> 1) : crc >> 1;
  }
  std::array<char, 9> hex{};
  std::snprintf(hex.data(), hex.size(), "%08x", crc ^ 0xFFFFFFFFu);
  return body + hex.data() + "\r\n";
}

TEST(JournalLine, EachKindAsItIsWritten) {
  Entry km_event = Event(2, "2026-12-24T18:05:09+01:00", 3, 6.2f);
  km_event.typed_distance = 10;
  km_event.typed_unit = 'k';
  Entry reversal = Event(2, "2026-12-24T18:06:00+01:00", 3, -6.2f);
  reversal.kind = Kind::kReversal;
  reversal.typed_distance = 6.2f;
  reversal.minutes = -45;
  reversal.seconds = -30;
  Entry long_event = Event(1, "2026-12-20T07:00:00-05:00", 7, 26.2f);
  long_event.begin_week = true;
  long_event.hours = 3;
  long_event.long_month = 12;
  long_event.long_day = 20;
  long_event.long_year = 2026;
  long_event.last_name = "O'Brien, \"Jr\"";
  Entry new_year = Event(1, "2027-01-01T00:00:01+00:00", 0, 0);
  new_year.kind = Kind::kNewYear;
  new_year.year = 2027;
  new_year.year_distance = 1234.5;
  new_year.unit = 'k';
  Entry goal = Event(1, "2027-01-02T09:30:00+00:00", 0, 0);
  goal.kind = Kind::kWeeklyGoal;
  goal.goal_distance = 25;
  goal.goal_rate = 9.25f;
  Entry imported = km_event;
  imported.started = "2026-12-24T17:00:00+01:00";
  imported.source = "watch.fit";
  imported.gear = "Road bike";
  imported.lifetime = 1234.5;
  imported.record_check = 0x0a1b2c3d;

  EXPECT_EQ(Header(),
            "posted,record,last_name,first_name,kind,week,weekday,typed_distance,typed_unit,"
            "distance,unit,hours,minutes,seconds,long_event_date,year,year_distance,goal_distance,"
            "goal_rate,started,source,gear,lifetime,record_check,line_check");
  // The line checks are CRC-32 of the text before them, as zlib computes it.
  EXPECT_EQ(Line(km_event),
            "2026-12-24T18:05:09+01:00,2,Müller,Pat,event,add,Wednesday,10,km,6.2,mi,0,45,30,,,,,"
            ",,,,,,783db090\r\n");
  EXPECT_EQ(Line(goal),
            "2027-01-02T09:30:00+00:00,1,Müller,Pat,weekly goal,,,,,,mi,,,,,,,25,9.25,,,,,,"
            "b05c3bf0\r\n");
  EXPECT_EQ(Line(imported),
            "2026-12-24T18:05:09+01:00,2,Müller,Pat,event,add,Wednesday,10,km,6.2,mi,0,45,30,,,,,"
            ",2026-12-24T17:00:00+01:00,watch.fit,Road bike,1234.5,0a1b2c3d,dd16686f\r\n");
  const auto text_before_check = [](const Entry& e) {
    const std::string line = Line(e);
    return line.substr(0, line.rfind(',') + 1);
  };
  EXPECT_EQ(text_before_check(reversal),
            "2026-12-24T18:06:00+01:00,2,Müller,Pat,reversal,add,Wednesday,6.2,mi,-6.2,mi,0,-45,"
            "-30,,,,,,,,,,,");
  EXPECT_EQ(text_before_check(long_event),
            "2026-12-20T07:00:00-05:00,1,\"O'Brien, \"\"Jr\"\"\",Pat,event,begin,Sunday,26.2,mi,"
            "26.2,mi,3,45,30,2026-12-20,,,,,,,,,,");
  EXPECT_EQ(text_before_check(new_year),
            "2027-01-01T00:00:01+00:00,1,Müller,Pat,new year,,,,,,km,,,,,2027,1234.5,,,,,,,,");
  // The export has every column but the line check.
  EXPECT_EQ(ExportHeader(), Header().substr(0, Header().rfind(',')));
  EXPECT_EQ(ExportLine(imported),
            "2026-12-24T18:05:09+01:00,2,Müller,Pat,event,add,Wednesday,10,km,6.2,mi,0,45,30,,,,,"
            ",2026-12-24T17:00:00+01:00,watch.fit,Road bike,1234.5,0a1b2c3d\r\n");

  for (const Entry& e : {km_event, reversal, long_event, new_year, goal, imported}) {
    const auto back = Parse(Line(e));
    ASSERT_TRUE(back) << Line(e);
    EXPECT_EQ(Line(*back), Line(e));
  }
}

TEST(JournalLine, ImportedTextsHoldNoControlCharactersAndStayShort) {
  Entry e = Event(1, "2026-12-24T18:05:09+01:00", 1, 5);
  e.source = "a\x1b[2Jb\x07";
  e.gear = std::string(3000, 'g') + "é";
  const std::string line = Line(e);
  EXPECT_LT(line.size(), kLongestLine);
  const auto back = Parse(line);
  ASSERT_TRUE(back) << line;
  EXPECT_EQ(back->source, "a[2Jb");
  EXPECT_EQ(back->gear, std::string(kLongestText, 'g'));
}

TEST(JournalLine, RefusesWhatDoesNotParse) {
  const std::string good = Line(Event(1, "2026-12-24T18:05:09+01:00", 1, 5));
  EXPECT_TRUE(Parse(good));
  const std::string damaged[] = {
      "",
      "2026-13-24T18:05:09+01:00" + good.substr(25),  // the check no longer fits
      "x" + good,
      good.substr(0, good.size() - 2) + ",extra\r\n",
      good.substr(0, good.size() - 3) + "0\r\n",  // a check that is not the line's
      "2026-12-24T18:05:09+01:00,1,\"Müller,Pat,event,add,Monday,5,mi,5,mi,0,45,30,,,,,,,,,,,0",
  };
  for (const auto& line : damaged) EXPECT_FALSE(Parse(line)) << line;
}

// Lines whose check fits their text, with figures no posting makes.
TEST(JournalLine, FiguresMustBeFiniteAndInRange) {
  const std::string head = "2026-12-24T18:05:09+01:00,1,Müller,Pat,event,add,Monday,";
  const std::string tail = ",,,,,,,,,,,";
  struct Case {
    std::string figures;  // typed_distance..seconds
    bool parses;
  } cases[] = {
      {"5,mi,5,mi,0,45,30", true},        {"nan,mi,5,mi,0,45,30", false},
      {"5,mi,inf,mi,0,45,30", false},     {"5,mi,-inf,mi,0,45,30", false},
      {"5,mi,1e-45,mi,0,45,30", false},   {"5,mi,1e12,mi,0,45,30", false},
      {"5,mi,5,mi,0,99999999,30", false}, {"5,mi,-5,mi,0,-45,-30", true},
  };
  for (const auto& c : cases) {
    const std::string text = head + c.figures + tail;
    EXPECT_EQ(Parse(Signed(text)).has_value(), c.parses) << text;
  }
  // Control characters, which the programs never write, in a line signed all the same.
  EXPECT_TRUE(Parse(Signed(head + "5,mi,5,mi,0,45,30" + tail)));
  EXPECT_FALSE(
      Parse(Signed("2026-12-24T18:05:09+01:00,1,M\x1b[2J,Pat,event,add,Monday,5,mi,5,mi,"
                   "0,45,30" +
                   tail)));
}

TEST(JournalLine, ALineCutAnywhereNeverReadsAsAnother) {
  Entry goal = Event(1, "2027-01-02T09:30:00+00:00", 0, 0);
  goal.kind = Kind::kWeeklyGoal;
  goal.goal_distance = 25;
  goal.goal_rate = 9.25f;
  const std::string line = Line(goal);
  for (size_t cut = 0; cut + 2 < line.size(); ++cut) {
    // What the next posting makes of it: the cut text ended by a line end of its own.
    EXPECT_FALSE(Parse(line.substr(0, cut) + "\r\n")) << line.substr(0, cut);
  }
}

TEST(RecordCheck, ChangesWithTheFiguresOnly) {
  ParticipantRecord record;
  record.LifetimeDistance = 100;
  const uint32_t check = RecordCheck(record);
  ParticipantRecord renamed = record;
  renamed.LastName[0] = 'X';
  renamed.WeekEndMonth = 12;
  renamed.CurYear = 2027;
  EXPECT_EQ(RecordCheck(renamed), check);
  ParticipantRecord posted = record;
  posted.Week[2].Distance = 5;
  EXPECT_NE(RecordCheck(posted), check);
  ParticipantRecord goal = record;
  goal.WeekGoalRate = 9.25f;
  EXPECT_NE(RecordCheck(goal), check);
}

TEST(JournalFile, StartsWithTheHeaderAndAppendsWholeLines) {
  testing::TestBench bench;
  const auto path = bench.File("rwc.jnl");
  std::string error;
  const Entry first = Event(1, "2026-12-21T08:00:00+00:00", 1, 5);
  const Entry second = Event(2, "2026-12-22T08:00:00+00:00", 2, 3);
  ASSERT_EQ(Append(path, first, error), Appended::kWritten) << error;
  ASSERT_EQ(Append(path, second, error), Appended::kWritten) << error;
  EXPECT_EQ(Slurp(path), std::string(Header()) + "\r\n" + Line(first) + Line(second));

  // A line cut short by a crash is ended before the next one and counted when read.
  {
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << "2026-12-23T08:00:00+00:00,1,Mül";
  }
  const Entry third = Event(1, "2026-12-24T08:00:00+00:00", 4, 7);
  ASSERT_EQ(Append(path, third, error), Appended::kWritten) << error;
  const Reading all = ReadAll(path);
  EXPECT_EQ(all.skipped, 1);
  ASSERT_EQ(all.entries.size(), 3u);
  EXPECT_EQ(Line(all.entries[2]), Line(third));
}

TEST(JournalFile, AFailedFlushIsReportedAndTheLineIsThereOnce) {
  testing::TestBench bench;
  const auto path = bench.File("rwc.jnl");
  std::string error;
  // The file's own flush fails, then (for a new file) its folder's.
  for (int after : {0, 1}) {
    std::filesystem::remove(path);
    platform::io::InjectFlushFailures(1, EIO, after);
    EXPECT_EQ(Append(path, Event(1, "2026-12-21T08:00:00+00:00", 1, 5), error),
              Appended::kUnflushed)
        << after;
    platform::io::InjectFlushFailures(0, 0);
    EXPECT_NE(error.find("written, but the disk reported an error"), std::string::npos) << error;
    EXPECT_EQ(ReadAll(path).entries.size(), 1u);
  }
  // A journal that cannot be opened for appending misses the line.
  std::filesystem::remove(path);
  std::filesystem::create_directory(path);
  EXPECT_EQ(Append(path, Event(1, "2026-12-21T08:00:00+00:00", 1, 5), error), Appended::kMissed);
}

TEST(JournalFile, AJournalOfTheFirstColumnsReadsOnAfterNewLines) {
  testing::TestBench bench;
  const auto path = bench.File("rwc.jnl");
  {
    std::ofstream out(path, std::ios::binary);
    out << kFirstHeader << "\r\n"
        << FirstLine(1, "2026-12-21T08:00:00+00:00", "Monday", "4")
        << FirstLine(2, "2026-12-21T09:00:00+00:00", "Monday", "9");
  }
  Entry imported = Event(1, "2026-12-22T08:00:00+00:00", 2, 6);
  imported.started = "2026-12-22T07:00:00+00:00";
  imported.source = "watch.fit";
  imported.gear = "Blue shoes";
  std::string error;
  ASSERT_EQ(Append(path, imported, error), Appended::kWritten) << error;
  // A goal line cut inside its rate, then ended by the next posting: under the new header it has
  // too few fields, though as many as a line of the first columns.
  Entry goal = Event(1, "2026-12-22T09:00:00+00:00", 0, 0);
  goal.kind = Kind::kWeeklyGoal;
  goal.goal_distance = 25;
  goal.goal_rate = 9.25f;
  const std::string cut = Line(goal).substr(0, Line(goal).find("9.25") + 3);
  {
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << cut;
  }
  ASSERT_EQ(Append(path, Event(1, "2026-12-23T08:00:00+00:00", 3, 2), error), Appended::kWritten);
  ASSERT_EQ(Append(path, Event(1, "2026-12-24T08:00:00+00:00", 4, 1), error), Appended::kWritten);
  // The new header was written once, before the first new line.
  const std::string text = Slurp(path);
  const std::string header = std::string(Header()) + "\r\n";
  EXPECT_NE(text.find(header + Line(imported)), std::string::npos);
  EXPECT_EQ(text.find(header), text.rfind(header));

  const Reading all = ReadAll(path);
  EXPECT_EQ(all.skipped, 1);
  ASSERT_EQ(all.entries.size(), 5u);
  EXPECT_EQ(all.entries[0].last_name, "Old");
  EXPECT_TRUE(all.entries[0].source.empty());
  EXPECT_FALSE(all.entries[0].lifetime.has_value());
  EXPECT_EQ(all.entries[2].source, "watch.fit");
  EXPECT_EQ(all.entries[2].gear, "Blue shoes");
  EXPECT_EQ(all.entries[2].started, "2026-12-22T07:00:00+00:00");

  // From the end, the same lines of record 1, newest first, and the same count of damage.
  std::vector<float> distances;
  const Reading back = VisitNewestFirst(path, 1, [&](Entry&& e) {
    distances.push_back(e.distance);
    return false;
  });
  EXPECT_EQ(distances, (std::vector<float>{1, 2, 6, 4}));
  EXPECT_EQ(back.skipped, 1);
}

TEST(JournalFile, ALineLongerThanAnyWrittenIsSkippedOnce) {
  testing::TestBench bench;
  const auto path = bench.File("rwc.jnl");
  std::string error;
  ASSERT_EQ(Append(path, Event(1, "2026-12-21T08:00:00+00:00", 1, 5), error), Appended::kWritten);
  for (const bool ended : {true, false}) {
    // Several of the readers' blocks long, with and without a line end of its own.
    {
      std::ofstream out(path, std::ios::app | std::ios::binary);
      out << std::string(300 * 1024, 'x') << (ended ? "\r\n" : "");
    }
    // The second time, the first long line is still there.
    const int long_lines = ended ? 1 : 2;
    const Reading all = ReadAll(path);
    EXPECT_EQ(all.skipped, long_lines) << ended;
    EXPECT_EQ(all.entries.size(), ended ? 1u : 2u);
    int seen = 0;
    EXPECT_EQ(VisitNewestFirst(path, 1,
                               [&](Entry&&) {
                                 ++seen;
                                 return false;
                               })
                  .skipped,
              long_lines)
        << ended;
    EXPECT_EQ(seen, ended ? 1 : 2);
    if (ended) {
      ASSERT_EQ(Append(path, Event(1, "2026-12-22T08:00:00+00:00", 2, 3), error),
                Appended::kWritten);
    }
  }
}

TEST(JournalFile, ConcurrentWritersNeverMixTheirLines) {
  testing::TestBench bench;
  const auto path = bench.File("rwc.jnl");
  constexpr int kWriters = 4, kLines = 200;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      std::string error;
      for (int i = 0; i < kLines; ++i) {
        Entry e = Event(w + 1, "2026-12-21T08:00:00+00:00", 1 + i % 7, static_cast<float>(i));
        e.last_name = std::string(300, static_cast<char>('a' + w));  // long lines, many bytes
        if (Append(path, e, error) != Appended::kWritten) ::_exit(1);
      }
      ::_exit(0);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const Reading all = ReadAll(path);
  EXPECT_EQ(all.skipped, 0);
  EXPECT_EQ(all.entries.size(), static_cast<size_t>(kWriters * kLines));
  for (const Entry& e : all.entries) {
    EXPECT_EQ(e.last_name, std::string(300, static_cast<char>('a' + e.record - 1)));
  }
}

TEST(JournalFile, NewestFirstForOneRecordStopsWhenItHasEnough) {
  testing::TestBench bench;
  const auto path = bench.File("rwc.jnl");
  std::string error;
  // Enough lines to span several of the reader's blocks.
  for (int i = 0; i < 3000; ++i) {
    ASSERT_EQ(Append(path, Event(1 + i % 3, "2026-12-21T08:00:00+00:00", 1, static_cast<float>(i)),
                     error),
              Appended::kWritten);
  }
  std::vector<float> some;
  VisitNewestFirst(path, 2, [&](Entry&& e) {
    some.push_back(e.distance);
    return some.size() == 5;
  });
  EXPECT_EQ(some, (std::vector<float>{2998, 2995, 2992, 2989, 2986}));

  std::vector<float> all;
  const Reading reading = VisitNewestFirst(path, 3, [&](Entry&& e) {
    all.push_back(e.distance);
    return false;
  });
  ASSERT_EQ(all.size(), 1000u);
  EXPECT_EQ(all.front(), 2999.0f);
  EXPECT_EQ(all.back(), 2.0f);
  EXPECT_EQ(reading.skipped, 0);

  // Damaged lines of any record count, reading from the end too; a damaged last line as well.
  {
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << "2026-12-23T08:00:00,1,x\r\n2026-12-23T08:00:00";
  }
  const auto none = [](Entry&&) { return false; };
  EXPECT_EQ(VisitNewestFirst(path, 3, none).skipped, 2);
  EXPECT_EQ(ReadAll(path).skipped, 2);
  EXPECT_TRUE(VisitNewestFirst(bench.File("none.jnl"), 1, none).missing);
}

// The days to go back are the posting's weekday minus the typed one, modulo 7. From Thursday, 4, a
// Friday gives 6 days and so the 18th, while Thursday itself gives 0 and stays on the 24th.
TEST(EventDate, TheLatestDayOnOrBeforeThePostingThatFallsOnTheWeekday) {
  // 2026-12-24 is a Thursday.
  struct Case {
    int weekday;
    unsigned expected_day;
  } cases[] = {{4, 24}, {1, 21}, {3, 23}, {5, 18}, {7, 20}};
  for (const auto& c : cases) {
    // The date counts as written, in its own offset. In UTC this moment is already Friday the
    // 25th, which would change the result for weekday 5.
    const auto date = EventDate(Event(1, "2026-12-24T23:59:59-08:00", c.weekday, 1));
    EXPECT_EQ(date, (year_month_day{year(2026), month(12), day(c.expected_day)})) << c.weekday;
  }
  // Across a month and a year.
  EXPECT_EQ(EventDate(Event(1, "2027-01-01T06:00:00+00:00", 7, 1)),
            (year_month_day{year(2026), month(12), day(27)}));
}

}  // namespace
}  // namespace rwc::frame::journal
