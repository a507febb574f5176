// The participant file as meru keeps it: the list of records, a new participant appended at the
// end, an edit written back under the record lock, and the changes meru makes to a record.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/record.h"

namespace rwc::meru {

struct ParticipantList {
  std::vector<frame::ParticipantRecord> records;  // record n is records[n - 1]
  bool missing = false;                           // there is no rwc.db2 yet
  long trailing_bytes = 0;                        // a cut-off record at the end of the file
};

// Reads every whole record; takes no lock since nothing is changed. False with error on failure.
bool LoadParticipants(const std::filesystem::path& path, ParticipantList& list, std::string& error);

// Appends record at the end of rwc.db2, creating the file when it is missing, while holding a
// lock on the whole file so that no other program extends or rewrites it meanwhile. Returns the
// new record's number, or nothing with error saying why the record was not added.
std::optional<int> AppendParticipant(const std::filesystem::path& path,
                                     const frame::ParticipantRecord& record,
                                     const std::function<void()>& on_wait, std::string& error);

// Reads record n again under its lock, lets change modify it and writes it back flushed, so that
// whatever another program wrote meanwhile to the fields change leaves alone is kept. The result
// is what was written. False with error when nothing was written.
bool UpdateParticipant(const std::filesystem::path& path, int n,
                       const std::function<void(frame::ParticipantRecord&)>& change,
                       const std::function<void()>& on_wait, frame::ParticipantRecord& result,
                       std::string& error);

// A new participant: the names, activity, unit, start date and current year typed in, PrevYear one
// less than the current year and every other field zero.
frame::ParticipantRecord NewParticipant(std::string_view last_name, std::string_view first_name,
                                        char activity, char unit, int16_t start_month,
                                        int16_t start_day, int16_t start_year, int16_t cur_year);
void SetName(std::array<char, 20>& field, std::string_view cp437);
void SetName(std::array<char, 15>& field, std::string_view cp437);
// A name field without its padding blanks.
std::string Trimmed(std::string_view field);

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
