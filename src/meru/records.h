// The participant file as meru sees it (the count of records and what is wrong with it), what
// became of a save, and the changes meru makes to a record.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "frame/record.h"

namespace rwc::meru {

// What meru knows of rwc.db2 without reading its records: they are read when they are shown.
struct ParticipantList {
  bool missing = false;     // there is no rwc.db2 yet
  int count = 0;            // whole records, from the file's size
  long trailing_bytes = 0;  // a cut-off record at the end of the file
};

// What became of a change meru asked for. saved: the change is in the file; disk_error: it is,
// but the disk reported an error when asked to keep it. message says why when it is not saved.
struct SaveResult {
  bool saved = false;
  bool disk_error = false;
  int number = 0;                   // the record saved
  frame::ParticipantRecord record;  // as it now stands in the file, when saved
  std::string message;
};

// A new participant: the names, activity, unit, start date and current year typed in, PrevYear one
// less than the current year and every other field zero.
frame::ParticipantRecord NewParticipant(std::string_view last_name, std::string_view first_name,
                                        char activity, char unit, int16_t start_month,
                                        int16_t start_day, int16_t start_year, int16_t cur_year);
void SetName(std::array<char, 20>& field, std::string_view cp437);
void SetName(std::array<char, 15>& field, std::string_view cp437);
// A name field without its padding blanks.
std::string Trimmed(std::string_view field);
// A text without the blanks before and after it.
std::string TrimBlanks(std::string_view text);
// A text with blanks before it to width characters (a longer one as it is).
std::string RightAligned(std::string text, size_t width);
// A distance as meru's screens write it in a sentence or a field: "1,234.5", without the blanks
// that align a column; with a unit, followed by the unit's plural ("1,234.5 miles").
std::string DistanceText(double value);
std::string DistanceText(double value, char unit);

// The three highest years are kept highest first: TopYear1 the highest. An empty slot counts as
// a distance of 0.
// The slot of the year that leaves the three highest when a better one joins them: the lowest
// distance, the later slot among equals.
int LowestTopYear(const frame::ParticipantRecord& record);
// Where the current year would stand among the three highest when it ends (0 the highest), or
// nothing when its distance is not greater than the lowest of them.
std::optional<int> TopYearPlace(const frame::ParticipantRecord& record);
// The year just ended becomes the previous year and the next one begins; the ended year joins the
// three highest years in its place when its distance is strictly greater than the lowest, the
// lower ones moving down. False, with the record unchanged, when the next year number does not
// fit.
bool BeginNewYear(frame::ParticipantRecord& record);

}  // namespace rwc::meru
