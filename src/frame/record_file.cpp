// Record access on the open rwc.db2 with positioned reads and writes.
#include "frame/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/file_io.h"

namespace rwc::frame {
namespace {

// Reads and writes fixed-size records at offsets worked out from their numbers. Open or
// OpenOrCreate sets the descriptor, the writable flag and the path the other methods rely on;
// Close resets the first two. Append and ShortenToWholeRecords lock the whole file and Update
// locks one record, each until it returns, while Read, ReadRange and Write take no lock
// themselves. A change through Update runs as lock, fresh read, change, write and flush, and after
// a failure a read back decides the outcome.
off_t Offset(int n) {
  // Record 1 starts at byte 0 and record 3 at 2 * 774 = 1548.
  return static_cast<off_t>(n - 1) * kRecordSize;
}

bool SetLock(int fd, long start, long length, short type, bool wait) {
  // Locks of the F_OFD kind require l_pid to be 0, which the empty braces see to. They belong to
  // the open file description, not the process, so two separate opens in one program exclude each
  // other as well.
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  int result;
  do {
    result = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
  } while (result == -1 && errno == EINTR);
  return result == 0;
}

// The file's descriptor, or -1 with errno set: a directory is said as the system says it ("Is a
// directory"); a FIFO or a device is not a file the system ever made.
int OpenRegular(const std::filesystem::path& path, int flags, IoStatus& status) {
  const platform::io::RegularFile file = platform::io::OpenRegular(path, flags);
  if (file.fd >= 0) {
    status = IoStatus::kOk;
    return file.fd;
  }
  // No descriptor and no error means the path was found but is not a regular file; the mode then
  // picks the errno, EISDIR for a directory and EINVAL for the rest.
  const bool other_kind = file.error == 0 && !S_ISDIR(file.info.st_mode);
  const int error = file.error != 0 ? file.error : other_kind ? EINVAL : EISDIR;
  status = error == ENOENT ? IoStatus::kMissing
           : other_kind    ? IoStatus::kNotRegular
                           : IoStatus::kFailed;
  errno = error;
  return -1;
}

// The errors that mean writing is not allowed here. Only these let Open fall back to reading; a
// missing file, for one, does not.
bool Refused(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

bool FlushDirectoryOf(const std::filesystem::path& path) {
  // A bare file name has an empty parent path, which open would reject, so the current directory
  // stands in for it.
  const auto dir = path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path();
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool flushed = platform::io::FlushAll(fd);
  ::close(fd);
  return flushed;
}

}  // namespace

IoStatus RecordFile::Open(const std::filesystem::path& path, OpenMode mode) {
  Close();
  IoStatus status = IoStatus::kOk;
  if (mode != OpenMode::kReadOnly) {
    fd_ = OpenRegular(path, O_RDWR, status);
    writable_ = fd_ >= 0;
    // Falls through only when the mode allows reading alone and writing was refused. Refused needs
    // the errno OpenRegular left, so nothing that could change it may come in between.
    if (fd_ >= 0 || mode == OpenMode::kReadWrite || !Refused(errno)) {
      if (fd_ >= 0) path_ = path;
      return status;
    }
  }
  fd_ = OpenRegular(path, O_RDONLY, status);
  writable_ = false;
  if (fd_ >= 0) path_ = path;
  return status;
}

IoStatus RecordFile::OpenOrCreate(const std::filesystem::path& path, bool& created) {
  Close();
  created = false;
  IoStatus status = IoStatus::kOk;
  // O_EXCL makes the system decide who creates the file: of two programs starting together one
  // gets created = true, and the other meets EEXIST and opens the existing file below.
  fd_ = OpenRegular(path, O_RDWR | O_CREAT | O_EXCL, status);
  if (fd_ >= 0) {
    created = true;
    // The file is made and open either way; only whether its name is kept on the disk is in doubt.
    if (!FlushDirectoryOf(path)) status = IoStatus::kNotFlushed;
  } else if (errno == EEXIST) {
    fd_ = OpenRegular(path, O_RDWR, status);
  }
  writable_ = fd_ >= 0;
  if (fd_ >= 0) path_ = path;
  return status;
}

void RecordFile::Close() {
  // path_ is left as it was, so path() still names the last file opened. Closing twice does no
  // harm, as fd_ is -1 after the first.
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  writable_ = false;
}

IoStatus RecordFile::Read(int n, ParticipantRecord& record) const {
  std::vector<ParticipantRecord> one;
  const IoStatus status = ReadRange(n, 1, one);
  if (status != IoStatus::kOk) return status;
  // ReadRange counts the end of the file as kOk with nothing appended; for a single record that
  // means it is not wholly there.
  if (one.empty()) return IoStatus::kShort;
  record = one.front();
  return IoStatus::kOk;
}

IoStatus RecordFile::ReadRange(int first, int count, std::vector<ParticipantRecord>& out) const {
  if (fd_ < 0) return IoStatus::kFailed;
  if (first < 1) return IoStatus::kShort;
  if (count <= 0) return IoStatus::kOk;
  // A screenful at a time through one buffer on the stack: reading a page of the list takes no
  // memory of its own. Only what the file gave is decoded, so the buffer is not cleared first.
  constexpr int kChunk = 16;
  std::array<uint8_t, kChunk * kRecordSize> bytes;
  out.reserve(out.size() + static_cast<size_t>(count));
  // For count 20 the first pass wants 16 records (12384 bytes) and the second 4 (3096); done then
  // stands at 32, which ends the loop just as 20 would.
  for (int done = 0; done < count;) {
    const size_t wanted = static_cast<size_t>(std::min(kChunk, count - done)) * kRecordSize;
    const off_t offset = Offset(first + done);
    size_t got = 0;
    // A positioned read may give fewer bytes than asked, so it is repeated until the chunk is full
    // or a read of 0 marks the end of the file.
    while (got < wanted) {
      const ssize_t r = platform::io::ReadAt(fd_, bytes.data() + got, wanted - got,
                                             offset + static_cast<off_t>(got));
      // Records decoded from earlier chunks stay in out even though the call fails.
      if (r < 0) return IoStatus::kFailed;
      if (r == 0) break;
      got += static_cast<size_t>(r);
    }
    // Steps over whole records only: with 2000 bytes got, those at 0 and 774 are decoded and the
    // last 452 bytes are left out.
    for (size_t at = 0; at + kRecordSize <= got; at += kRecordSize) {
      out.push_back(ParticipantRecord::Decode(
          std::span<const uint8_t, kRecordSize>(bytes.data() + at, kRecordSize)));
    }
    if (got < wanted) break;  // the end of the file
    done += kChunk;
  }
  return IoStatus::kOk;
}

IoStatus RecordFile::Write(int n, const ParticipantRecord& record) const {
  if (fd_ < 0) return IoStatus::kFailed;
  if (!writable_) return IoStatus::kReadOnly;
  // Checking against Count is what keeps a write from extending the file. The check and the write
  // are separate steps, so a caller needs the lock to keep the file from changing in between.
  if (n < 1 || n > Count()) return IoStatus::kShort;
  const auto bytes = record.Bytes();
  if (!platform::io::WriteAll(fd_, bytes.data(), bytes.size(), Offset(n))) return IoStatus::kFailed;
  return platform::io::FlushData(fd_) ? IoStatus::kOk : IoStatus::kNotFlushed;
}

int RecordFile::Count() const {
  if (fd_ < 0) return 0;
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return 0;
  const off_t count = info.st_size / kRecordSize;
  // Capped before the cast, so a huge file cannot overflow the int.
  return count > kMostRecords ? kMostRecords : static_cast<int>(count);
}

long RecordFile::TrailingBytes() const {
  if (fd_ < 0) return 0;
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return 0;
  return static_cast<long>(info.st_size % kRecordSize);
}

IoStatus RecordFile::ShortenToWholeRecords(const LockWait& wait, std::filesystem::path& kept,
                                           long& bytes) const {
  kept.clear();
  bytes = 0;
  if (fd_ < 0) return IoStatus::kFailed;
  if (!writable_) return IoStatus::kReadOnly;
  // Start 0 with length 0 covers the file to its end and whatever is added later. The size is read
  // only after this, so an append under way elsewhere is not taken for a cut-off record.
  const Lock lock = LockBytes(0, 0, wait);
  if (lock.gave_up()) return IoStatus::kCancelled;
  if (!lock.held()) return IoStatus::kFailed;
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return IoStatus::kFailed;
  // A file of 2000 bytes gives whole = 1548 and cut = 452.
  const off_t whole = info.st_size - info.st_size % kRecordSize;
  const size_t cut = static_cast<size_t>(info.st_size - whole);
  if (cut == 0) return IoStatus::kOk;
  std::vector<uint8_t> tail(cut);
  size_t got = 0;
  if (!platform::io::ReadAll(fd_, tail.data(), cut, got, whole) || got < cut) {
    return IoStatus::kFailed;
  }
  // A copy of its own, never over a file that is there already.
  int copy = -1;
  std::filesystem::path name;
  for (int i = 1; i < 100 && copy < 0; ++i) {
    name = path_;
    name += i == 1 ? ".cut" : ".cut." + std::to_string(i);
    // O_EXCL turns a name already taken into EEXIST, and the loop goes on to the next, up to
    // NAME.cut.99.
    copy = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (copy < 0 && errno != EEXIST) return IoStatus::kFailed;
  }
  if (copy < 0) return IoStatus::kFailed;
  bool ok =
      platform::io::WriteAll(copy, tail.data(), tail.size(), 0) && platform::io::FlushData(copy);
  const int error = errno;
  ok = ::close(copy) == 0 && ok;
  if (ok) {
    const auto dir = path_.has_parent_path() ? path_.parent_path() : std::filesystem::path(".");
    const int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The copy's name must be on the disk too before the original loses those bytes, hence the
    // flush of the directory.
    ok = dir_fd >= 0 && platform::io::FlushAll(dir_fd);
    if (dir_fd >= 0) ::close(dir_fd);
  }
  if (!ok) {
    ::unlink(name.c_str());
    errno = error;
    return IoStatus::kFailed;
  }
  // Set before the shortening, so that the caller learns of the copy even if ftruncate fails.
  kept = name;
  bytes = static_cast<long>(cut);
  if (::ftruncate(fd_, whole) != 0) return IoStatus::kFailed;
  return platform::io::FlushData(fd_) ? IoStatus::kOk : IoStatus::kNotFlushed;
}

IoStatus RecordFile::Append(const ParticipantRecord& record, const LockWait& wait,
                            int& number) const {
  if (fd_ < 0) return IoStatus::kFailed;
  if (!writable_) return IoStatus::kReadOnly;
  // The whole file, and beyond its end: a second program appending waits for this one.
  const Lock lock = LockBytes(0, 0, wait);
  if (lock.gave_up()) return IoStatus::kCancelled;
  if (!lock.held()) return IoStatus::kFailed;
  struct stat info {};
  if (::fstat(fd_, &info) != 0) return IoStatus::kFailed;
  const off_t size = info.st_size;
  // Appending after a partial record would put the new one off the 774-byte grid, where Offset
  // could not find it.
  if (size % kRecordSize != 0) return IoStatus::kCutOff;
  if (size / kRecordSize >= kMostRecords) return IoStatus::kFull;
  const auto bytes = record.Bytes();
  if (!platform::io::WriteAll(fd_, bytes.data(), bytes.size(), size)) {
    const int error = errno;
    // A half-written record would shift every later one: take it back off. When even that fails
    // the file ends in a cut-off record, which TrailingBytes tells.
    [[maybe_unused]] const int taken_back = ::ftruncate(fd_, size);
    errno = error;
    return IoStatus::kFailed;
  }
  // A file of 1548 bytes holds two records, so the new one is number 3.
  number = static_cast<int>(size / kRecordSize) + 1;
  return platform::io::FlushData(fd_) ? IoStatus::kOk : IoStatus::kNotFlushed;
}

UpdateOutcome RecordFile::Update(int n, std::string_view what,
                                 const std::function<void(ParticipantRecord&)>& change,
                                 const LockWait& wait, UncertainWrite& uncertain,
                                 ParticipantRecord& result, const AfterWrite& after_write) const {
  if (fd_ < 0) return UpdateOutcome::kNotWritten;
  if (!writable_) return UpdateOutcome::kReadOnly;
  // Held to the end of the function, so the read, the write, any read back and after_write all
  // fall under one lock.
  const Lock lock = LockRecord(n, wait);
  if (lock.gave_up()) return UpdateOutcome::kCancelled;
  if (!lock.held()) return UpdateOutcome::kNotWritten;
  ParticipantRecord fresh;
  switch (Read(n, fresh)) {
    case IoStatus::kOk:
      break;
    case IoStatus::kShort:
      return UpdateOutcome::kGone;
    default:
      return UpdateOutcome::kNotWritten;
  }
  const auto before = fresh.Bytes();
  // Had an uncertain write added 5 miles to record 2, asking again with the same what finds the
  // bytes equal to after, and change is not run a second time.
  if (uncertain.pending && uncertain.n == n && uncertain.what == what &&
      before == uncertain.after) {
    // The write that ended uncertain did reach the file: the change is there already.
    uncertain.pending = false;
    result = fresh;
    if (after_write) after_write(ParticipantRecord::Decode(uncertain.before), fresh);
    return UpdateOutcome::kWritten;
  }
  uncertain.pending = false;
  const ParticipantRecord read = fresh;
  change(fresh);
  const auto after = fresh.Bytes();
  // kNotFlushed goes to the default case like kFailed, and the read back settles both.
  switch (Write(n, fresh)) {
    case IoStatus::kOk:
      result = fresh;
      if (after_write) after_write(read, fresh);
      return UpdateOutcome::kWritten;
    case IoStatus::kReadOnly:
      return UpdateOutcome::kReadOnly;
    case IoStatus::kShort:
      return UpdateOutcome::kGone;
    default:
      break;
  }
  // The write or its flush failed: what the file holds now decides what the user is told.
  const int error = errno;
  ParticipantRecord back;
  if (Read(n, back) == IoStatus::kOk) {
    const auto now = back.Bytes();
    if (now == after) {
      result = fresh;
      if (after_write) after_write(read, fresh);
      errno = error;
      return UpdateOutcome::kWrittenDiskError;
    }
    if (now == before) {
      errno = error;
      return UpdateOutcome::kNotWritten;
    }
  }
  // Neither the old bytes nor the new were read back, or the read failed. The fields go in
  // declaration order, after ahead of before.
  uncertain = UncertainWrite{true, n, std::string(what), after, before};
  errno = error;
  return UpdateOutcome::kUncertain;
}

RecordFile::Lock RecordFile::LockRecord(int n, const LockWait& wait) const {
  if (fd_ < 0 || n < 1) return Lock();
  return LockBytes(static_cast<long>(Offset(n)), kRecordSize, wait);
}

// Polls with non-blocking attempts, so that give_up can be asked in between. Twenty pauses of 25
// ms pass, about half a second, before begin is called.
RecordFile::Lock RecordFile::LockBytes(long start, long length, const LockWait& wait) const {
  if (fd_ < 0) return Lock();
  // Another program holding the record usually lets go within a moment: try quietly first, then
  // say so and go on trying until it lets go or the user gives up.
  constexpr auto kPause = std::chrono::milliseconds(25);
  constexpr int kQuietAttempts = 20;
  bool began = false;
  Lock result;
  for (int attempt = 0;; ++attempt) {
    if (SetLock(fd_, start, length, F_WRLCK, false)) {
      result = Lock(fd_, start, length);
      break;
    }
    // These two mean another holder has the range. Any other error ends the loop with a lock that
    // is neither held nor given up, which callers report as a failure.
    if (errno != EAGAIN && errno != EACCES) break;
    if (attempt >= kQuietAttempts && !began) {
      began = true;
      if (wait.begin) wait.begin();
    }
    if (began && wait.give_up && wait.give_up()) {
      result.gave_up_ = true;
      break;
    }
    std::this_thread::sleep_for(kPause);
  }
  if (began && wait.end) {
    const int error = errno;
    wait.end();
    errno = error;
  }
  return result;
}

RecordFile::Lock& RecordFile::Lock::operator=(Lock&& other) noexcept {
  // What this lock held is released first; the other then gives up its descriptor, so that the
  // range is unlocked once only.
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    start_ = other.start_;
    length_ = other.length_;
    gave_up_ = other.gave_up_;
    other.fd_ = -1;
  }
  return *this;
}

// The lock borrows the file's descriptor without owning it, so it must be released before the
// RecordFile is closed or opened anew.
void RecordFile::Lock::Release() {
  if (fd_ >= 0) SetLock(fd_, start_, length_, F_UNLCK, false);
  fd_ = -1;
}

}  // namespace rwc::frame
