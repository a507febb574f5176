// Record access on the open rwc.db2 with positioned reads and writes.
#include "frame/record_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/file_io.h"

namespace rwc::frame {
namespace {

off_t Offset(int n) {
  return static_cast<off_t>(n - 1) * kRecordSize;
}

bool SetLock(int fd, int n, short type, bool wait) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = Offset(n);
  lock.l_len = kRecordSize;
  int result;
  do {
    result = ::fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
  } while (result == -1 && errno == EINTR);
  return result == 0;
}

}  // namespace

IoStatus RecordFile::Open(const std::filesystem::path& path) {
  Close();
  fd_ = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) return errno == ENOENT ? IoStatus::kMissing : IoStatus::kFailed;
  path_ = path;
  return IoStatus::kOk;
}

void RecordFile::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

IoStatus RecordFile::Read(int n, ParticipantRecord& record) const {
  if (fd_ < 0) return IoStatus::kFailed;
  if (n < 1) return IoStatus::kShort;
  std::array<uint8_t, kRecordSize> bytes{};
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t r =
        ::pread(fd_, bytes.data() + got, bytes.size() - got, Offset(n) + static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return IoStatus::kFailed;
    if (r == 0) return IoStatus::kShort;
    got += static_cast<size_t>(r);
  }
  record = ParticipantRecord::Decode(bytes);
  return IoStatus::kOk;
}

IoStatus RecordFile::Write(int n, const ParticipantRecord& record) const {
  if (fd_ < 0) return IoStatus::kFailed;
  if (n < 1 || n > Count()) return IoStatus::kShort;
  const auto bytes = record.Bytes();
  size_t put = 0;
  while (put < bytes.size()) {
    const ssize_t w =
        ::pwrite(fd_, bytes.data() + put, bytes.size() - put, Offset(n) + static_cast<off_t>(put));
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return IoStatus::kFailed;
    put += static_cast<size_t>(w);
  }
  return platform::io::FlushData(fd_) ? IoStatus::kOk : IoStatus::kFailed;
}

int RecordFile::Count() const {
  if (fd_ < 0) return 0;
  const off_t end = ::lseek(fd_, 0, SEEK_END);
  if (end < 0) return 0;
  const off_t count = end / kRecordSize;
  return count > 32767 ? 32767 : static_cast<int>(count);
}

RecordFile::Lock RecordFile::LockRecord(int n, const std::function<void()>& on_wait) const {
  if (fd_ < 0 || n < 1) return Lock();
  // Another program holding the record usually lets go within a moment: try quietly first.
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (SetLock(fd_, n, F_WRLCK, false)) return Lock(fd_, n);
    if (errno != EAGAIN && errno != EACCES) return Lock();
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  if (on_wait) on_wait();
  if (SetLock(fd_, n, F_WRLCK, true)) return Lock(fd_, n);
  return Lock();
}

RecordFile::Lock& RecordFile::Lock::operator=(Lock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    n_ = other.n_;
    other.fd_ = -1;
  }
  return *this;
}

void RecordFile::Lock::Release() {
  if (fd_ >= 0) SetLock(fd_, n_, F_UNLCK, false);
  fd_ = -1;
}

}  // namespace rwc::frame
