// Reading rwc.gea, and changing it as one writer under a lock with a whole-file replacement.
#include "frame/gear.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstring>

#include "frame/csv.h"
#include "frame/record.h"
#include "frame/record_file.h"
#include "platform/file_io.h"

namespace rwc::frame::gear {
namespace {

// A header edited so that it no longer equals this text, but still starts with "record", fails as
// a gear line too; it is then kept with the unreadable lines and written back below the gear.
constexpr std::string_view kHeader =
    "record,name,kind,unit,start_distance,retire_distance,retired,current,former_names";
constexpr size_t kColumns = 8;  // the former names follow, one field each
// The order must match the enumerators of Kind: ParseLine casts the index found here to a Kind,
// and KindName casts back.
constexpr std::array<std::string_view, 3> kKindNames = {"shoes", "bike", "other"};
// A list of a few hundred gear is some kilobytes; anything far larger is not a gear list.
constexpr off_t kLargestFile = 4 * 1024 * 1024;
// The lock lies beyond the last record rwc.db2 can hold, so that it never meets a record's lock.
constexpr off_t kLockOffset = static_cast<off_t>(kMostRecords + 1) * kRecordSize;

// The fields of one CSV line (RFC 4180); nothing when a quote is out of place.
std::optional<std::vector<std::string>> Fields(std::string_view line) {
  // At the top of the outer loop i stands where a field starts. An empty line gives one empty
  // field, and "a," gives "a" and an empty one, because the loop ends at the end of the line and
  // not at a comma.
  std::vector<std::string> fields;
  size_t i = 0;
  for (;;) {
    std::string field;
    if (i < line.size() && line[i] == '"') {
      ++i;
      for (;;) {
        const size_t quote = line.find('"', i);
        if (quote == std::string_view::npos) return std::nullopt;
        field.append(line.substr(i, quote - i));
        i = quote + 1;
        // A doubled quote stands for one quote and the field goes on: "a ""b""" in the file
        // becomes a "b" in memory.
        if (i < line.size() && line[i] == '"') {
          field += '"';
          ++i;
          continue;
        }
        break;
      }
      // After the closing quote a comma or the end of the line must follow, so "ab"c is refused.
      if (i < line.size() && line[i] != ',') return std::nullopt;
    } else {
      // Without a further comma find gives npos, which min turns into the length of the line: the
      // last field runs to its end.
      const size_t comma = std::min(line.find(',', i), line.size());
      field.assign(line.substr(i, comma - i));
      if (field.find('"') != std::string::npos) return std::nullopt;
      i = comma;
    }
    fields.push_back(std::move(field));
    if (i >= line.size()) return fields;
    ++i;
  }
}

// The number must fill the whole text: "12.5x" fails because the parse stops before the x. The
// comparison with zero refuses negative values and also NaN. On failure value may already be
// changed, so callers drop it.
bool ParseDistance(std::string_view text, double& value) {
  if (text.empty()) return false;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  return result.ec == std::errc() && result.ptr == text.data() + text.size() && value >= 0;
}

// A line is taken whole or not at all. What is refused here ParseText keeps as text, so a strict
// test loses nothing from the file.
std::optional<Gear> ParseLine(std::string_view line) {
  const auto f = Fields(line);
  if (!f || f->size() < kColumns) return std::nullopt;
  Gear g;
  const std::string& record = (*f)[0];
  const auto got = std::from_chars(record.data(), record.data() + record.size(), g.record);
  if (got.ec != std::errc() || got.ptr != record.data() + record.size() || g.record < 1) {
    return std::nullopt;
  }
  g.name = (*f)[1];
  if (g.name.empty()) return std::nullopt;
  size_t kind = 0;
  while (kind < kKindNames.size() && kKindNames[kind] != (*f)[2]) ++kind;
  if (kind == kKindNames.size()) return std::nullopt;
  g.kind = static_cast<Kind>(kind);
  if ((*f)[3] != "mi" && (*f)[3] != "km") return std::nullopt;
  g.unit = (*f)[3] == "km" ? 'k' : 'm';
  if (!ParseDistance((*f)[4], g.start_distance)) return std::nullopt;
  // An empty field leaves the distance at 0, which means none set. Line writes 0 as an empty field
  // again.
  if (!(*f)[5].empty() && !ParseDistance((*f)[5], g.retire_distance)) return std::nullopt;
  for (size_t i : {size_t{6}, size_t{7}}) {
    if ((*f)[i] != "y" && (*f)[i] != "n") return std::nullopt;
  }
  g.retired = (*f)[6] == "y";
  g.current = (*f)[7] == "y";
  // Line gives a gear without former names one empty field, which must not come back as a name. A
  // line of just eight fields is accepted too.
  for (size_t i = kColumns; i < f->size(); ++i) {
    if (!(*f)[i].empty()) g.former_names.push_back((*f)[i]);
  }
  return g;
}

std::string Line(const Gear& g) {
  std::string line = std::to_string(g.record) + "," + csv::Field(g.name) + "," +
                     std::string(KindName(g.kind)) + "," + (g.unit == 'k' ? "km" : "mi") + "," +
                     csv::Number(g.start_distance) + "," +
                     (g.retire_distance > 0 ? csv::Number(g.retire_distance) : std::string()) +
                     "," + (g.retired ? "y" : "n") + "," + (g.current ? "y" : "n");
  // The header names one column of former names; a gear never renamed has it empty.
  if (g.former_names.empty()) line += ",";
  for (const auto& name : g.former_names) line += "," + csv::Field(name);
  return line + "\r\n";
}

// Holds the writers' lock from construction to destruction. The lock belongs to the open file, not
// to the process, so a second GearLock on the same file waits even within one program; a change
// function that called Change again with the same lock file would wait for itself without end.
class GearLock {
 public:
  GearLock(const std::filesystem::path& lock_file, std::string& error) {
    // A write lock needs a descriptor open for writing. The file is not created here: when it does
    // not exist, the change fails.
    fd_ = ::open(lock_file.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd_ < 0) {
      error =
          lock_file.filename().string() + " cannot be opened for writing: " + std::strerror(errno);
      return;
    }
    // The braces clear l_pid as well, which must be 0 for a lock owned by the open file; otherwise
    // fcntl refuses it.
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // A lock may lie beyond the end of the file, and taking it does not make the file longer.
    lock.l_start = kLockOffset;
    lock.l_len = 1;
    // Another writer holds the lock only while it reads and replaces the list, never while a
    // user types: the wait is short.
    int result;
    do {
      result = ::fcntl(fd_, F_OFD_SETLKW, &lock);
    } while (result != 0 && errno == EINTR);
    if (result != 0) {
      error = "the gear list cannot be locked: " + std::string(std::strerror(errno));
      ::close(fd_);
      // Marks the lock as not held and keeps the destructor from closing the descriptor a second
      // time.
      fd_ = -1;
    }
  }
  ~GearLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor of the open file releases it
  }
  GearLock(const GearLock&) = delete;
  GearLock& operator=(const GearLock&) = delete;
  bool held() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
};

// A writer that ended between creating its new file and renaming it left the new file behind.
// Under the lock no other writer is at work, so every such file is left over.
void RemoveLeftovers(const std::filesystem::path& path) {
  // A bare file name has an empty parent path, which opendir could not open.
  const auto dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  const std::string file_name = path.filename().string();
  DIR* entries = ::opendir(dir.c_str());
  if (entries == nullptr) return;
  const uid_t me = ::geteuid();
  while (const dirent* entry = ::readdir(entries)) {
    const std::string name = entry->d_name;
    if (!IsTempFileOf(name, file_name)) continue;
    struct stat st {};
    const auto file = dir / name;
    // lstat looks at the entry itself, so a symlink is passed by whatever it points to.
    if (::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != me) continue;
    ::unlink(file.c_str());
  }
  ::closedir(entries);
}

}  // namespace

std::string_view KindName(Kind kind) {
  return kKindNames[static_cast<size_t>(kind)];
}

// Names are compared byte by byte, so case counts. An empty name matches no gear.
bool Gear::Answers(std::string_view journal_name) const {
  if (journal_name.empty()) return false;
  if (journal_name == name) return true;
  for (const auto& former : former_names) {
    if (journal_name == former) return true;
  }
  return false;
}

std::string_view Header() {
  return kHeader;
}

// Unreadable lines move behind the gear, wherever they stood before. ParseText took off their line
// ends, so CR LF is added here.
std::string FileText(const List& list) {
  std::string text = std::string(kHeader) + "\r\n";
  for (const auto& g : list.gear) text += Line(g);
  for (const auto& line : list.unreadable) text += line + "\r\n";
  return text;
}

List ParseText(std::string_view text) {
  List list;
  size_t start = 0;
  while (start < text.size()) {
    // Lines are split before quotes are looked at, so a quoted name cannot contain a line break. A
    // last line without a line end is still read.
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = end + 1;
    if (line.empty() || line == kHeader) continue;
    if (auto gear = ParseLine(line)) {
      list.gear.push_back(std::move(*gear));
    } else {
      list.unreadable.emplace_back(line);
    }
  }
  return list;
}

List Read(const std::filesystem::path& path) {
  List list;
  const platform::io::RegularFile opened = platform::io::OpenRegular(path, O_RDONLY);
  if (opened.fd < 0) {
    if (opened.error == ENOENT) {
      list.missing = true;
    } else {
      list.error = opened.error != 0 ? std::strerror(opened.error) : "not a regular file";
    }
    return list;
  }
  const int fd = opened.fd;
  const struct stat& st = opened.info;
  std::string text;
  // The size is tested before the buffer is made, so a huge file costs no memory.
  if (st.st_size > kLargestFile) {
    list.error = "the file is too large for a gear list";
  } else {
    text.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    if (!platform::io::ReadAll(fd, text.data(), text.size(), got)) {
      list.error = std::strerror(errno);
    }
    text.resize(got);
  }
  ::close(fd);
  // A failed read returns no gear but a filled error, which Change must test before writing, or it
  // would replace the list with an empty one.
  if (!list.error.empty()) return list;
  List parsed = ParseText(text);
  parsed.missing = false;
  return parsed;
}

// The pointer leads into list.gear and holds only while that vector lives unchanged. A retired
// gear is passed over even when marked current; of two that qualify, the first in file order wins.
const Gear* CurrentOf(const List& list, int record) {
  for (const auto& g : list.gear) {
    if (g.record == record && g.current && !g.retired) return &g;
  }
  return nullptr;
}

std::string CurrentName(const std::filesystem::path& path, int record) {
  const List list = Read(path);
  const Gear* current = CurrentOf(list, record);
  return current ? current->name : std::string();
}

// index counts through the whole list, not through the participant's gear. With records 1, 2, 1, a
// call for record 1 and index 2 clears the first, leaves the second alone and marks the third.
void MakeCurrent(List& list, int record, std::optional<size_t> index) {
  for (size_t i = 0; i < list.gear.size(); ++i) {
    if (list.gear[i].record == record) list.gear[i].current = index && *index == i;
  }
}

ChangeResult Change(const std::filesystem::path& path, const std::filesystem::path& lock_file,
                    const std::function<bool(List&)>& change, std::string& error, List* after) {
  // The lock is taken before the list is read and held until return. Reading first would let
  // another writer's change slip in between and be overwritten.
  GearLock lock(lock_file, error);
  if (!lock.held()) return ChangeResult::kNotWritten;
  RemoveLeftovers(path);
  List list = Read(path);
  // A missing file sets no error, so change then starts from an empty list and the file is
  // created.
  if (!list.error.empty()) {
    error = path.filename().string() + " cannot be read: " + list.error;
    return ChangeResult::kNotWritten;
  }
  if (!change(list)) return ChangeResult::kRefused;
  // Cleared so that a reason found after the switch comes from the replacement and not from an
  // earlier call.
  errno = 0;
  switch (ReplaceFile(path, FileText(list))) {
    case WriteResult::kWritten:
      if (after) *after = std::move(list);
      return ChangeResult::kWritten;
    case WriteResult::kDiskError:
      error = "the disk reported an error while " + path.filename().string() + " was written";
      // The new list is in place despite the error, so the caller gets it as after a clean write.
      if (after) *after = std::move(list);
      return ChangeResult::kDiskError;
    case WriteResult::kNotWritten:
      break;
  }
  // Saved before the message is built, since the string work may change errno.
  const int why = errno;
  error = path.filename().string() + " cannot be written" +
          (why != 0 ? ": " + std::string(std::strerror(why)) : std::string());
  return ChangeResult::kNotWritten;
}

}  // namespace rwc::frame::gear
