// Reading and writing rwc.ovl and rwc.cnf.
#include "frame/data_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "platform/file_io.h"

namespace rwc::frame {
namespace {

std::optional<std::string> Slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream content;
  content << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return content.str();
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

std::optional<HandoffState> ReadHandoff(const std::filesystem::path& path, std::string& error) {
  auto content = Slurp(path);
  if (!content) {
    error = "File not found: " + path.filename().string();
    return std::nullopt;
  }
  auto items = SplitItems(*content);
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

bool ReplaceFile(const std::filesystem::path& path, std::string_view content) {
  const auto dir = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
  std::string temp = (dir / ("." + path.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  bool ok = true;
  struct stat old {};
  if (::stat(path.c_str(), &old) == 0) {
    ok = ::fchmod(fd, old.st_mode & 07777) == 0;
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ok = ::fchmod(fd, 0666 & ~mask) == 0;
  }
  size_t put = 0;
  while (ok && put < content.size()) {
    const ssize_t w = ::write(fd, content.data() + put, content.size() - put);
    if (w < 0 && errno == EINTR) continue;
    ok = w > 0;
    if (ok) put += static_cast<size_t>(w);
  }
  ok = ok && platform::io::FlushAll(fd);
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  // The rename itself reaches the disk only once the directory is flushed.
  const int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    platform::io::FlushAll(dir_fd);
    ::close(dir_fd);
  }
  return true;
}

bool WriteHandoff(const std::filesystem::path& path, const HandoffState& state) {
  return ReplaceFile(path, HandoffLine(state) + "\r\n");
}

DisplayConfig ReadDisplayConfig(const std::filesystem::path& path) {
  DisplayConfig config;
  auto content = Slurp(path);
  if (!content) return config;
  auto items = SplitItems(*content);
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

}  // namespace rwc::frame
