// Writing and reading rwc.jnl: CSV lines appended whole, read in file order or from the end.
#include "frame/journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "frame/csv.h"
#include "platform/cp437.h"
#include "platform/file_io.h"

namespace rwc::frame::journal {
namespace {

using std::chrono::days;
using std::chrono::sys_days;
using std::chrono::year_month_day;

// The column order binds three places: Line pushes its fields in this order and Parse reads them
// by index, so a column added, moved or dropped must change in both and in kColumns. Classify
// compares whole lines with this text, so a header worded differently is parsed as an entry and
// counts as damaged.
constexpr std::string_view kHeader =
    "posted,record,last_name,first_name,kind,week,weekday,typed_distance,typed_unit,distance,unit,"
    "hours,minutes,seconds,long_event_date,year,year_distance,goal_distance,goal_rate";
constexpr size_t kColumns = 19;

// Indexed by the numeric value of Kind: Line turns a kind into its word and Parse casts the
// position found back to a Kind, so the order must match the enumerators. The words are stored in
// the journals, so a reworded one makes existing lines unreadable.
constexpr std::array<std::string_view, 4> kKindNames = {"event", "reversal", "new year",
                                                        "weekly goal"};
constexpr std::array<std::string_view, 7> kWeekdays = {
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

std::string_view UnitName(char unit) {
  return unit == 'k' ? "km" : "mi";
}

// The fields of one CSV line; nothing when a quote is out of place.
std::optional<std::vector<std::string>> Fields(std::string_view line) {
  // Walks the line with i at the start of a field on each round. For example a,"b ""c""", gives
  // three fields: a, then b "c", then an empty one, because the comma at the end still opens a
  // field.
  std::vector<std::string> fields;
  fields.reserve(kColumns);
  size_t i = 0;
  for (;;) {
    std::string field;
    if (i < line.size() && line[i] == '"') {
      ++i;
      for (;;) {
        const size_t quote = line.find('"', i);
        if (quote == std::string_view::npos) return std::nullopt;
        field.append(line.substr(i, quote - i));
        // Two quotes in a row stand for one quote of the text, so the search goes on behind both;
        // a single one closes the field.
        if (quote + 1 < line.size() && line[quote + 1] == '"') {
          field += '"';
          i = quote + 2;
          continue;
        }
        i = quote + 1;
        break;
      }
      // Behind a closing quote only a comma or the line's end may follow; anything else means the
      // line is damaged.
      if (i < line.size() && line[i] != ',') return std::nullopt;
    } else {
      const size_t comma = line.find(',', i);
      const size_t end = comma == std::string_view::npos ? line.size() : comma;
      const std::string_view text = line.substr(i, end - i);
      if (text.find('"') != std::string_view::npos) return std::nullopt;
      field.assign(text);
      i = end;
    }
    fields.push_back(std::move(field));
    if (i >= line.size()) return fields;
    ++i;  // the comma
  }
}

// The whole text must be the number: "12x", " 12" and "+12" are refused, as is a value too large
// for T. from_chars ignores the locale, so the decimal point is a point everywhere.
template <typename T>
bool ParseNumber(std::string_view text, T& value) {
  if (text.empty()) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size();
}

template <typename T>
bool ParseOptional(std::string_view text, T& value) {
  if (text.empty()) {
    value = T{};
    return true;
  }
  return ParseNumber(text, value);
}

bool ParseUnit(std::string_view text, char& unit) {
  if (text == "km")
    unit = 'k';
  else if (text == "mi")
    unit = 'm';
  else
    return false;
  return true;
}

// Checks the form and not the calendar: 2024-13-45 yields 2024, 13 and 45, which PostedDate then
// turns down with date.ok().
bool ParseIsoDate(std::string_view text, int& year, int& month, int& day) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  return ParseNumber(text.substr(0, 4), year) && ParseNumber(text.substr(5, 2), month) &&
         ParseNumber(text.substr(8, 2), day);
}

bool OpenRegular(const std::filesystem::path& path, int flags, int& fd, struct stat& info,
                 std::string& error) {
  // O_NONBLOCK keeps the open from waiting on a FIFO before fstat can refuse it. The mode 0666
  // counts only when O_CREAT creates the file, less the umask. On success the caller owns fd and
  // must close it.
  fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    error = "not a regular file";
    ::close(fd);
    fd = -1;
    return false;
  }
  return true;
}

// Strips the line end and, for a line that is not the header, parses it.
enum class LineKind { kNothing, kEntry, kDamaged };
// The line end goes first because kHeader is compared without one. entry holds a value only when
// the result is kEntry.
LineKind Classify(std::string_view line, std::optional<Entry>& entry) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // A second header or an empty line comes from programs starting the file or ending a cut line
  // at the same moment: nothing is lost there.
  if (line == kHeader || line.empty()) return LineKind::kNothing;
  entry = Parse(line);
  return entry ? LineKind::kEntry : LineKind::kDamaged;
}

// A line whose record field names another record than record: the reader of one participant
// passes it by without parsing the rest, which keeps a long journal of many participants quick.
bool OtherRecord(std::string_view line, int record) {
  // Any doubt answers false, so that the full Parse decides: a quoted first field may contain
  // commas, and a quoted record number does not read as a number. A line passed by here is not
  // checked further, so damage in another record's line does not reach the skipped count.
  const size_t first = line.find(',');
  if (first == std::string_view::npos || line.front() == '"') return false;
  const size_t second = line.find(',', first + 1);
  if (second == std::string_view::npos) return false;
  int value = 0;
  const char* begin = line.data() + first + 1;
  const char* end = line.data() + second;
  const auto result = std::from_chars(begin, end, value);
  return result.ec == std::errc() && result.ptr == end && begin != end && value != record;
}

// Where the line before the buffer's last one ends: the last line end but the buffer's own final
// one; npos when there is none.
size_t LastLineEnd(const std::string& buffer) {
  // The buffer is expected to end with a line end, which the search leaves out. In "a\r\nb\r\n" it
  // looks at the first five bytes and finds index 2, so the last line starts at 3.
  if (buffer.size() < 2) return std::string::npos;
  const void* found = ::memrchr(buffer.data(), '\n', buffer.size() - 1);
  return found == nullptr ? std::string::npos
                          : static_cast<size_t>(static_cast<const char*>(found) - buffer.data());
}

}  // namespace

std::string_view Header() {
  return kHeader;
}

// Each kind writes all the columns and leaves those of the other kinds empty, so the number of
// commas stays the same and Parse can count on it.
std::string Line(const Entry& e) {
  const bool event = e.kind == Kind::kEvent || e.kind == Kind::kReversal;
  std::vector<std::string> f;
  f.push_back(e.posted);
  f.push_back(std::to_string(e.record));
  f.push_back(e.last_name);
  f.push_back(e.first_name);
  f.emplace_back(kKindNames[static_cast<size_t>(e.kind)]);
  f.push_back(event ? (e.begin_week ? "begin" : "add") : "");
  // A weekday outside 1 to 7 gives an empty cell instead of an index outside kWeekdays; Parse
  // accepts no event without a weekday name.
  f.push_back(event && e.weekday >= 1 && e.weekday <= 7
                  ? std::string(kWeekdays[static_cast<size_t>(e.weekday - 1)])
                  : "");
  f.push_back(event ? csv::Number(e.typed_distance) : "");
  f.push_back(event ? std::string(UnitName(e.typed_unit)) : "");
  f.push_back(event ? csv::Number(e.distance) : "");
  f.emplace_back(UnitName(e.unit));
  f.push_back(event ? std::to_string(e.hours) : "");
  f.push_back(event ? std::to_string(e.minutes) : "");
  f.push_back(event ? std::to_string(e.seconds) : "");
  // A long_month of 0 means that the event carries no such date.
  f.push_back(event && e.long_month != 0 ? csv::IsoDate(e.long_year, e.long_month, e.long_day)
                                         : "");
  f.push_back(e.kind == Kind::kNewYear ? std::to_string(e.year) : "");
  f.push_back(e.kind == Kind::kNewYear ? csv::Number(e.year_distance) : "");
  f.push_back(e.kind == Kind::kWeeklyGoal ? csv::Number(e.goal_distance) : "");
  f.push_back(e.kind == Kind::kWeeklyGoal ? csv::Number(e.goal_rate) : "");
  std::string line;
  for (size_t i = 0; i < f.size(); ++i) {
    if (i) line += ',';
    line += csv::Field(f[i]);
  }
  return line + "\r\n";
}

// The result is a complete entry or nothing. Only the columns of the line's own kind are examined;
// what stands in the others is ignored.
std::optional<Entry> Parse(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // Most lines quote nothing: their fields are read where they stand, which keeps reading a long
  // journal quick; a line with quotes is unquoted into fields of its own first.
  std::array<std::string_view, kColumns> f;
  // Declared out here because the views in f point into its strings and must stay valid until the
  // entry is filled.
  std::optional<std::vector<std::string>> unquoted;
  // One pass over the line, cutting it at each comma, as long as it quotes nothing.
  size_t n = 0;
  size_t start = 0;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"') {
      quoted = true;
      break;
    }
    if (line[i] != ',') continue;
    // With 18 commas already cut, the rest of the line is the last field, so a nineteenth comma
    // means too many fields; the check also keeps n inside f.
    if (n + 1 == kColumns) return std::nullopt;
    f[n++] = line.substr(start, i - start);
    start = i + 1;
  }
  if (!quoted) {
    if (n + 1 != kColumns) return std::nullopt;
    f[n] = line.substr(start);
  } else {
    // Fields starts again from the beginning of the line, and its results replace the views
    // already set in f.
    unquoted = Fields(line);
    if (!unquoted || unquoted->size() != kColumns) return std::nullopt;
    for (size_t i = 0; i < kColumns; ++i) f[i] = (*unquoted)[i];
  }
  Entry e;
  if (!PostedDate(f[0])) return std::nullopt;
  e.posted = std::string(f[0]);
  if (!ParseNumber(f[1], e.record) || e.record < 1) return std::nullopt;
  e.last_name = std::string(f[2]);
  e.first_name = std::string(f[3]);
  size_t kind = 0;
  while (kind < kKindNames.size() && kKindNames[kind] != f[4]) ++kind;
  if (kind == kKindNames.size()) return std::nullopt;
  e.kind = static_cast<Kind>(kind);
  if (!ParseUnit(f[10], e.unit)) return std::nullopt;
  switch (e.kind) {
    case Kind::kEvent:
    case Kind::kReversal: {
      if (f[5] != "add" && f[5] != "begin") return std::nullopt;
      e.begin_week = f[5] == "begin";
      size_t day = 0;
      while (day < kWeekdays.size() && kWeekdays[day] != f[6]) ++day;
      if (day == kWeekdays.size()) return std::nullopt;
      e.weekday = static_cast<int>(day) + 1;
      if (!ParseNumber(f[7], e.typed_distance) || !ParseUnit(f[8], e.typed_unit) ||
          !ParseNumber(f[9], e.distance) || !ParseNumber(f[11], e.hours) ||
          !ParseNumber(f[12], e.minutes) || !ParseNumber(f[13], e.seconds)) {
        return std::nullopt;
      }
      if (!f[14].empty()) {
        int y = 0, m = 0, d = 0;
        if (!ParseIsoDate(f[14], y, m, d)) return std::nullopt;
        // ParseIsoDate takes the year from four characters and month and day from two each, so the
        // narrowing cannot overflow.
        e.long_year = static_cast<int16_t>(y);
        e.long_month = static_cast<int16_t>(m);
        e.long_day = static_cast<int16_t>(d);
      }
      break;
    }
    case Kind::kNewYear:
      if (!ParseNumber(f[15], e.year) || !ParseNumber(f[16], e.year_distance)) return std::nullopt;
      break;
    case Kind::kWeeklyGoal:
      if (!ParseNumber(f[17], e.goal_distance) || !ParseNumber(f[18], e.goal_rate)) {
        return std::nullopt;
      }
      break;
  }
  return e;
}

// Local time with its offset, such as 2024-05-01T18:30:05+02:00. PostedDate relies on this layout:
// the date in the first ten characters, then the T.
std::string LocalTimestamp(std::chrono::system_clock::time_point when) {
  const std::time_t t = std::chrono::system_clock::to_time_t(when);
  std::tm local{};
  ::localtime_r(&t, &local);
  std::array<char, 40> text{};
  std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S%z", &local);
  std::string out = text.data();
  // strftime gives +0100; ISO 8601's extended form, which goes with the dashes, is +01:00.
  if (out.size() == 24) out.insert(22, ":");
  return out;
}

// Fills what the kinds have in common, stamped with the present moment; the fields of the
// particular kind are left for the caller to set.
Entry For(int record_number, const ParticipantRecord& record, Kind kind) {
  Entry e;
  e.posted = LocalTimestamp(std::chrono::system_clock::now());
  e.record = record_number;
  e.last_name = csv::Name(std::string_view(record.LastName.data(), record.LastName.size()));
  e.first_name = csv::Name(std::string_view(record.FirstName.data(), record.FirstName.size()));
  e.kind = kind;
  e.unit = InKilometres(record.UnitsCode) ? 'k' : 'm';
  return e;
}

// True means written and flushed. False does not prove that the line is absent: after a failed
// flush it is already in the file, and appending it again would enter it twice.
bool Append(const std::filesystem::path& path, const Entry& entry, std::string& error) {
  int fd = -1;
  struct stat info {};
  // O_APPEND puts the write at the end as it is at that moment, even if another program has added
  // a line since. Reading is needed too, for the look at the last byte, and O_NOFOLLOW refuses a
  // symlink in the journal's place.
  if (!OpenRegular(path, O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW, fd, info, error)) return false;
  std::string text;
  const off_t size = ::lseek(fd, 0, SEEK_END);
  if (size == 0) {
    text = std::string(kHeader) + "\r\n";
  } else {
    // A line cut short by a crash is ended first, so that this one stands on its own.
    char last = '\n';
    if (size > 0 && ::pread(fd, &last, 1, size - 1) == 1 && last != '\n') text = "\r\n";
  }
  text += Line(entry);
  ssize_t written;
  // Header or line end and the entry go out in one write, so that another program's line does not
  // land between them. Only an interrupted call that wrote nothing is repeated; a partial write is
  // reported, and the cut line it leaves is ended by the next Append.
  do {
    written = ::write(fd, text.data(), text.size());
  } while (written < 0 && errno == EINTR);
  bool ok = written == static_cast<ssize_t>(text.size());
  if (!ok) {
    error = written < 0 ? std::strerror(errno) : "the disk is full";
  } else if (!platform::io::FlushData(fd)) {
    error = std::string("written, but the disk reported an error: ") + std::strerror(errno);
    ok = false;
  }
  ::close(fd);
  return ok;
}

void PassMissed(platform::Launcher& launcher, bool missed) {
  launcher.HandOn(kMissedSetting, missed ? std::optional<std::string>("y") : std::nullopt);
}

// The mark is read before it is replaced by nothing, so that it is not handed on again to a
// program started later.
bool TakeMissed(platform::Launcher& launcher) {
  const bool missed = launcher.Inherited(kMissedSetting) == std::optional<std::string>("y");
  launcher.HandOn(kMissedSetting, std::nullopt);
  return missed;
}

Reading ReadAll(const std::filesystem::path& path) {
  Reading reading;
  int fd = -1;
  struct stat info {};
  if (!OpenRegular(path, O_RDONLY, fd, info, reading.error)) {
    // A journal that does not exist yet is no error: missing is set and the text cleared, while
    // other failures keep theirs.
    reading.missing = errno == ENOENT;
    if (reading.missing) reading.error.clear();
    return reading;
  }
  std::string text(static_cast<size_t>(info.st_size), '\0');
  size_t got = 0;
  while (got < text.size()) {
    const ssize_t r = ::pread(fd, text.data() + got, text.size() - got, static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<size_t>(r);
  }
  ::close(fd);
  // If the file became shorter after fstat, the unread tail is still NUL bytes and must not be
  // taken for a line.
  text.resize(got);
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      ++reading.skipped;  // the last line was cut short
      break;
    }
    std::optional<Entry> entry;
    switch (Classify(std::string_view(text).substr(start, end + 1 - start), entry)) {
      case LineKind::kNothing:
        break;
      case LineKind::kEntry:
        reading.entries.push_back(std::move(*entry));
        break;
      case LineKind::kDamaged:
        ++reading.skipped;
        break;
    }
    start = end + 1;
  }
  return reading;
}

// enough sees the entries gathered so far, newest first, after each one added; an empty function
// reads back to the start of the file.
Reading ReadNewestFirst(const std::filesystem::path& path, int record,
                        const std::function<bool(const std::vector<Entry>&)>& enough) {
  // Collected apart from reading, which is still being initialised while the lambda runs.
  std::vector<Entry> entries;
  Reading reading = VisitNewestFirst(path, record, [&](Entry&& entry) {
    entries.push_back(std::move(entry));
    return enough && enough(entries);
  });
  reading.entries = std::move(entries);
  return reading;
}

// Reads blocks backwards from the end and splits off lines from the back, so recent entries come
// without reading the whole file. Entries go to take, which must be callable and ends the visit by
// returning true; reading.entries stays empty, and skipped covers only the part visited.
Reading VisitNewestFirst(const std::filesystem::path& path, int record,
                         const std::function<bool(Entry&&)>& take) {
  Reading reading;
  int fd = -1;
  struct stat info {};
  if (!OpenRegular(path, O_RDONLY, fd, info, reading.error)) {
    reading.missing = errno == ENOENT;
    if (reading.missing) reading.error.clear();
    return reading;
  }
  constexpr off_t kBlock = 64 * 1024;
  // The size at opening is the limit, so later lines are not seen. A file of 150000 bytes is read
  // from 84464, then from 18928, then from 0.
  off_t pos = info.st_size;
  std::string buffer;  // the bytes from pos on that are not split into lines yet
  bool at_end = true;  // buffer still holds the file's last bytes
  while (pos > 0 || !buffer.empty()) {
    if (pos > 0) {
      const off_t n = pos < kBlock ? pos : kBlock;
      std::string block(static_cast<size_t>(n), '\0');
      ssize_t r;
      do {
        r = ::pread(fd, block.data(), block.size(), pos - n);
      } while (r < 0 && errno == EINTR);
      // Entries already given to take stay given, so a caller can have both entries and an error.
      if (r != static_cast<ssize_t>(n)) {
        reading.error = r < 0 ? std::strerror(errno) : "the file changed while it was read";
        break;
      }
      pos -= n;
      // The block goes in front of what is left, which completes a line whose start lay before the
      // previous block.
      buffer.insert(0, block);
    }
    if (at_end) {
      const size_t last = buffer.rfind('\n');
      if (last == std::string::npos) {
        // No line end so far: the cut last line is longer than what has been read, so another
        // block is needed.
        if (pos > 0) continue;
        ++reading.skipped;
        break;
      }
      if (last + 1 < buffer.size()) ++reading.skipped;  // the last line was cut short
      // From here on the buffer is empty or ends with a line end, as LastLineEnd expects; each
      // later resize to the start of a line keeps it so.
      buffer.resize(last + 1);
      at_end = false;
    }
    bool done = false;
    while (!buffer.empty()) {
      const size_t before = LastLineEnd(buffer);
      if (before == std::string::npos && pos > 0) break;  // its start lies further back
      const size_t start = before == std::string::npos ? 0 : before + 1;
      if (OtherRecord(std::string_view(buffer).substr(start), record)) {
        buffer.resize(start);
        continue;
      }
      std::optional<Entry> entry;
      const LineKind kind = Classify(std::string_view(buffer).substr(start), entry);
      // The entry owns copies of its texts, so its line can be dropped before the entry is used.
      buffer.resize(start);
      if (kind == LineKind::kDamaged) ++reading.skipped;
      // The record is compared again because OtherRecord lets doubtful lines through.
      if (kind != LineKind::kEntry || entry->record != record) continue;
      if (take(std::move(*entry))) {
        // A flag instead of a return, so that both loops end and the file is still closed.
        done = true;
        break;
      }
    }
    if (done) break;
  }
  ::close(fd);
  return reading;
}

std::optional<year_month_day> PostedDate(std::string_view posted) {
  int y = 0, m = 0, d = 0;
  // 19 characters reach to the seconds, but of the time only the T is checked. The date is the
  // local one as written; the offset plays no part.
  if (posted.size() < 19 || posted[10] != 'T' || !ParseIsoDate(posted.substr(0, 10), y, m, d)) {
    return std::nullopt;
  }
  const year_month_day date{std::chrono::year(y), std::chrono::month(static_cast<unsigned>(m)),
                            std::chrono::day(static_cast<unsigned>(d))};
  if (!date.ok()) return std::nullopt;
  return date;
}

year_month_day EventDate(const Entry& entry) {
  const auto posted = PostedDate(entry.posted);
  // An entry from Parse has passed this check already; the empty date is for entries filled in
  // some other way.
  if (!posted) return year_month_day{};
  return EventDate(*posted, entry.weekday);
}

// The latest such weekday on or before the posting day. Posted on Wednesday 2024-05-01 for Friday,
// 3 - 5 is -2, which becomes 5 days back: 2024-04-26. The + 7 is needed because % keeps the minus
// sign.
year_month_day EventDate(year_month_day posted, int weekday) {
  const sys_days day{posted};
  const int posted_weekday = static_cast<int>(std::chrono::weekday(day).iso_encoding());
  const int back = ((posted_weekday - weekday) % 7 + 7) % 7;
  return year_month_day{day - days(back)};
}

// One total a week, Monday to Sunday, oldest first, with today's week last; weeks of 0 or less
// gives an empty list. Neither record nor unit is looked at, so the entries should belong to one
// participant and share one unit.
std::vector<double> WeeklyTotals(const std::vector<Entry>& entries, year_month_day today,
                                 int weeks) {
  std::vector<double> totals(static_cast<size_t>(weeks > 0 ? weeks : 0), 0.0);
  if (totals.empty()) return totals;
  const sys_days now{today};
  const auto this_monday =
      now - days(static_cast<int>(std::chrono::weekday(now).iso_encoding()) - 1);
  const auto first_monday = this_monday - days(7 * (weeks - 1));
  for (const Entry& e : entries) {
    if (e.kind != Kind::kEvent && e.kind != Kind::kReversal) continue;
    const sys_days day{EventDate(e)};
    // Must come before the index is worked out: a day before first_monday would give a wrong or
    // negative position.
    if (day < first_monday || day >= this_monday + days(7)) continue;
    // With today 2024-05-01 and 4 weeks, first_monday is 2024-04-08; an event of 2024-04-26 lies
    // 18 days later, and 18 / 7 = 2 selects the third total. A reversal is added like an event, so
    // it lowers the total only through a negative distance.
    totals[static_cast<size_t>((day - first_monday).count() / 7)] +=
        static_cast<double>(e.distance);
  }
  return totals;
}

}  // namespace rwc::frame::journal
