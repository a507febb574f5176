// Reading activity files for the log: files and folders, read in chunks, unpacked on the way.
#include "import/import.h"

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <system_error>

#include "import/libraries.h"
#include "import/reader.h"
#include "platform/file_io.h"

namespace rwc::import {
namespace {

// Each file name is first matched to a format by its suffix, and a Pump then carries the bytes in
// chunks from the open file, through zlib when the name ends in .gz, into the reader for that
// format. ReadFile and ReadBytes both drive a Pump the same way: Feed until it returns false or
// the bytes run out, then Finish once for the result. Failures travel as refusals inside a
// FileResult, so one bad file does not end a batch. ReadPaths expands folders through
// FindActivityFiles before it reads anything, then gathers the results in the order of the paths.
constexpr std::size_t kChunk = 64 * 1024;

// Only the letters of name are folded to lower case, so suffix must be given in lower case:
// "RIDE.GPX" ends with ".gpx", but nothing ends with ".GPX". The length test comes first because
// substr would otherwise start from a wrapped-around position.
bool EndsWith(std::string_view name, std::string_view suffix) {
  if (name.size() < suffix.size()) return false;
  const std::string_view tail = name.substr(name.size() - suffix.size());
  return std::equal(tail.begin(), tail.end(), suffix.begin(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

std::unique_ptr<Reader> MakeReader(Format format, std::string file_name) {
  switch (format) {
    case Format::kTcx:
      return MakeTcxReader(std::move(file_name));
    case Format::kGpx:
      return MakeGpxReader(std::move(file_name));
    case Format::kFit:
      break;
  }
  // Format::kFit breaks out of the switch to land here, so every path returns a reader.
  return MakeFitReader(std::move(file_name));
}

FileResult Refused(std::string file_name, RefusalKind kind, std::string reason) {
  FileResult result;
  result.refusals.push_back({std::move(file_name), kind, std::move(reason)});
  return result;
}

// Hands a file's bytes to its reader, unpacking them first when the file is compressed.
class Pump {
 public:
  Pump(std::string file_name, FileKind kind)
      : file_name_(std::move(file_name)),
        kind_(kind),
        reader_(MakeReader(kind.format, file_name_)) {
    // The reader exists by now whatever happens below; a failure to start the unpacker is only
    // noted in stop_, since a constructor has no result to return. Feed and Finish both look at
    // stop_ first.
    if (kind_.gzip) {
      std::string unavailable;
      zlib_ = LoadZlib(unavailable);
      // 15 + 16: a window of 32 KB and a gzip wrapper.
      if (zlib_ == nullptr) {
        Stop(RefusalKind::kUnreadable, "could not be read: " + unavailable);
      } else if (zlib_->inflate_init2(&zip_, 15 + 16, ZLIB_VERSION,
                                      static_cast<int>(sizeof(z_stream))) != Z_OK) {
        Stop(RefusalKind::kUnreadable, "could not be read: the unpacker could not start");
      } else {
        zip_open_ = true;
        out_.resize(kChunk);
      }
    }
  }
  ~Pump() {
    // inflateEnd may only run on a stream that inflateInit2_ set up, which zip_open_ records.
    if (zip_open_) zlib_->inflate_end(&zip_);
  }
  // zlib's internal state points back at its z_stream, and a copy would also end the same stream
  // twice, so a Pump stays where it was made.
  Pump(const Pump&) = delete;
  Pump& operator=(const Pump&) = delete;

  // False once nothing more need be read.
  bool Feed(std::span<const std::uint8_t> bytes) {
    if (stop_) return false;
    if (!kind_.gzip) return Give(bytes);
    // Without ZLIB_CONST zlib declares next_in as a pointer to non-const, though inflate only
    // reads through it; hence the cast.
    zip_.next_in = const_cast<Bytef*>(bytes.data());
    // The cast cannot lose bytes: ReadFile passes at most kChunk and ReadBytes has already refused
    // more than kLargestFile.
    zip_.avail_in = static_cast<uInt>(bytes.size());
    while (zip_.avail_in > 0 && !stop_) {
      if (member_ended_) {
        // Another gzip member follows the one that ended: its contents continue the file.
        zlib_->inflate_reset(&zip_);
        // The reset waits until more input is at hand, so a file that stops right after a member
        // leaves member_ended_ true, which Finish needs to tell a whole file from a cut one.
        member_ended_ = false;
      }
      zip_.next_out = out_.data();
      zip_.avail_out = static_cast<uInt>(out_.size());
      const int status = zlib_->inflate(&zip_, Z_NO_FLUSH);
      // Z_BUF_ERROR only means that no progress was possible with the present input and room, so
      // it does not count as damage.
      if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
        Stop(RefusalKind::kDamaged, "is damaged: its compressed data is broken");
        break;
      }
      // inflate lowers avail_out by what it wrote: of 65536 bytes of room with 60000 left over,
      // 5536 were made.
      const std::size_t made = out_.size() - zip_.avail_out;
      unpacked_ += made;
      // The count runs over all members and is tested before the bytes are handed on, so a small
      // file that unpacks to a huge one is stopped within one chunk of the limit.
      if (unpacked_ > kLargestFile) {
        Stop(RefusalKind::kTooLarge, "is over 64 MB unpacked");
        break;
      }
      if (made > 0 && !Give({out_.data(), made})) break;
      if (status == Z_STREAM_END) member_ended_ = true;
      if (status == Z_BUF_ERROR && made == 0) break;
    }
    return !stop_;
  }

  FileResult Finish() {
    if (stop_) return Refused(file_name_, stop_->kind, stop_->reason);
    // A reader that gave up ends the unpacking early, so a missing member end then says nothing
    // about the file, and the reader's own reason is wanted. An empty .gz file never ends a member
    // and comes back as cut short.
    if (kind_.gzip && !member_ended_ && !given_up_) {
      return Refused(file_name_, RefusalKind::kCut, "is cut short: its compressed data ends early");
    }
    return reader_->Finish();
  }

 private:
  // A refusal by the reader sets given_up_ rather than stop_, so that Finish still asks the reader
  // for its reason.
  bool Give(std::span<const std::uint8_t> bytes) {
    if (!reader_->Feed(bytes)) given_up_ = true;
    return !given_up_;
  }
  void Stop(RefusalKind kind, std::string reason) {
    stop_ = Refusal{file_name_, kind, std::move(reason)};
  }

  // This must stay declared before reader_: the constructor moves its argument in here and then
  // makes the reader from this member.
  std::string file_name_;
  FileKind kind_;
  std::unique_ptr<Reader> reader_;
  const Zlib* zlib_ = nullptr;
  z_stream zip_{};
  bool zip_open_ = false;
  bool member_ended_ = false;
  bool given_up_ = false;  // the reader refused the file: its reason stands
  std::uint64_t unpacked_ = 0;
  std::vector<std::uint8_t> out_;
  std::optional<Refusal> stop_;
};

FileResult Unknown(std::string file_name) {
  return Refused(std::move(file_name), RefusalKind::kNotActivity,
                 "is not an activity file: its name ends in none of .fit, .tcx, .gpx (or .gz)");
}

}  // namespace

std::chrono::local_seconds LocalStart(const Activity& activity,
                                      std::chrono::seconds offset_if_untold) {
  // A local_only start is already local time and is not shifted. Otherwise the file's own offset
  // wins over the caller's: 06:30 UTC with an offset of two hours gives 08:30.
  const std::chrono::seconds offset = activity.local_only
                                          ? std::chrono::seconds(0)
                                          : activity.utc_offset.value_or(offset_if_untold);
  return std::chrono::local_seconds(activity.start.time_since_epoch() + offset);
}

// For Sport::kOther the view may point into activity.sport_name, so it must not outlive the
// activity.
std::string_view SportWord(const Activity& activity) {
  switch (activity.sport) {
    case Sport::kRunning:
      return "running";
    case Sport::kWalking:
      return "walking";
    case Sport::kCycling:
      return "cycling";
    case Sport::kOther:
      break;
  }
  return activity.sport_name.empty() ? std::string_view("other")
                                     : std::string_view(activity.sport_name);
}

std::string_view SubSportWord(SubSport sub_sport) {
  switch (sub_sport) {
    case SubSport::kNone:
      return "";
    case SubSport::kTrail:
      return "trail";
    case SubSport::kTreadmill:
      return "treadmill";
    case SubSport::kHiking:
      return "hiking";
    case SubSport::kRoad:
      return "road";
    case SubSport::kMountain:
      return "mountain";
    case SubSport::kGravel:
      return "gravel";
    case SubSport::kIndoor:
      return "indoor";
    case SubSport::kEBike:
      return "e-bike";
  }
  return "";
}

// The .gz is cut off first and the rest is tested again: "ride.fit.gz" becomes "ride.fit", FIT
// with gzip, while "notes.gz" becomes "notes" and has no kind.
std::optional<FileKind> KindOfName(std::string_view file_name) {
  const bool gzip = EndsWith(file_name, ".gz");
  if (gzip) file_name.remove_suffix(3);
  if (EndsWith(file_name, ".fit")) return FileKind{Format::kFit, gzip};
  if (EndsWith(file_name, ".tcx")) return FileKind{Format::kTcx, gzip};
  if (EndsWith(file_name, ".gpx")) return FileKind{Format::kGpx, gzip};
  return std::nullopt;
}

FileResult ReadBytes(std::string_view file_name, std::span<const std::uint8_t> bytes) {
  const auto kind = KindOfName(file_name);
  if (!kind) return Unknown(std::string(file_name));
  if (bytes.size() > kLargestFile)
    return Refused(std::string(file_name), RefusalKind::kTooLarge, "is over 64 MB");
  Pump pump(std::string(file_name), *kind);
  // The returned bool can be ignored, as Finish reports whatever stopped the feeding.
  pump.Feed(bytes);
  return pump.Finish();
}

FileResult ReadFile(const std::filesystem::path& path) {
  const std::string name = path.filename().string();
  FileResult result;
  const auto kind = KindOfName(name);
  if (!kind) {
    result = Unknown(name);
  } else {
    // Opened without waiting: a FIFO named like an activity file would hold the import for ever.
    const platform::io::RegularFile file = platform::io::OpenRegular(path, O_RDONLY);
    // A negative descriptor has two meanings, told apart by error: nonzero is a system error to be
    // put into words, zero means that the path is something other than a regular file.
    if (file.fd < 0 && file.error != 0) {
      result = Refused(name, RefusalKind::kUnreadable,
                       std::string("could not be read: ") + std::strerror(file.error));
    } else if (file.fd < 0) {
      result = Refused(name, RefusalKind::kUnreadable, "could not be read: it is not a file");
    } else if (static_cast<std::uint64_t>(file.info.st_size) > kLargestFile) {
      result = Refused(name, RefusalKind::kTooLarge, "is over 64 MB");
    } else {
      Pump pump(name, *kind);
      std::vector<std::uint8_t> buffer(kChunk);
      std::uint64_t total = 0;
      bool failed = false;
      for (;;) {
        size_t n = 0;
        if (!platform::io::ReadAll(file.fd, buffer.data(), buffer.size(), n)) {
          result = Refused(name, RefusalKind::kUnreadable,
                           std::string("could not be read: ") + std::strerror(errno));
          failed = true;
          break;
        }
        // A file of exactly 131072 bytes fills the buffer twice, and the third read of zero bytes
        // ends the loop here.
        if (n == 0) break;
        total += n;
        if (total > kLargestFile) {  // it grew while being read
          result = Refused(name, RefusalKind::kTooLarge, "is over 64 MB");
          failed = true;
          break;
        }
        // This is not marked as failed, because the Pump or its reader holds the reason and Finish
        // must be asked for it.
        if (!pump.Feed({buffer.data(), n})) break;
        if (n < buffer.size()) break;  // the end of the file
      }
      if (!failed) result = pump.Finish();
    }
    if (file.fd >= 0) ::close(file.fd);
  }
  result.path = path;
  return result;
}

std::vector<std::filesystem::path> FindActivityFiles(const std::filesystem::path& folder,
                                                     std::vector<FileResult>& errors) {
  namespace fs = std::filesystem;
  std::vector<fs::path> found;
  std::error_code error;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    std::error_code type_error;
    // The name is tested first, so only matching entries need their type looked up. If that lookup
    // fails the entry is passed over without ending the search.
    if (KindOfName(it->path().filename().string()) && it->is_regular_file(type_error)) {
      found.push_back(it->path());
    }
  }
  // An error ends the walk, but the files found before it are still sorted and returned beside the
  // refusal.
  if (error) {
    FileResult failed = Refused(folder.filename().string(), RefusalKind::kUnreadable,
                                "could not be searched: " + error.message());
    failed.path = folder;
    errors.push_back(std::move(failed));
  }
  // Folder iteration has no set order. Comparing native strings also differs from path's own
  // operator<, which goes name by name: here "a-b/x" comes before "a/x", since '-' sorts below
  // '/'.
  std::sort(found.begin(), found.end(),
            [](const fs::path& a, const fs::path& b) { return a.native() < b.native(); });
  return found;
}

std::vector<FileResult> ReadPaths(std::span<const std::filesystem::path> paths,
                                  const Progress& progress) {
  namespace fs = std::filesystem;
  std::vector<FileResult> results;
  // Each path becomes its list of files first, so that the progress knows the whole count.
  std::vector<std::vector<fs::path>> files(paths.size());
  std::vector<std::vector<FileResult>> errors(paths.size());
  std::size_t total = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    std::error_code error;
    // A path that does not exist is no directory either, so it goes on as a file and ReadFile
    // turns it into a refusal.
    if (fs::is_directory(paths[i], error)) {
      files[i] = FindActivityFiles(paths[i], errors[i]);
    } else {
      files[i].push_back(paths[i]);
    }
    total += files[i].size();
  }
  std::size_t done = 0;
  for (std::size_t i = 0; i < paths.size(); ++i) {
    // A folder's search errors come ahead of its files and are not counted in the progress, whose
    // total holds files only.
    for (FileResult& e : errors[i]) results.push_back(std::move(e));
    for (const fs::path& file : files[i]) {
      results.push_back(ReadFile(file));
      // The result is stored before progress is asked, so the file just read is kept when the
      // caller stops.
      if (progress && !progress(++done, total)) return results;
    }
  }
  return results;
}

std::vector<FileResult> ReadPath(const std::filesystem::path& path, const Progress& progress) {
  return ReadPaths(std::span<const std::filesystem::path>(&path, 1), progress);
}

}  // namespace rwc::import
