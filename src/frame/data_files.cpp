// Reading and writing rwc.ovl and rwc.cnf.
#include "frame/data_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/drives.h"
#include "platform/file_io.h"

namespace rwc::frame {
namespace {

bool IsTempLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The middle of a temporary file's name, between the name of the file it replaces and the six
// characters mkstemp chooses: no name a user gives a file of their own looks like it.
constexpr std::string_view kTempMark = ".tmp-";

// ".rwc.ovl.tmp-Ab3xYz", as a rewrite of rwc.ovl or rwc.cnf names its new file.
bool IsOurTempName(std::string_view name) {
  return IsTempFileOf(name, "rwc.ovl") || IsTempFileOf(name, "rwc.cnf");
}

// After a rewrite whose end is uncertain, the file tells the truth: the new content in place is
// written (though the disk reported an error), anything else is not written.
WriteResult ReadBack(const std::filesystem::path& path, std::string_view content) {
  const SmallFile file = ReadSmallFile(path);
  return file.status == SmallFile::Status::kOk && file.content == content
             ? WriteResult::kDiskError
             : WriteResult::kNotWritten;
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

}  // namespace

std::vector<Item> SplitItems(std::string_view content) {
  // A file copied from a DOS disk may end with the DOS end-of-file mark: nothing after it counts.
  if (const size_t eof = content.find('\x1a'); eof != std::string_view::npos) {
    content = content.substr(0, eof);
  }
  std::vector<Item> items;
  size_t at = 0;
  const size_t end = content.size();
  auto at_line_end = [&](size_t i) { return content[i] == '\r' || content[i] == '\n'; };
  while (at < end) {
    while (at < end && (content[at] == ' ' || content[at] == '\t')) ++at;
    if (at >= end) break;
    // A line end straight after another separator starts no item: blank lines are skipped.
    if (at_line_end(at)) {
      ++at;
      continue;
    }
    Item item;
    if (content[at] == '"') {
      item.quoted = true;
      ++at;
      while (at < end && content[at] != '"' && !at_line_end(at)) item.text += content[at++];
      if (at < end && content[at] == '"') ++at;
      while (at < end && content[at] != ',' && !at_line_end(at)) ++at;
    } else {
      while (at < end && content[at] != ',' && !at_line_end(at)) item.text += content[at++];
      while (!item.text.empty() && (item.text.back() == ' ' || item.text.back() == '\t')) {
        item.text.pop_back();
      }
    }
    items.push_back(std::move(item));
    if (at < end && content[at] == ',') {
      ++at;
      // A comma at the end of a line leaves an empty item before the line end.
      size_t next = at;
      while (next < end && (content[next] == ' ' || content[next] == '\t')) ++next;
      if (next >= end || at_line_end(next)) {
        items.push_back(Item{});
        at = next;
      }
    } else if (at < end) {
      if (content[at] == '\r' && at + 1 < end && content[at + 1] == '\n') ++at;
      ++at;
    }
  }
  return items;
}

std::optional<int16_t> ParseInteger(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
    if (value > 32768) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < -32768 || value > 32767) return std::nullopt;
  return static_cast<int16_t>(value);
}

SmallFile ReadSmallFile(const std::filesystem::path& path) {
  SmallFile file;
  // Opening a FIFO that nobody writes returns at once instead of waiting for a writer.
  const platform::io::RegularFile opened = platform::io::OpenRegular(path, O_RDONLY);
  if (opened.fd < 0) {
    file.error = opened.error;
    file.status = opened.error == 0        ? SmallFile::Status::kNotRegular
                  : opened.error == ENOENT ? SmallFile::Status::kMissing
                                           : SmallFile::Status::kUnreadable;
    return file;
  }
  if (opened.info.st_size > static_cast<off_t>(kSmallFileLimit)) {
    file.status = SmallFile::Status::kTooLarge;
  } else {
    // The size may be wrong (a file still growing, or one of the kernel's): the read itself is
    // bounded too, one byte beyond the limit telling that there is more.
    file.status = SmallFile::Status::kOk;
    char buffer[kSmallFileLimit + 1];
    size_t got = 0;
    if (!platform::io::ReadAll(opened.fd, buffer, sizeof buffer, got)) {
      file.error = errno;
      file.status = SmallFile::Status::kUnreadable;
    } else if (got > kSmallFileLimit) {
      file.status = SmallFile::Status::kTooLarge;
    } else {
      file.content.assign(buffer, got);
    }
  }
  ::close(opened.fd);
  return file;
}

std::optional<HandoffState> ReadHandoff(const std::filesystem::path& path, std::string& error) {
  const std::string name = path.filename().string();
  const SmallFile file = ReadSmallFile(path);
  switch (file.status) {
    case SmallFile::Status::kOk:
      break;
    case SmallFile::Status::kMissing:
      error = "File not found: " + name;
      return std::nullopt;
    case SmallFile::Status::kNotRegular:
      error = "Not a regular file: " + name;
      return std::nullopt;
    case SmallFile::Status::kTooLarge:
      error = "File too large: " + name;
      return std::nullopt;
    case SmallFile::Status::kUnreadable:
      error = "Cannot read " + name + ": " + std::strerror(file.error);
      return std::nullopt;
  }
  auto items = SplitItems(file.content);
  if (items.size() < 6) {
    error = "Input past end of file: " + path.filename().string();
    return std::nullopt;
  }
  HandoffState state;
  state.HandoffText1 = items[0].text;
  state.ModuleCode = items[1].text;
  state.UpdatedFlag = items[2].text;
  auto record = ParseInteger(items[3].text);
  auto number6 = ParseInteger(items[5].text);
  if (!record || !number6) {
    error = "Bad number in " + path.filename().string();
    return std::nullopt;
  }
  state.RecordNumber = *record;
  state.HandoffText5 = items[4].text;
  state.HandoffNumber6 = *number6;
  return state;
}

std::string HandoffLine(const HandoffState& s) {
  return Quoted(s.HandoffText1) + "," + Quoted(s.ModuleCode) + "," + Quoted(s.UpdatedFlag) + "," +
         std::to_string(s.RecordNumber) + "," + Quoted(s.HandoffText5) + "," +
         std::to_string(s.HandoffNumber6);
}

WriteResult ReplaceFile(const std::filesystem::path& path, std::string_view content, Link link,
                        bool* own_file) {
  std::filesystem::path target = path;
  if (own_file != nullptr) *own_file = false;
  if (link == Link::kWriteThrough) {
    struct stat entry {};
    struct stat aim {};
    // A link someone else planted in a shared folder, or one to someone else's file, is no
    // configuration shared on purpose: the file gets a file of its own instead.
    if (::lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode) &&
        ::stat(path.c_str(), &aim) == 0 && S_ISREG(aim.st_mode) &&
        (entry.st_uid != ::geteuid() || aim.st_uid != ::geteuid())) {
      if (own_file != nullptr) *own_file = true;
    } else if (::lstat(path.c_str(), &entry) == 0) {
      if (S_ISLNK(entry.st_mode)) {
        // A link that leads nowhere is not followed: a file is never created at its target.
        char* resolved = ::realpath(path.c_str(), nullptr);
        if (resolved == nullptr) return WriteResult::kNotWritten;
        target = resolved;
        std::free(resolved);
        if (::stat(target.c_str(), &entry) != 0) return WriteResult::kNotWritten;
      }
      if (!S_ISREG(entry.st_mode)) return WriteResult::kNotWritten;
    } else if (errno != ENOENT) {
      return WriteResult::kNotWritten;
    }
  }
  const auto dir = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
  std::string temp =
      (dir / ("." + target.filename().string() + std::string(kTempMark) + "XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return WriteResult::kNotWritten;
  bool ok = true;
  struct stat old {};
  if (::stat(target.c_str(), &old) == 0) {
    ok = ::fchmod(fd, old.st_mode & 07777) == 0;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ok = ::fchmod(fd, 0666 & ~mask) == 0;
  }
  ok = ok && platform::io::WriteAll(fd, content.data(), content.size());
  // A file whose flush failed is not renamed: the old content stays, and saying "not written"
  // is then the truth.
  ok = ok && platform::io::FlushAll(fd);
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    ::unlink(temp.c_str());
    return WriteResult::kNotWritten;
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    // A rename reported as failed may still have happened (a network folder answering late).
    ::unlink(temp.c_str());
    return ReadBack(target, content);
  }
  // The rename itself reaches the disk only once the directory is flushed. When that fails the
  // new content may be in place all the same, and the caller must not say otherwise.
  const int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return WriteResult::kWritten;
  const bool flushed = platform::io::FlushAll(dir_fd);
  ::close(dir_fd);
  return flushed ? WriteResult::kWritten : ReadBack(target, content);
}

bool IsTempFileOf(std::string_view name, std::string_view file) {
  const size_t length = 1 + file.size() + kTempMark.size() + 6;
  if (name.size() != length || name[0] != '.' ||
      name.substr(1 + file.size(), kTempMark.size()) != kTempMark) {
    return false;
  }
  // The name of the file replaced is kept in the case it was found in: files from a DOS disk keep
  // their upper-case names.
  const std::string_view base = name.substr(1, file.size());
  bool lower = true, upper = true;
  for (size_t i = 0; i < file.size(); ++i) {
    const char c = file[i];
    const char up = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    lower = lower && base[i] == c;
    upper = upper && base[i] == up;
  }
  if (!lower && !upper) return false;
  for (char c : name.substr(1 + file.size() + kTempMark.size())) {
    if (!IsTempLetter(c)) return false;
  }
  return true;
}

WriteResult WriteHandoff(const std::filesystem::path& path, const HandoffState& state) {
  return ReplaceFile(path, HandoffLine(state) + "\r\n");
}

void RemoveLeftovers(const std::filesystem::path& dir, std::time_t older_than) {
  const int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return;
  DIR* entries = ::fdopendir(dir_fd);
  if (entries == nullptr) {
    ::close(dir_fd);
    return;
  }
  const uid_t me = ::geteuid();
  while (const dirent* entry = ::readdir(entries)) {
    if (!IsOurTempName(entry->d_name)) continue;
    struct stat st {};
    if (::fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != me || st.st_mtime >= older_than) continue;
    ::unlinkat(dir_fd, entry->d_name, 0);
  }
  ::closedir(entries);
}

void RemoveLeftoversBeside(const std::filesystem::path& file) {
  RemoveLeftovers(file.has_parent_path() ? file.parent_path() : std::filesystem::path("."),
                  std::time(nullptr) - kLeftoverAge);
}

DisplayConfig ReadDisplayConfig(const std::filesystem::path& path) {
  DisplayConfig config;
  const SmallFile file = ReadSmallFile(path);
  if (file.status != SmallFile::Status::kOk) return config;
  auto items = SplitItems(file.content);
  if (items.size() < 5) return config;
  for (size_t i = 0; i < 5; ++i) config.items[i] = items[i].text;
  config.ColorSet = items[3].text.empty() ? ' ' : items[3].text[0];
  config.SoundSwitch = items[4].text.empty() ? ' ' : items[4].text[0];
  return config;
}

ColorRoles FillColorRoles(char color_set) {
  static constexpr ColorRoles kSet1 = {0,  1,  3,  11, 9, 7, 12, 4, 15, 14, 2,
                                       23, 20, 16, 1,  3, 7, 0,  4, 6,  2,  5};
  static constexpr ColorRoles kSet2 = {0,  1,  3,  11, 9, 7, 1, 1, 15, 14, 0,
                                       23, 17, 16, 4,  6, 7, 0, 1, 6,  2,  5};
  static constexpr ColorRoles kMono = {0,  0,  0,  0, 0, 0, 0, 0, 0, 0, 0,
                                       16, 16, 16, 7, 7, 7, 7, 7, 7, 7, 7};
  if (color_set == '1') return kSet1;
  if (color_set == '2') return kSet2;
  return kMono;
}

std::optional<std::filesystem::path> DataFilePath(const platform::Drives& drives, bool on_floppy,
                                                  std::string_view name) {
  return drives.Resolve(on_floppy ? "b:\\" + std::string(name) : std::string(name));
}

std::string DisplayConfigLine(const std::array<std::string, 5>& items) {
  std::string line;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) line += ",";
    line += "\"" + items[i] + "\"";
  }
  return line + "\r\n";
}

}  // namespace rwc::frame
