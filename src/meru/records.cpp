// rwc.db2 as meru reads and changes it, through the record file every program shares; the words
// on the message line for each outcome; and the changes meru makes to a record.
#include "meru/records.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "frame/record_file.h"
#include "meru/state.h"
#include "screen/number_format.h"
#include "screen/record_wait.h"

namespace rwc::meru {
namespace {

using frame::IoStatus;
using frame::ParticipantRecord;
using frame::UpdateOutcome;

// The records read at once for the screen: a page of the Participants Menu.
constexpr int kPage = 16;

constexpr std::string_view kNotReady = "Drive B: is not ready: insert the data disk.";
constexpr std::string_view kNotReadyToSave =
    "Drive B: is not ready: insert the data disk and press Enter again.";

std::string SystemError() {
  return std::strerror(errno);
}

template <size_t N>
void Fill(std::array<char, N>& field, std::string_view cp437) {
  field.fill(' ');
  for (size_t i = 0; i < N && i < cp437.size(); ++i) field[i] = cp437[i];
}

}  // namespace

bool MeruState::Open(bool quiet) {
  participants = ParticipantList{};
  cache_.clear();
  file_.Close();
  auto fail = [&](std::string text) {
    if (!quiet) Fail(std::move(text));
    return false;
  };
  const auto path = DataPath("rwc.db2");
  if (!path) return fail(std::string(kNotReady));
  // Reading is enough to show the participants; a save opens the file for writing itself.
  switch (file_.Open(*path, frame::OpenMode::kReadOnly)) {
    case IoStatus::kOk:
      break;
    case IoStatus::kMissing:
      participants.missing = true;
      return true;
    case IoStatus::kNotRegular:
      return fail("rwc.db2 is not a regular file: meru reads only a regular file.");
    default:
      return fail("rwc.db2 cannot be read: " + SystemError() + ".");
  }
  participants.count = file_.Count();
  participants.trailing_bytes = file_.TrailingBytes();
  // An empty file is what a first add that failed or was cut short leaves: it holds no
  // participant, so it is offered to be begun as if there were none.
  participants.missing = participants.count == 0 && participants.trailing_bytes == 0;
  return true;
}

bool MeruState::Reload() {
  const bool opened = Open(false);
  if (pointed > Count()) pointed = Count();
  if (pointed < 1) pointed = 1;
  return opened;
}

void MeruState::ReloadQuietly() {
  Open(true);
  if (pointed > Count()) pointed = Count();
  if (pointed < 1) pointed = 1;
}

ParticipantRecord MeruState::Record(int n) const {
  const int at = n - cache_first_;
  if (cache_.empty() || at < 0 || at >= static_cast<int>(cache_.size())) {
    cache_.clear();
    cache_first_ = n;
    if (n >= 1 && n <= Count()) file_.ReadRange(n, std::min(kPage, Count() - n + 1), cache_);
  }
  const int index = n - cache_first_;
  if (index < 0 || index >= static_cast<int>(cache_.size())) return ParticipantRecord{};
  return cache_[static_cast<size_t>(index)];
}

SaveResult MeruState::Append(const ParticipantRecord& record) {
  SaveResult result;
  const auto path = DataPath("rwc.db2");
  if (!path) {
    result.message = kNotReadyToSave;
    return result;
  }
  frame::RecordFile file;
  bool created = false;
  bool name_unflushed = false;
  switch (file.OpenOrCreate(*path, created)) {
    case IoStatus::kOk:
      break;
    case IoStatus::kNotFlushed:
      // The new file's name may not be kept on the disk: said with the record once it is in.
      name_unflushed = true;
      break;
    case IoStatus::kNotRegular:
      result.message = "rwc.db2 is not a regular file: nothing was added.";
      return result;
    default:
      result.message = "rwc.db2 cannot be opened for writing: " + SystemError();
      return result;
  }
  int number = 0;
  const IoStatus status = file.Append(record, screen::InUseWait(ui), number);
  const int error = errno;
  switch (status) {
    case IoStatus::kOk:
      result.saved = true;
      break;
    case IoStatus::kNotFlushed:
      // The record is at the end of the file: adding it again would make a second one.
      result.saved = true;
      result.disk_error = true;
      break;
    case IoStatus::kCancelled:
      result.message = "Nothing was added: rwc.db2 is in use by another program.";
      break;
    case IoStatus::kCutOff:
      result.message = "rwc.db2 ends in a cut-off record (" + std::to_string(file.TrailingBytes()) +
                       " bytes), so a new record would not line up: nothing was added.";
      break;
    case IoStatus::kFull:
      result.message = "rwc.db2 holds 32767 records, the most it can: nothing was added.";
      break;
    default:
      result.message = "rwc.db2 could not be written: " + std::string(std::strerror(error)) +
                       "; nothing was added.";
      if (file.TrailingBytes() != 0) result.message += " The file may end in a cut-off record.";
      break;
  }
  if (result.saved) {
    result.number = number;
    result.record = record;
    result.disk_error = result.disk_error || name_unflushed;
  } else if (created && file.Count() == 0 && file.TrailingBytes() == 0) {
    // The file made for the first participant holds nothing: without it, the next start offers
    // to create it again instead of showing an empty list.
    std::error_code ignored;
    std::filesystem::remove(*path, ignored);
  }
  return result;
}

SaveResult MeruState::Update(int n, const std::function<void(ParticipantRecord&)>& change,
                             const std::function<void(const ParticipantRecord&)>& after_write) {
  SaveResult result;
  const auto path = DataPath("rwc.db2");
  if (!path) {
    result.message = kNotReadyToSave;
    return result;
  }
  frame::RecordFile file;
  switch (file.Open(*path, frame::OpenMode::kReadWrite)) {
    case IoStatus::kOk:
      break;
    case IoStatus::kMissing:
      result.message = "rwc.db2 is no longer there: nothing was changed.";
      return result;
    case IoStatus::kNotRegular:
      result.message = "rwc.db2 is not a regular file: nothing was changed.";
      return result;
    default:
      result.message =
          "rwc.db2 cannot be opened for writing: " + SystemError() + "; nothing was changed.";
      return result;
  }
  const frame::LockWait wait = screen::InUseWait(ui);
  ParticipantRecord written;
  // Every change meru makes is asked again only on figures read afresh (a form's typed values, a
  // goal, a year begun on the question shown again), so no uncertain write is carried over.
  frame::UncertainWrite uncertain;
  frame::AfterWrite kept;
  if (after_write)
    kept = [&](const ParticipantRecord&, const ParticipantRecord& now) { after_write(now); };
  const UpdateOutcome outcome = file.Update(n, "", change, wait, uncertain, written, kept);
  const std::string record = "Record " + std::to_string(n);
  switch (outcome) {
    case UpdateOutcome::kWritten:
      result.saved = true;
      break;
    case UpdateOutcome::kWrittenDiskError:
      result.saved = true;
      result.disk_error = true;
      break;
    case UpdateOutcome::kCancelled:
      result.message = "Nothing was changed: " + record + " is in use by another program.";
      break;
    case UpdateOutcome::kGone:
      result.message = record + " is no longer in rwc.db2: nothing was changed.";
      break;
    case UpdateOutcome::kUncertain:
      result.message = record + " may not have been written: check the disk.";
      break;
    case UpdateOutcome::kReadOnly:
    case UpdateOutcome::kNotWritten:
      result.message =
          record + " could not be written: " + SystemError() + "; nothing was changed.";
      break;
  }
  if (result.saved) {
    result.number = n;
    result.record = written;
  }
  return result;
}

ParticipantRecord NewParticipant(std::string_view last_name, std::string_view first_name,
                                 char activity, char unit, int16_t start_month, int16_t start_day,
                                 int16_t start_year, int16_t cur_year) {
  ParticipantRecord record;
  record.ActivityCode = activity;
  record.UnitsCode = unit;
  SetName(record.LastName, last_name);
  SetName(record.FirstName, first_name);
  record.StartMonth = start_month;
  record.StartDay = start_day;
  record.StartYear = start_year;
  record.CurYear = cur_year;
  record.PrevYear = static_cast<int16_t>(cur_year - 1);
  return record;
}

void SetName(std::array<char, 20>& field, std::string_view cp437) {
  Fill(field, cp437);
}
void SetName(std::array<char, 15>& field, std::string_view cp437) {
  Fill(field, cp437);
}

std::string Trimmed(std::string_view field) {
  while (!field.empty() && field.back() == ' ') field.remove_suffix(1);
  return std::string(field);
}

std::string TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return Trimmed(text);
}

std::string RightAligned(std::string text, size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

namespace {

double TopDistance(const frame::TopYear& top) {
  return top.Year == 0 ? 0.0 : top.Distance;
}

}  // namespace

int LowestTopYear(const ParticipantRecord& record) {
  auto distance = [&](int slot) { return TopDistance(record.TopYears[static_cast<size_t>(slot)]); };
  int lowest = 2;
  if (distance(1) < distance(lowest)) lowest = 1;
  if (distance(0) < distance(lowest)) lowest = 0;
  return lowest;
}

std::optional<int> TopYearPlace(const ParticipantRecord& record) {
  const int lowest = LowestTopYear(record);
  const double ended = record.CurYearDistance;
  if (!(ended > TopDistance(record.TopYears[static_cast<size_t>(lowest)]))) return std::nullopt;
  int place = 0;
  for (int slot = 0; slot < 3; ++slot) {
    const auto& top = record.TopYears[static_cast<size_t>(slot)];
    if (slot != lowest && top.Year != 0 && top.Distance >= ended) ++place;
  }
  return place;
}

bool BeginNewYear(ParticipantRecord& record) {
  if (record.CurYear >= 32767) return false;
  if (const auto place = TopYearPlace(record)) {
    // The years that stay, highest first (which also puts right a list stored out of order), with
    // the ended year after those at least as high; empty slots go last as they are stored.
    const int lowest = LowestTopYear(record);
    std::vector<frame::TopYear> tops;
    std::vector<frame::TopYear> empty;
    for (int slot = 0; slot < 3; ++slot) {
      const auto& top = record.TopYears[static_cast<size_t>(slot)];
      if (slot == lowest) continue;
      (top.Year != 0 ? tops : empty).push_back(top);
    }
    std::stable_sort(
        tops.begin(), tops.end(),
        [](const frame::TopYear& a, const frame::TopYear& b) { return a.Distance > b.Distance; });
    tops.insert(tops.begin() + *place, frame::TopYear{record.CurYear, record.CurYearDistance});
    tops.insert(tops.end(), empty.begin(), empty.end());
    std::copy(tops.begin(), tops.end(), record.TopYears.begin());
  }
  record.PrevYear = record.CurYear;
  record.PrevYearDistance = record.CurYearDistance;
  record.CurYear = static_cast<int16_t>(record.CurYear + 1);
  record.CurYearDistance = 0;
  return true;
}

std::string DistanceText(double value) {
  return screen::FormatNumberUnpadded("###,###,###.#", value);
}

std::string DistanceText(double value, char unit) {
  return DistanceText(value) + " " + std::string(frame::UnitPlural(unit));
}

}  // namespace rwc::meru
