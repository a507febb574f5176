// The participant record: one 774-byte slot of rwc.db2, field by field.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rwc::frame {

inline constexpr int kRecordSize = 774;

struct DaySlot {
  float Distance = 0;
  float Hours = 0;
  float Minutes = 0;
  float Seconds = 0;
};

// One of the three longest events. There is no seconds field in the record.
struct LongEvent {
  int16_t Month = 0;
  int16_t Day = 0;
  int16_t Year = 0;
  double Distance = 0;
  float Hours = 0;
  float Minutes = 0;
};

struct TopYear {
  int16_t Year = 0;  // 0 = empty
  double Distance = 0;
};

struct ParticipantRecord {
  char ActivityCode = ' ';        // "r" runner, "w" walker, "c" cycler
  char UnitsCode = ' ';           // "k" kilometres, anything else miles
  std::array<char, 20> LastName;  // code page 437, blank-padded
  std::array<char, 15> FirstName;
  std::array<uint8_t, 94> MainArea1;  // the main program's; kept byte for byte
  float WeekGoalDistance = 0;
  float WeekGoalRate = 0;
  float PrevWeekGoalDistance = 0;
  float PrevWeekGoalRate = 0;
  int16_t StartMonth = 0, StartDay = 0, StartYear = 0;
  double LifetimeDistance = 0;
  // LongEvent1 to LongEvent3 of the record, in stored order (index 0 is slot 1).
  std::array<LongEvent, 3> LongEvents{};
  // TopYear1 to TopYear3 with their distances (index 0 is TopYear1).
  std::array<TopYear, 3> TopYears{};
  int16_t CurYear = 0;
  double CurYearDistance = 0;
  int16_t PrevYear = 0;
  double PrevYearDistance = 0;
  int16_t WeekEndMonth = 0, WeekEndDay = 0, WeekEndYear = 0;
  std::array<DaySlot, 7> Week{};  // Monday first
  int16_t PrevWeekEndMonth = 0, PrevWeekEndDay = 0, PrevWeekEndYear = 0;
  std::array<DaySlot, 7> PrevWeek{};
  std::array<uint8_t, 261> MainArea2;

  ParticipantRecord() {
    LastName.fill(' ');
    FirstName.fill(' ');
    MainArea1.fill(0);
    MainArea2.fill(0);
  }

  static ParticipantRecord Decode(std::span<const uint8_t, kRecordSize> bytes);
  void Encode(std::span<uint8_t, kRecordSize> bytes) const;
  std::array<uint8_t, kRecordSize> Bytes() const;
};

// "Last, First" in at most 25 characters: the trimmed last name, ", " and as much of the first
// name (blanks included) as fills 23 - length of the last name.
std::string DisplayName(const ParticipantRecord& record);

// The participant's words, from the codes of the record. Only a lower-case "c" is a cycler and only
// a lower-case "k" is kilometres; every other activity code is titled as a cycler all the same, as
// the programs have always shown it.
bool IsCycler(char activity_code);
bool InKilometres(char units_code);
std::string_view ActivityTitle(char activity_code);  // "Runner", "Walker", "Cycler"
std::string_view ActivityVerb(char activity_code);   // "Run", "Walk", "Ride"
std::string_view UnitPlural(char units_code);        // "miles", "kilometres"
std::string_view UnitSingular(char units_code);      // "mile", "kilometre"

}  // namespace rwc::frame
