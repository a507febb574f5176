// Reading, appending and rewriting participant records in rwc.db2.
#include "meru/records.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "frame/record_file.h"
#include "platform/file_io.h"

namespace rwc::meru {
namespace {

using frame::kRecordSize;
using frame::ParticipantRecord;

constexpr long kMostRecords = 32767;  // record numbers are 16-bit

std::string SystemError() {
  return std::strerror(errno);
}

bool LockWholeFile(int fd, bool wait) {
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;
  int result;
  do {
    result = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
  } while (result == -1 && errno == EINTR);
  return result == 0;
}

template <size_t N>
void Fill(std::array<char, N>& field, std::string_view cp437) {
  field.fill(' ');
  for (size_t i = 0; i < N && i < cp437.size(); ++i) field[i] = cp437[i];
}

}  // namespace

bool LoadParticipants(const std::filesystem::path& path, ParticipantList& list,
                      std::string& error) {
  list = ParticipantList{};
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) {
    list.missing = true;
    return true;
  }
  if (fd < 0) {
    error = "rwc.db2 cannot be read: " + SystemError() + ".";
    return false;
  }
  std::string bytes;
  char buffer[1 << 14];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      error = "rwc.db2 cannot be read: " + SystemError() + ".";
      ::close(fd);
      return false;
    }
    if (got == 0) break;
    bytes.append(buffer, static_cast<size_t>(got));
  }
  ::close(fd);
  const size_t whole = bytes.size() / kRecordSize;
  for (size_t i = 0; i < whole && static_cast<long>(i) < kMostRecords; ++i) {
    std::array<uint8_t, kRecordSize> raw{};
    std::memcpy(raw.data(), bytes.data() + i * kRecordSize, kRecordSize);
    list.records.push_back(ParticipantRecord::Decode(raw));
  }
  list.trailing_bytes = static_cast<long>(bytes.size() % kRecordSize);
  return true;
}

std::optional<int> AppendParticipant(const std::filesystem::path& path,
                                     const ParticipantRecord& record,
                                     const std::function<void()>& on_wait, std::string& error) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) {
    error = "rwc.db2 cannot be opened for writing: " + SystemError();
    return std::nullopt;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  // Another program holds at most one record, and only for a moment: try quietly first.
  bool locked = false;
  bool busy = false;
  for (int attempt = 0; attempt < 20; ++attempt) {
    locked = LockWholeFile(fd, false);
    busy = !locked && (errno == EAGAIN || errno == EACCES);
    if (!busy) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  if (busy) {
    if (on_wait) on_wait();
    locked = LockWholeFile(fd, true);
  }
  if (!locked) {
    error = "rwc.db2 cannot be locked: " + SystemError() + "; nothing was added.";
    return std::nullopt;
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    error = "rwc.db2 cannot be examined: " + SystemError();
    return std::nullopt;
  }
  const off_t size = info.st_size;
  if (size % kRecordSize != 0) {
    error = "rwc.db2 ends in a cut-off record (" + std::to_string(size % kRecordSize) +
            " bytes), so a new record would not line up: nothing was added.";
    return std::nullopt;
  }
  if (size / kRecordSize >= kMostRecords) {
    error = "rwc.db2 holds 32767 records, the most it can: nothing was added.";
    return std::nullopt;
  }
  const auto bytes = record.Bytes();
  size_t put = 0;
  while (put < bytes.size()) {
    const ssize_t w = ::write(fd, bytes.data() + put, bytes.size() - put);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      error = "rwc.db2 could not be written: " + SystemError() + "; nothing was added.";
      // A half-written record would shift every later one: take it back off.
      if (::ftruncate(fd, size) != 0) error += " The file may end in a cut-off record.";
      return std::nullopt;
    }
    put += static_cast<size_t>(w);
  }
  if (!platform::io::FlushData(fd)) {
    error = "rwc.db2 could not be saved to the disk: " + SystemError();
    return std::nullopt;
  }
  return static_cast<int>(size / kRecordSize) + 1;
}

bool UpdateParticipant(const std::filesystem::path& path, int n,
                       const std::function<void(ParticipantRecord&)>& change,
                       const std::function<void()>& on_wait, ParticipantRecord& result,
                       std::string& error) {
  frame::RecordFile file;
  switch (file.Open(path)) {
    case frame::IoStatus::kOk:
      break;
    case frame::IoStatus::kMissing:
      error = "rwc.db2 is no longer there: nothing was changed.";
      return false;
    default:
      error = "rwc.db2 cannot be opened for writing: " + SystemError() + "; nothing was changed.";
      return false;
  }
  auto lock = file.LockRecord(n, on_wait);
  if (!lock.held()) {
    error = "Record " + std::to_string(n) + " of rwc.db2 cannot be locked: " + SystemError() +
            "; nothing was changed.";
    return false;
  }
  ParticipantRecord fresh;
  switch (file.Read(n, fresh)) {
    case frame::IoStatus::kOk:
      break;
    case frame::IoStatus::kShort:
      error = "Record " + std::to_string(n) + " is no longer in rwc.db2: nothing was changed.";
      return false;
    default:
      error = "Record " + std::to_string(n) + " cannot be read: " + SystemError() +
              "; nothing was changed.";
      return false;
  }
  change(fresh);
  if (file.Write(n, fresh) != frame::IoStatus::kOk) {
    error = "Record " + std::to_string(n) + " could not be written: " + SystemError() + ".";
    return false;
  }
  result = fresh;
  return true;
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

}  // namespace rwc::meru
