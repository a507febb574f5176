// rwc.jnl: the exact lines, appending whole lines, damaged lines skipped and counted, reading from
// the end, event dates and weekly totals.
#include "frame/journal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

// Each line has 19 columns, and the kind decides which are filled: a new year line leaves the
// times blank although Event set 45 and 30. A true begin_week turns add into begin, and a name
// with a comma or a quote is quoted, with its inner quotes doubled.
TEST(JournalLine, EachKindAsItIsWritten) {
  Entry km_event = Event(2, "2026-12-24T18:05:09+01:00", 3, 6.2f);
  km_event.typed_distance = 10;
  km_event.typed_unit = 'k';
  // A reversal keeps the distance as typed but negates the counted distance and the time, so that
  // an event and its reversal add up to zero.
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
  goal.goal_rate = 8.5f;

  EXPECT_EQ(Line(km_event),
            "2026-12-24T18:05:09+01:00,2,Müller,Pat,event,add,Wednesday,10,km,6.2,mi,0,45,30,,,,,"
            "\r\n");
  EXPECT_EQ(Line(reversal),
            "2026-12-24T18:06:00+01:00,2,Müller,Pat,reversal,add,Wednesday,6.2,mi,-6.2,mi,0,-45,"
            "-30,,,,,\r\n");
  EXPECT_EQ(Line(long_event),
            "2026-12-20T07:00:00-05:00,1,\"O'Brien, \"\"Jr\"\"\",Pat,event,begin,Sunday,26.2,mi,"
            "26.2,mi,3,45,30,2026-12-20,,,,\r\n");
  EXPECT_EQ(Line(new_year),
            "2027-01-01T00:00:01+00:00,1,Müller,Pat,new year,,,,,,km,,,,,2027,"
            "1234.5,,\r\n");
  EXPECT_EQ(Line(goal),
            "2027-01-02T09:30:00+00:00,1,Müller,Pat,weekly goal,,,,,,mi,,,,,,,25,8.5\r\n");

  // The lines are compared, not the entries, because an entry may hold values that its kind
  // doesn't write: the minutes of new_year are lost on the way.
  for (const Entry& e : {km_event, reversal, long_event, new_year, goal}) {
    const auto back = Parse(Line(e));
    ASSERT_TRUE(back) << Line(e);
    EXPECT_EQ(Line(*back), Line(e));
  }
}

TEST(JournalLine, RefusesWhatDoesNotParse) {
  // The time stamp takes 25 characters, so substr(25) resumes at the comma before the record
  // number and substr(27) just after the number itself.
  const std::string good = Line(Event(1, "2026-12-24T18:05:09+01:00", 1, 5));
  EXPECT_TRUE(Parse(good));
  const std::string damaged[] = {
      "",
      good.substr(0, good.size() / 2),                  // cut short
      "2026-13-24T18:05:09+01:00" + good.substr(25),    // no such month
      "2026-12-24T18:05:09+01:00,0" + good.substr(27),  // record 0
      "x" + good,
      good.substr(0, good.size() - 2) + ",extra\r\n",
      "2026-12-24T18:05:09+01:00,1,\"Müller,Pat,event,add,Monday,5,mi,5,mi,0,45,30,,,,,",
  };
  for (const auto& line : damaged) EXPECT_FALSE(Parse(line)) << line;
}

TEST(JournalFile, StartsWithTheHeaderAndAppendsWholeLines) {
  testing::TestBench bench;
  const auto path = bench.File("rwc.jnl");
  std::string error;
  const Entry first = Event(1, "2026-12-21T08:00:00+00:00", 1, 5);
  const Entry second = Event(2, "2026-12-22T08:00:00+00:00", 2, 3);
  ASSERT_TRUE(Append(path, first, error)) << error;
  ASSERT_TRUE(Append(path, second, error)) << error;
  EXPECT_EQ(Slurp(path), std::string(Header()) + "\r\n" + Line(first) + Line(second));

  // A line cut short by a crash is ended before the next one and counted when read.
  {
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << "2026-12-23T08:00:00+00:00,1,Mül";
  }
  const Entry third = Event(1, "2026-12-24T08:00:00+00:00", 4, 7);
  ASSERT_TRUE(Append(path, third, error)) << error;
  const Reading all = ReadAll(path);
  // The fragment alone counts as skipped. The header doesn't, and the third line survives because
  // Append ended the broken line first.
  EXPECT_EQ(all.skipped, 1);
  ASSERT_EQ(all.entries.size(), 3u);
  EXPECT_EQ(Line(all.entries[2]), Line(third));
}

// The error comes after the line has gone into the file, so a false from Append doesn't always
// mean that nothing was written. A caller that simply tried again would add the line twice; the
// message therefore says that it is written.
TEST(JournalFile, AFailedFlushIsReportedAndTheLineIsThereOnce) {
  testing::TestBench bench;
  const auto path = bench.File("rwc.jnl");
  std::string error;
  platform::io::InjectFlushFailures(1, EIO);
  EXPECT_FALSE(Append(path, Event(1, "2026-12-21T08:00:00+00:00", 1, 5), error));
  platform::io::InjectFlushFailures(0, 0);
  EXPECT_NE(error.find("written, but the disk reported an error"), std::string::npos) << error;
  EXPECT_EQ(ReadAll(path).entries.size(), 1u);
}

// Four processes race to start the file and then append 800 lines between them. Each line is over
// 300 bytes long, so that writes falling into each other would show up as skipped lines or mixed
// names.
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
        // _exit leaves out the exit handlers and the stdio buffers inherited from the parent,
        // which belong to the test process.
        if (!Append(path, e, error)) ::_exit(1);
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
    // Writer w uses record w + 1 and the letter 'a' + w, so record 3 must carry 300 times c.
    EXPECT_EQ(e.last_name, std::string(300, static_cast<char>('a' + e.record - 1)));
  }
}

TEST(JournalFile, NewestFirstForOneRecordStopsWhenItHasEnough) {
  testing::TestBench bench;
  const auto path = bench.File("rwc.jnl");
  std::string error;
  // Enough lines to span several of the reader's blocks.
  for (int i = 0; i < 3000; ++i) {
    ASSERT_TRUE(Append(
        path, Event(1 + i % 3, "2026-12-21T08:00:00+00:00", 1, static_cast<float>(i)), error));
  }
  int asked = 0;
  // The callback sees the matches gathered so far after each new one, and true stops the reading.
  // Record 2 has the distances 1, 4 and so on up to 2998, so its newest five run from 2998 down to
  // 2998 - 4 * 3 = 2986. Lines of other records cause no call.
  const Reading some = ReadNewestFirst(path, 2, [&](const std::vector<Entry>& got) {
    ++asked;
    return got.size() == 5;
  });
  ASSERT_EQ(some.entries.size(), 5u);
  EXPECT_EQ(asked, 5);
  EXPECT_EQ(some.entries[0].distance, 2998.0f);
  EXPECT_EQ(some.entries[4].distance, 2986.0f);

  // An empty callback sets no limit. Record 3 has the distances 2, 5 and so on up to 2999, which
  // makes 1000 entries.
  const Reading all = ReadNewestFirst(path, 3, {});
  ASSERT_EQ(all.entries.size(), 1000u);
  EXPECT_EQ(all.entries.front().distance, 2999.0f);
  EXPECT_EQ(all.entries.back().distance, 2.0f);
  EXPECT_EQ(all.skipped, 0);

  // A damaged last line is skipped and counted, reading from the end too.
  {
    std::ofstream out(path, std::ios::app | std::ios::binary);
    out << "2026-12-23T08:00:00";
  }
  EXPECT_EQ(ReadNewestFirst(path, 3, {}).skipped, 1);
  EXPECT_TRUE(ReadNewestFirst(bench.File("none.jnl"), 1, {}).missing);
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

// EventDate, not the day of posting, puts an entry in its week, so the Friday posted on the 24th
// lands in the week of the 14th. The last total is the week of today and the first is 25 weeks
// earlier: 21 December minus 175 days is 29 June.
TEST(WeeklyTotals, SumsEventsAndReversalsPerMondayToSundayWeek) {
  const year_month_day today{year(2026), month(12), day(24)};  // week of Monday 21 December
  std::vector<Entry> entries = {
      Event(1, "2026-12-24T08:00:00+00:00", 1, 5),    // Monday 21: this week
      Event(1, "2026-12-24T08:00:00+00:00", 5, 3),    // Friday 18: last week
      Event(1, "2026-12-21T08:00:00+00:00", 7, 2.5),  // Sunday 20: last week
      Event(1, "2026-12-14T08:00:00+00:00", 1, 4),    // Monday 14: last week
      Event(1, "2026-06-29T08:00:00+00:00", 1, 9),    // Monday 29 June: the oldest week of 26
      Event(1, "2026-06-28T08:00:00+00:00", 7, 100),  // before it: not counted
  };
  // The reversal names the same weekday as its event, so it is taken off in that event's week: 5 -
  // 2 = 3.
  Entry reversal = Event(1, "2026-12-24T09:00:00+00:00", 1, -2);
  reversal.kind = Kind::kReversal;
  entries.push_back(reversal);
  // This copy still has the distance 5 but is a goal; if it were added, this week would come to 8.
  Entry goal = entries[0];
  goal.kind = Kind::kWeeklyGoal;
  entries.push_back(goal);

  const auto totals = WeeklyTotals(entries, today, 26);
  ASSERT_EQ(totals.size(), 26u);
  EXPECT_DOUBLE_EQ(totals[25], 3.0);
  EXPECT_DOUBLE_EQ(totals[24], 9.5);
  EXPECT_DOUBLE_EQ(totals[0], 9.0);
  double sum = 0;
  for (double t : totals) sum += t;
  EXPECT_DOUBLE_EQ(sum, 21.5);
}

}  // namespace
}  // namespace rwc::frame::journal
