// Byte layout of the participant record: little-endian integers and IEEE floats at fixed offsets.
#include "frame/record.h"

#include <bit>
#include <cstring>

namespace rwc::frame {
namespace {

// Walks the record from byte 0: each Get copies the next field and moves at_ past it, so the order
// of the calls alone decides which bytes a field receives.
class Reader {
 public:
  explicit Reader(std::span<const uint8_t, kRecordSize> bytes) : bytes_(bytes) {}
  template <typename T>
  T Get() {
    T value;
    // Fields can lie unaligned, hence memcpy: the float WeekGoalDistance starts at byte 131 (1 + 1
    // + 20 + 15 + 94).
    std::memcpy(&value, bytes_.data() + at_, sizeof(T));
    at_ += sizeof(T);
    return value;
  }
  template <typename T, size_t N>
  void Get(std::array<T, N>& out) {
    // N is an element count used as a byte count, which holds because the arrays passed here have
    // one-byte elements, char or uint8_t.
    std::memcpy(out.data(), bytes_.data() + at_, N);
    at_ += N;
  }
  size_t at() const { return at_; }

 private:
  std::span<const uint8_t, kRecordSize> bytes_;
  size_t at_ = 0;
};

class Writer {
 public:
  explicit Writer(std::span<uint8_t, kRecordSize> bytes) : bytes_(bytes) {}
  template <typename T>
  void Put(T value) {
    std::memcpy(bytes_.data() + at_, &value, sizeof(T));
    at_ += sizeof(T);
  }
  template <typename T, size_t N>
  void Put(const std::array<T, N>& in) {
    std::memcpy(bytes_.data() + at_, in.data(), N);
    at_ += N;
  }
  size_t at() const { return at_; }

 private:
  std::span<uint8_t, kRecordSize> bytes_;
  size_t at_ = 0;
};

static_assert(std::endian::native == std::endian::little,
              "rwc.db2 is little-endian; this build copies fields as they lie in memory");

// One field list serves both directions, with Record deduced as const when encoding. The order
// here is the file format, and the sizes must add up to 774, because Reader and Writer rely on
// that sum to stay inside their spans.
template <typename Io, typename Record, typename Visit>
void Fields(Io& io, Record& r, Visit visit) {
  visit(io, r.ActivityCode);
  visit(io, r.UnitsCode);
  visit(io, r.LastName);
  visit(io, r.FirstName);
  visit(io, r.MainArea1);
  visit(io, r.WeekGoalDistance);
  visit(io, r.WeekGoalRate);
  visit(io, r.PrevWeekGoalDistance);
  visit(io, r.PrevWeekGoalRate);
  visit(io, r.StartMonth);
  visit(io, r.StartDay);
  visit(io, r.StartYear);
  visit(io, r.LifetimeDistance);
  // Both weeks: seven day slots, Monday first.
  auto visit_week = [&](auto& week) {
    for (auto& day : week) {
      visit(io, day.Distance);
      visit(io, day.Hours);
      visit(io, day.Minutes);
      visit(io, day.Seconds);
    }
  };
  // Members are visited one by one because a struct may carry padding in memory: in the record an
  // event takes exactly 22 bytes, three 2-byte integers, a double and two floats.
  for (auto& event : r.LongEvents) {
    visit(io, event.Month);
    visit(io, event.Day);
    visit(io, event.Year);
    visit(io, event.Distance);
    visit(io, event.Hours);
    visit(io, event.Minutes);
  }
  for (auto& top : r.TopYears) {
    visit(io, top.Year);
    visit(io, top.Distance);
  }
  visit(io, r.CurYear);
  visit(io, r.CurYearDistance);
  visit(io, r.PrevYear);
  visit(io, r.PrevYearDistance);
  visit(io, r.WeekEndMonth);
  visit(io, r.WeekEndDay);
  visit(io, r.WeekEndYear);
  visit_week(r.Week);
  visit(io, r.PrevWeekEndMonth);
  visit(io, r.PrevWeekEndDay);
  visit(io, r.PrevWeekEndYear);
  visit_week(r.PrevWeek);
  visit(io, r.MainArea2);
}

struct ReadVisit {
  template <typename T>
  void operator()(Reader& io, T& field) const {
    // Arrays are told apart by having size() and are filled in place; single characters and
    // numbers are returned by value.
    if constexpr (requires { field.size(); }) {
      io.Get(field);
    } else {
      field = io.Get<T>();
    }
  }
};

struct WriteVisit {
  template <typename T>
  void operator()(Writer& io, const T& field) const {
    io.Put(field);
  }
};

}  // namespace

ParticipantRecord ParticipantRecord::Decode(std::span<const uint8_t, kRecordSize> bytes) {
  ParticipantRecord record;
  Reader reader(bytes);
  Fields(reader, record, ReadVisit{});
  return record;
}

void ParticipantRecord::Encode(std::span<uint8_t, kRecordSize> bytes) const {
  Writer writer(bytes);
  Fields(writer, *this, WriteVisit{});
}

// RecordFile::Update compares records through these arrays, so padding inside the structs cannot
// make equal records look different.
std::array<uint8_t, kRecordSize> ParticipantRecord::Bytes() const {
  std::array<uint8_t, kRecordSize> bytes{};
  Encode(bytes);
  return bytes;
}

std::string DisplayName(const ParticipantRecord& record) {
  std::string last(record.LastName.begin(), record.LastName.end());
  while (!last.empty() && last.back() == ' ') last.pop_back();
  // A last name of 20 characters leaves room for 3, giving 25 with the ", "; "Smith" leaves 18, so
  // all 15 stored characters of the first name fit, trailing blanks included.
  const size_t room = last.size() < 23 ? 23 - last.size() : 0;
  return last + ", " +
         std::string(record.FirstName.begin(), record.FirstName.end()).substr(0, room);
}

bool IsCycler(char activity_code) {
  return activity_code == 'c';
}

bool InKilometres(char units_code) {
  return units_code == 'k';
}

// A blank code, the default of a new record, falls through to "Cycler" although IsCycler is false
// for it.
std::string_view ActivityTitle(char activity_code) {
  if (activity_code == 'r') return "Runner";
  if (activity_code == 'w') return "Walker";
  return "Cycler";
}

std::string_view ActivityVerb(char activity_code) {
  if (activity_code == 'r') return "Run";
  if (activity_code == 'w') return "Walk";
  return "Ride";
}

std::string_view UnitPlural(char units_code) {
  return InKilometres(units_code) ? "kilometres" : "miles";
}

std::string_view UnitSingular(char units_code) {
  return InKilometres(units_code) ? "kilometre" : "mile";
}

}  // namespace rwc::frame
