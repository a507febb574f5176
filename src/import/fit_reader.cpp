// The FIT reader: a streaming decoder of the binary protocol that watches and bike computers write,
// keeping from it only what an activity's summary needs, with the header and file check sums
// checked on the way.
#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "import/fit_sports.h"
#include "import/reader.h"

namespace rwc::import {
namespace {

// The check sum of the protocol: CRC-16 with the reflected polynomial 0xA001, starting at zero,
// taken eight bytes at a time (table k holds a byte's effect followed by k zero bytes).
constexpr std::array<std::array<std::uint16_t, 256>, 8> MakeCrcTables() {
  std::array<std::array<std::uint16_t, 256>, 8> tables{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned crc = i;
    // One turn of the loop per bit, lowest first: a set bit shifts out and folds the polynomial
    // in. Byte 1 becomes 0xA001, then 0xF001, and after all eight turns 0xC0C1, which is
    // tables[0][1].
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1u) != 0 ? (crc >> 1) ^ 0xA001u : crc >> 1;
    tables[0][i] = static_cast<std::uint16_t>(crc);
  }
  // Each further table runs the previous table's value through one more zero byte, so table k can
  // only be filled once table k - 1 is complete.
  for (std::size_t k = 1; k < 8; ++k) {
    for (unsigned i = 0; i < 256; ++i) {
      const unsigned prev = tables[k - 1][i];
      tables[k][i] = static_cast<std::uint16_t>((prev >> 8) ^ tables[0][prev & 0xFFu]);
    }
  }
  return tables;
}
// Worked out at compile time, so the tables need no set-up call before the first check sum.
constexpr auto kCrcTables = MakeCrcTables();

// Takes the sum so far and returns it with n more bytes added. Splitting the bytes over several
// calls gives the same result as one call, which is what lets Process add them in runs.
std::uint16_t Crc(std::uint16_t crc, const std::uint8_t* p, std::size_t n) {
  const auto& t = kCrcTables;
  for (; n >= 8; n -= 8, p += 8) {
    // The sum so far is only 16 bits wide, so it mixes with the first two bytes alone. The first
    // byte has seven others after it in the block and so uses table 7; the last has none and uses
    // table 0.
    const unsigned x = crc ^ (p[0] | unsigned{p[1]} << 8);
    crc = static_cast<std::uint16_t>(t[7][x & 0xFFu] ^ t[6][x >> 8] ^ t[5][p[2]] ^ t[4][p[3]] ^
                                     t[3][p[4]] ^ t[2][p[5]] ^ t[1][p[6]] ^ t[0][p[7]]);
  }
  // The up to seven bytes left over go one at a time, with table 0 alone.
  for (; n > 0; --n, ++p) crc = static_cast<std::uint16_t>((crc >> 8) ^ t[0][(crc ^ *p) & 0xFFu]);
  return crc;
}

// FIT times count seconds from 1989-12-31T00:00:00Z; values below 0x10000000 count from the
// device's power-on instead and say nothing about the day.
constexpr std::int64_t kFitEpoch = 631065600;
constexpr std::uint32_t kFirstAbsoluteTime = 0x10000000;

// Global message numbers and field numbers of the messages read.
constexpr std::uint16_t kFileIdMessage = 0;
constexpr std::uint16_t kSportMessage = 12;
constexpr std::uint16_t kSessionMessage = 18;
constexpr std::uint16_t kLapMessage = 19;
constexpr std::uint16_t kRecordMessage = 20;
constexpr std::uint16_t kEventMessage = 21;
constexpr std::uint16_t kActivityMessage = 34;
constexpr std::uint8_t kTimestampField = 253;
constexpr std::uint8_t kActivityFileType = 4;

// The shortest header that still reaches past the ".FIT" mark, which fills bytes 8 to 11.
constexpr std::size_t kHeaderAtLeast = 12;
constexpr std::size_t kDefinitionFixed = 6;  // record header, reserved, byte order, number, count

// A field the reader keeps: where it sits in its message and how it is encoded.
struct Field {
  std::uint8_t number = 0;
  std::uint8_t size = 0;
  std::uint8_t base = 0;
  // Counted from the byte after the record header, so a reader of the message has to add one.
  std::uint16_t offset = 0;
};

// The layout of the data messages of one local type. A data message carries no layout of its own,
// so it can't even be measured without this.
struct Definition {
  bool defined = false;
  bool big_endian = false;
  std::uint16_t global = 0;
  std::uint32_t size = 0;  // the data message's bytes after its header, developer fields included
  std::uint8_t count = 0;
  std::array<Field, 8> fields{};  // only the fields read; the others are stepped over
};

// Chooses the fields Define keeps. No message has more than seven wanted here, timestamp included,
// so the eight places in Definition and Values hold one of each; wanting more means enlarging both
// arrays.
bool Wanted(std::uint16_t global, std::uint8_t field) {
  if (field == kTimestampField) return true;
  switch (global) {
    case kFileIdMessage:
      return field == 0 || field == 3 || field == 4;
    case kSportMessage:
      return field == 0 || field == 1;
    case kSessionMessage:
      return field == 2 || (field >= 5 && field <= 9);
    case kLapMessage:
      return field == 2 || (field >= 7 && field <= 9) || field == 25 || field == 39;
    case kRecordMessage:
      return field == 5 || field == 8;
    case kEventMessage:
      return field == 0 || field == 1;
    case kActivityMessage:
      return field == 5;
    default:
      return false;
  }
}

// The values of one data message's kept fields, invalid ones left out.
struct Values {
  std::array<std::pair<std::uint8_t, std::uint32_t>, 8> items{};
  std::size_t count = 0;
  // Gives nothing both for a field the message lacks and for one whose value was invalid. If a
  // number occurs twice, the first one counts.
  std::optional<std::uint32_t> Get(std::uint8_t number) const {
    for (std::size_t i = 0; i < count; ++i) {
      if (items[i].first == number) return items[i].second;
    }
    return std::nullopt;
  }
};

// Gives the raw bits as an unsigned number, or nothing where the field's base type marks them
// invalid or the size is not one it handles. The caller must have all f.size bytes at p.
std::optional<std::uint32_t> ReadValue(const std::uint8_t* p, const Field& f, bool big_endian) {
  if (f.size == 3) {  // record's compressed speed and distance, a byte array
    return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
  }
  if (f.size != 1 && f.size != 2 && f.size != 4) return std::nullopt;
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < f.size; ++i) {
    // Takes the most significant byte first in either order: little-endian bytes 34 12 are read
    // from the back and give 0x1234.
    const std::uint8_t byte = big_endian ? p[i] : p[f.size - 1 - i];
    v = v << 8 | byte;
  }
  // Four bytes need their own case because shifting a 32-bit one by 32 is undefined. For two bytes
  // this is 0xFFFF, and the signed mark below becomes 0x7FFF.
  const std::uint32_t all_ones = f.size == 4 ? 0xFFFFFFFFu : (1u << (8 * f.size)) - 1;
  // The low five bits are the type's number; the bits above are flags. Base 0x83 is thus type 3, a
  // signed 16-bit number.
  switch (f.base & 0x1Fu) {
    case 1:
    case 3:
    case 5:  // signed: the largest positive value is the invalid one
      if (v == all_ones >> 1) return std::nullopt;
      break;
    case 10:
    case 11:
    case 12:  // the "z" types: zero is invalid
      if (v == 0) return std::nullopt;
      break;
    default:
      if (v == all_ones) return std::nullopt;
  }
  return v;
}

std::optional<std::chrono::sys_seconds> Absolute(std::optional<std::uint32_t> fit_time) {
  // The limit lies about eight and a half years after the FIT epoch, in July 1998, so a counter
  // running since power-on stays below it for that long. The sum is made in 64 bits and cannot
  // wrap.
  if (!fit_time || *fit_time < kFirstAbsoluteTime) return std::nullopt;
  return std::chrono::sys_seconds(std::chrono::seconds(kFitEpoch + *fit_time));
}

// Totals as a session or a lap gives them; times in seconds, distance in metres.
struct Totals {
  std::optional<std::uint32_t> start_raw;  // as the file writes it, perhaps since power-on
  std::optional<std::uint32_t> end_raw;
  std::optional<std::chrono::sys_seconds> start;
  std::optional<std::chrono::sys_seconds> end;  // the message's timestamp
  std::optional<double> elapsed;
  std::optional<double> timer;
  std::optional<double> distance;
  std::optional<std::uint32_t> sport;
  std::optional<std::uint32_t> sub_sport;
};

// Sessions and laps share the numbers of start, elapsed time, timer time and distance, but not
// those of the sports, so the caller passes these two.
Totals TotalsOf(const Values& v, std::uint8_t sport_field, std::uint8_t sub_sport_field) {
  Totals t;
  t.start_raw = v.Get(2);
  t.end_raw = v.Get(kTimestampField);
  t.start = Absolute(v.Get(2));
  t.end = Absolute(v.Get(kTimestampField));
  // The file counts thousandths of a second and hundredths of a metre: 3600500 is 3600.5 s, and a
  // distance of 1000000 is 10000 m.
  if (auto x = v.Get(7)) t.elapsed = *x / 1000.0;
  if (auto x = v.Get(8)) t.timer = *x / 1000.0;
  if (auto x = v.Get(9)) t.distance = *x / 100.0;
  t.sport = v.Get(sport_field);
  t.sub_sport = v.Get(sub_sport_field);
  return t;
}

// One FIT file of a chain: its identity and what it says about the activity.
struct ChainedFile {
  std::optional<std::uint32_t> type;
  std::optional<std::uint32_t> serial;
  std::optional<std::chrono::sys_seconds> created;
  std::optional<std::chrono::seconds> utc_offset;
  // Local time minus the device's time since power-on, for a device without UTC.
  std::optional<std::int64_t> system_to_local;
  // Copied into a session as the session arrives, but into laps and records only when the chained
  // file ends.
  std::optional<std::uint32_t> sport;  // from the sport message, for messages that leave it out
  std::optional<std::uint32_t> sub_sport;
  std::vector<Totals> sessions;
  // The laps' sums, where the file has no session.
  std::size_t laps = 0;
  // Starts as a copy of the first lap; later laps add their times and distance and fill in a
  // missing sport.
  Totals lap_sum;
  // The records, where it has no lap either.
  std::size_t records = 0;
  std::optional<std::uint32_t> first_record_time;
  // Means something only once first_record_time is set, and is then never smaller than it.
  std::uint32_t last_record_time = 0;
  std::optional<double> record_distance;
  std::optional<std::uint32_t> packed_distance;  // the last 12-bit compressed distance, 1/16 m
  double packed_total = 0;
  // The timer's starts and stops, for the moving time of records.
  bool timer_events = false;
  // Set while the timer runs, empty while it is stopped.
  std::optional<std::uint32_t> timer_since;
  double timer_total = 0;
};

// Bytes go in through Feed in pieces of any size, and Finish, called once after the last piece,
// gives the result. Process splits the bytes into units and moves phase_ from header to records to
// check sum and back, as files may be chained. Use gathers each file into current_, and
// EndChainedFile turns that into activities once its check sum has matched.
class FitReader : public Reader {
 public:
  explicit FitReader(std::string file_name) : file_name_(std::move(file_name)) {}

  bool Feed(std::span<const std::uint8_t> bytes) override {
    if (refusal_) return false;
    // With nothing waiting, the units are decoded straight from the caller's bytes and only the
    // unfinished tail is copied. Otherwise the new bytes must join the old tail first, since a
    // unit may span both.
    if (carry_.empty()) {
      const std::size_t used = Process(bytes.data(), bytes.size());
      carry_.assign(bytes.begin() + static_cast<std::ptrdiff_t>(used), bytes.end());
    } else {
      carry_.insert(carry_.end(), bytes.begin(), bytes.end());
      const std::size_t used = Process(carry_.data(), carry_.size());
      carry_.erase(carry_.begin(), carry_.begin() + static_cast<std::ptrdiff_t>(used));
    }
    if (refusal_) carry_.clear();
    return !refusal_;
  }

  FileResult Finish() override {
    FileResult result;
    if (!refusal_) {
      // Finish is only content between files. No file yet and nothing waiting means no bytes came
      // at all; a started file or a waiting tail means the end is missing.
      if (chained_files_ == 0 && carry_.empty() && phase_ == Phase::kHeader) {
        Refuse(RefusalKind::kDamaged, "is damaged: it is empty");
      } else if (phase_ != Phase::kHeader || !carry_.empty()) {
        Refuse(RefusalKind::kCut, phase_ == Phase::kCrc ? "is cut short: its check sum is missing"
                                                        : "is cut short: it ends inside a message");
      }
    }
    // One refusal holds for the whole input: activities from earlier chained files are then not
    // returned either.
    if (refusal_) {
      result.refusals.push_back(*refusal_);
      return result;
    }
    result.activities = std::move(activities_);
    // A chained file of another kind does no harm beside an activity; its refusal is reported only
    // when no activity was found at all.
    if (result.activities.empty()) {
      result.refusals.push_back(not_activity_ ? *not_activity_
                                              : Refusal{file_name_, RefusalKind::kNotActivity,
                                                        "is not an activity: it holds none"});
    }
    return result;
  }

 private:
  enum class Phase { kHeader, kRecords, kCrc };

  void Refuse(RefusalKind kind, std::string reason) {
    // The first reason stands, so a later one that follows from it cannot hide it.
    if (!refusal_) refusal_ = Refusal{file_name_, kind, std::move(reason)};
  }

  // Decodes every whole unit (a file header, a message, a check sum) at the start of p and
  // returns how many bytes they took; what is left waits for more bytes. The messages' bytes are
  // added to the check sum in runs, from pending on.
  std::size_t Process(const std::uint8_t* p, std::size_t n) {
    std::size_t at = 0;
    std::size_t pending = 0;
    while (!refusal_) {
      const std::uint8_t* u = p + at;
      const std::size_t left = n - at;
      if (phase_ == Phase::kHeader) {
        if (left < 1) break;
        const std::size_t size = u[0];
        // Tested on the first byte alone, so that input of another kind is refused at once instead
        // of waiting for a whole header.
        if (size < kHeaderAtLeast) {
          Refuse(RefusalKind::kDamaged, chained_files_ == 0
                                            ? "is damaged: it is not a FIT file"
                                            : "is damaged: a FIT header in it is broken");
          break;
        }
        if (left < size) break;
        if (!StartChainedFile(u, size)) break;
        // The closing check sum covers the header too, so the sum starts with it and the run of
        // messages begins right after.
        crc_ = Crc(0, u, size);
        at += size;
        pending = at;
      } else if (phase_ == Phase::kRecords) {
        if (remaining_ == 0) {
          phase_ = Phase::kCrc;
          continue;
        }
        const std::size_t unit = UnitSize(u, left);
        if (unit == 0 || refusal_) break;
        // Comes before the wait for more bytes: a message too long for the data is refused without
        // gathering it, and the subtraction below cannot go under zero.
        if (unit > remaining_) {
          Refuse(RefusalKind::kDamaged, "is damaged: a message runs past the end of its data");
          break;
        }
        if (left < unit) break;
        Message(u);
        remaining_ -= static_cast<std::uint32_t>(unit);
        at += unit;
      } else {
        if (left < 2) break;
        crc_ = Crc(crc_, p + pending, at - pending);
        // Adding a matching check sum, low byte first, to the sum of what it covers brings the sum
        // to zero, so the stated value need not be put together.
        if (Crc(crc_, u, 2) != 0) {
          Refuse(RefusalKind::kDamaged, "is damaged: its check sum does not match");
          break;
        }
        at += 2;
        pending = at;
        EndChainedFile();
        phase_ = Phase::kHeader;
      }
    }
    // The next call gets another buffer and starts its run at zero, so what was decoded here is
    // added now. Bytes of an unfinished unit are left out, as they come round again.
    if (!refusal_ && phase_ != Phase::kHeader) crc_ = Crc(crc_, p + pending, at - pending);
    return at;
  }

  bool StartChainedFile(const std::uint8_t* h, std::size_t size) {
    if (std::memcmp(h + 8, ".FIT", 4) != 0) {
      Refuse(RefusalKind::kDamaged, chained_files_ == 0
                                        ? "is damaged: it is not a FIT file"
                                        : "is damaged: a FIT header in it is broken");
      return false;
    }
    if (size >= 14) {
      const std::uint16_t stated = static_cast<std::uint16_t>(h[12] | h[13] << 8);
      // A header of 14 bytes or more has a sum of its own over its first 12; zero there means that
      // none was given.
      if (stated != 0 && stated != Crc(0, h, 12)) {
        Refuse(RefusalKind::kDamaged, "is damaged: its header's check sum does not match");
        return false;
      }
    }
    remaining_ = std::uint32_t{h[4]} | std::uint32_t{h[5]} << 8 | std::uint32_t{h[6]} << 16 |
                 std::uint32_t{h[7]} << 24;
    // Nothing carries over between chained files: totals, definitions and the base of compressed
    // times start afresh, and a message must be defined again before it is used.
    current_ = ChainedFile{};
    for (auto& d : definitions_) d.defined = false;
    last_timestamp_ = 0;
    phase_ = Phase::kRecords;
    return true;
  }

  // The size of the message at u, 0 when more bytes are needed to tell it.
  std::size_t UnitSize(const std::uint8_t* u, std::size_t left) {
    if (left < 1) return 0;
    const std::uint8_t header = u[0];
    if ((header & 0x80u) == 0 && (header & 0x40u) != 0) {
      if (left < kDefinitionFixed) return 0;
      // Three bytes describe each field: five fields make 6 + 15 = 21 bytes. With the developer
      // flag, byte 21 holds a second count, and a count of two there gives 21 + 1 + 6 = 28.
      std::size_t size = kDefinitionFixed + 3u * u[5];
      if ((header & 0x20u) != 0) {
        if (left < size + 1) return 0;
        size += 1 + 3u * u[size];
      }
      return size;
    }
    const Definition& d = definitions_[LocalOf(header)];
    if (!d.defined) {
      Refuse(RefusalKind::kDamaged, "is damaged: a message comes before its definition");
      return 0;
    }
    return 1 + d.size;
  }

  static std::size_t LocalOf(std::uint8_t header) {
    // A compressed header has only two bits for the local type, as the low five hold time, so it
    // reaches just the first four definitions.
    return (header & 0x80u) != 0 ? (header >> 5) & 0x3u : header & 0x0Fu;
  }

  // Needs the whole message at u, as measured by UnitSize; nothing here checks for the end of the
  // bytes.
  void Message(const std::uint8_t* u) {
    const std::uint8_t header = u[0];
    if ((header & 0x80u) == 0 && (header & 0x40u) != 0) {
      Define(u);
      return;
    }
    const Definition& d = definitions_[LocalOf(header)];
    Values v;
    for (std::size_t i = 0; i < d.count; ++i) {
      if (auto x = ReadValue(u + 1 + d.fields[i].offset, d.fields[i], d.big_endian)) {
        v.items[v.count++] = {d.fields[i].number, *x};
      }
    }
    if ((header & 0x80u) != 0) {
      // A compressed header carries the low five bits of the time since the last full timestamp.
      const std::uint32_t offset = header & 0x1Fu;
      // Puts the five new bits in place of the old ones and goes on to the next 32 seconds if they
      // got smaller. After 1000, which is 992 + 8, the bits 3 give 995 and so 1027.
      std::uint32_t t = (last_timestamp_ & ~0x1Fu) + offset;
      if (offset < (last_timestamp_ & 0x1Fu)) t += 0x20u;
      last_timestamp_ = t;
      // Stored as if the message had a timestamp field, so that Use and what it calls need not
      // know of compressed headers.
      if (!v.Get(kTimestampField) && v.count < v.items.size())
        v.items[v.count++] = {kTimestampField, t};
    } else if (auto t = v.Get(kTimestampField)) {
      last_timestamp_ = *t;
    }
    Use(d.global, v);
  }

  void Define(const std::uint8_t* u) {
    const std::uint8_t header = u[0];
    if (u[2] > 1) {
      Refuse(RefusalKind::kDamaged, "is damaged: a definition names no byte order");
      return;
    }
    Definition& d = definitions_[header & 0x0Fu];
    // A local type may be defined again in mid-file; the new layout replaces the old one whole,
    // including its count of kept fields.
    d = Definition{};
    d.defined = true;
    d.big_endian = u[2] == 1;
    d.global = d.big_endian ? static_cast<std::uint16_t>(u[3] << 8 | u[4])
                            : static_cast<std::uint16_t>(u[4] << 8 | u[3]);
    const std::size_t count = u[5];
    std::uint32_t offset = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const std::uint8_t* f = u + kDefinitionFixed + 3 * i;
      // Skipped fields still move the offset on. At most 254 fields of 255 bytes come before one,
      // 64770 bytes in all, which fits the 16 bits of Field's offset.
      if (Wanted(d.global, f[0]) && d.count < d.fields.size() && offset <= 0xFFFFu) {
        d.fields[d.count++] = {f[0], f[1], f[2], static_cast<std::uint16_t>(offset)};
      }
      offset += f[1];
    }
    if ((header & 0x20u) != 0) {
      // Developer fields: only their sizes matter here.
      const std::uint8_t* dev = u + kDefinitionFixed + 3 * count;
      // Each developer field has three bytes, the second of them its size. The sizes must be
      // counted, or the next message would be looked for in the wrong place.
      for (std::size_t i = 0; i < dev[0]; ++i) offset += dev[1 + 3 * i + 1];
    }
    d.size = offset;
  }

  void Use(std::uint16_t global, const Values& v) {
    switch (global) {
      case kFileIdMessage:
        // Once a file has stated its type, later file id messages change nothing.
        if (!current_.type) {
          current_.type = v.Get(0);
          current_.serial = v.Get(3);
          current_.created = Absolute(v.Get(4));
        }
        break;
      case kSportMessage:
        current_.sport = v.Get(0);
        current_.sub_sport = v.Get(1);
        break;
      case kSessionMessage: {
        Totals t = TotalsOf(v, 5, 6);
        if (!t.sport) t.sport = current_.sport;
        if (!t.sub_sport) t.sub_sport = current_.sub_sport;
        // Counts the sessions waiting in this chained file along with the activities of earlier
        // ones, so the limit holds for the whole input and memory stays bounded.
        if (current_.sessions.size() + activities_.size() >= kMostActivitiesInAFile) {
          Refuse(RefusalKind::kDamaged, "is damaged: it holds more sessions than any activity");
          break;
        }
        current_.sessions.push_back(t);
        break;
      }
      case kLapMessage: {
        const Totals t = TotalsOf(v, 25, 39);
        Totals& sum = current_.lap_sum;
        if (current_.laps++ == 0) {
          sum = t;
          // Has to be done on the first lap, while elapsed is still that lap's own time and not
          // yet the sum.
          if (!sum.start && t.end && t.elapsed) {
            sum.start = *t.end - std::chrono::seconds(static_cast<std::int64_t>(*t.elapsed));
          }
        } else {
          // A total that no lap gives stays empty and does not turn into zero, so Add can tell the
          // two apart.
          if (t.elapsed) sum.elapsed = sum.elapsed.value_or(0) + *t.elapsed;
          if (t.timer) sum.timer = sum.timer.value_or(0) + *t.timer;
          if (t.distance) sum.distance = sum.distance.value_or(0) + *t.distance;
          if (!sum.sport) sum.sport = t.sport;
          if (!sum.sub_sport) sum.sub_sport = t.sub_sport;
        }
        break;
      }
      case kRecordMessage:
        Record(v);
        break;
      case kEventMessage:
        Event(v);
        break;
      case kActivityMessage: {
        const auto utc = v.Get(kTimestampField), local = v.Get(5);
        if (utc && local) {
          // Both are FIT times: a local time of 1000007200 beside a UTC time of 1000000000 gives
          // 7200, two hours east.
          const std::int64_t offset = std::int64_t{*local} - std::int64_t{*utc};
          // No place on Earth keeps a clock more than 14 hours from UTC.
          if (*utc < kFirstAbsoluteTime && *local >= kFirstAbsoluteTime) {
            // With a clock of 5000 since power-on and a local time of 1000000000 this is
            // 999995000; added to any other power-on time of the file, it gives local time.
            current_.system_to_local = offset;
          } else if (offset >= -14 * 3600 && offset <= 14 * 3600) {
            current_.utc_offset = std::chrono::seconds(offset);
          }
        }
        break;
      }
      default:
        break;
    }
  }

  void Record(const Values& v) {
    ++current_.records;
    if (auto t = v.Get(kTimestampField)) {
      if (!current_.first_record_time) current_.first_record_time = *t;
      current_.last_record_time = std::max(current_.last_record_time, *t);
    }
    if (auto d = v.Get(5)) {
      // Record distances are running totals, not steps, so the largest one is the distance
      // covered.
      current_.record_distance = std::max(current_.record_distance.value_or(0), *d / 100.0);
    } else if (auto packed = v.Get(8)) {
      // Twelve bits of distance in sixteenths of a metre, counting round at 4096.
      const std::uint32_t distance = (*packed >> 12) & 0xFFFu;
      // The difference is taken modulo 4096: from 4090 to 10 is 16 sixteenths, one metre. The
      // first value only sets the starting point.
      if (current_.packed_distance)
        current_.packed_total += ((distance - *current_.packed_distance) & 0xFFFu) / 16.0;
      current_.packed_distance = distance;
      current_.record_distance = current_.packed_total;
    }
  }

  void Event(const Values& v) {
    const auto event = v.Get(0), type = v.Get(1), t = v.Get(kTimestampField);
    if (event != 0u || !type || !t) return;  // only the timer's events
    current_.timer_events = true;
    if (*type == 0) {  // start
      // A second start while the timer runs is ignored: starts at 100 and 110 with a stop at 160
      // make 60 seconds.
      if (!current_.timer_since) current_.timer_since = *t;
    } else if (*type == 1 || *type == 4 || *type == 8 || *type == 9) {  // the kinds of stop
      if (current_.timer_since && *t >= *current_.timer_since)
        current_.timer_total += *t - *current_.timer_since;
      current_.timer_since.reset();
    }
  }

  void EndChainedFile() {
    ++chained_files_;
    const ChainedFile& file = current_;
    // A file that gave no type is unequal too and ends up here.
    if (file.type != kActivityFileType) {
      if (!not_activity_) {
        not_activity_ =
            Refusal{file_name_, RefusalKind::kNotActivity,
                    file.type ? "is not an activity: " + std::string(FitFileKind(*file.type))
                              : "is not an activity: it does not say what it holds"};
      }
      return;
    }
    // Takes the best source only, sessions before laps before records, since they describe the
    // same activity and adding them up would count it more than once.
    if (!file.sessions.empty()) {
      for (const Totals& s : file.sessions) Add(file, s);
    } else if (file.laps > 0) {
      Totals sum = file.lap_sum;
      if (!sum.sport) sum.sport = file.sport;
      if (!sum.sub_sport) sum.sub_sport = file.sub_sport;
      Add(file, sum);
    } else if (file.first_record_time) {
      Totals t;
      t.start_raw = *file.first_record_time;
      t.start = Absolute(*file.first_record_time);
      t.elapsed = static_cast<double>(file.last_record_time - *file.first_record_time);
      double timer = file.timer_total;
      // A timer never stopped runs up to the last record: 100 to 160, then a start at 200 and a
      // last record at 260, make 120 seconds.
      if (file.timer_since && file.last_record_time >= *file.timer_since) {
        timer += file.last_record_time - *file.timer_since;
      }
      t.timer = file.timer_events ? timer : *t.elapsed;
      t.distance = file.record_distance.value_or(0);
      t.sport = file.sport;
      t.sub_sport = file.sub_sport;
      Add(file, t);
    } else if (file.records > 0) {
      Refuse(RefusalKind::kNoTimes, "has no times: no time can be worked out");
    }
  }

  // Finds a start for the totals, in UTC if possible and else in local time, and adds one
  // activity; without a start or any duration it refuses the whole input.
  void Add(const ChainedFile& file, const Totals& t) {
    std::optional<std::chrono::sys_seconds> start = t.start;
    if (!start && t.end && t.elapsed) {
      // The start is kept in whole seconds, so the fraction is dropped: an end at 1000 with 90.7
      // elapsed starts at 910.
      start = *t.end - std::chrono::seconds(static_cast<std::int64_t>(*t.elapsed));
    }
    bool local_only = false;
    if (!start && file.system_to_local) {
      std::optional<std::int64_t> raw;
      if (t.start_raw) {
        raw = *t.start_raw;
      } else if (t.end_raw && t.elapsed) {
        raw = std::int64_t{*t.end_raw} - static_cast<std::int64_t>(*t.elapsed);
      }
      if (raw) {
        // The result is local time held in a UTC type, which is why local_only must go with it and
        // no offset is given below.
        start = std::chrono::sys_seconds(
            std::chrono::seconds(kFitEpoch + *raw + *file.system_to_local));
        local_only = true;
      }
    }
    if (!start || (!t.timer && !t.elapsed)) {
      Refuse(RefusalKind::kNoTimes, "has no times: no time can be worked out");
      return;
    }
    // Sessions were already counted as they came in; this stops a long chain of files that have
    // only laps or records.
    if (activities_.size() >= kMostActivitiesInAFile) {
      Refuse(RefusalKind::kDamaged, "is damaged: it holds more sessions than any activity");
      return;
    }
    Activity a;
    const FitSport sport = ClassifyFitSport(t.sport.value_or(0), t.sub_sport.value_or(0));
    a.sport = sport.sport;
    a.sub_sport = sport.sub_sport;
    a.sport_name = std::string(sport.name);
    a.start = *start;
    a.utc_offset = local_only ? std::nullopt : file.utc_offset;
    a.local_only = local_only;
    a.distance_m = t.distance.value_or(0);
    // Either duration stands in for the other when one is missing; the check above has made sure
    // that one is there.
    a.moving_s = t.timer ? *t.timer : *t.elapsed;
    a.elapsed_s = t.elapsed ? *t.elapsed : *t.timer;
    a.file_name = file_name_;
    a.format = Format::kFit;
    a.device_serial = file.serial;
    a.file_created = file.created;
    activities_.push_back(std::move(a));
  }

  std::string file_name_;
  // Between calls, the start of a unit whose end has not come yet.
  std::vector<std::uint8_t> carry_;
  Phase phase_ = Phase::kHeader;
  // Message bytes still to come before the check sum, from the header's data size.
  std::uint32_t remaining_ = 0;
  std::uint16_t crc_ = 0;
  std::uint32_t last_timestamp_ = 0;
  std::array<Definition, 16> definitions_{};
  std::size_t chained_files_ = 0;
  ChainedFile current_;
  std::vector<Activity> activities_;
  std::optional<Refusal> refusal_;
  // The refusal of the first chained file that was no activity, kept aside because a later one may
  // still hold one.
  std::optional<Refusal> not_activity_;
};

}  // namespace

std::unique_ptr<Reader> MakeFitReader(std::string file_name) {
  return std::make_unique<FitReader>(std::move(file_name));
}

}  // namespace rwc::import
