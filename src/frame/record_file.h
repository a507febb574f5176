// rwc.db2 opened for the run: reading and writing whole records, and the per-record lock.
#pragma once

#include <filesystem>
#include <functional>

#include "frame/record.h"

namespace rwc::frame {

enum class IoStatus { kOk, kMissing, kShort, kFailed };

class RecordFile {
 public:
  RecordFile() = default;
  ~RecordFile() { Close(); }
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Opens for reading and writing; kMissing when the file does not exist.
  IoStatus Open(const std::filesystem::path& path);
  void Close();
  bool is_open() const { return fd_ >= 0; }
  const std::filesystem::path& path() const { return path_; }

  // Record n (from 1). kShort when the record lies beyond the end or is cut short by it.
  IoStatus Read(int n, ParticipantRecord& record) const;
  // Writes record n and makes sure it reached the disk. Never extends the file.
  IoStatus Write(int n, const ParticipantRecord& record) const;
  // The number of whole records in the file.
  int Count() const;

  // An advisory lock on record n's bytes, shared by every program of the system, held from the
  // read to the flushed write of a read-modify-write. on_wait runs once if another program holds
  // the record for more than a moment; the lock then waits on.
  class Lock {
   public:
    Lock() = default;
    Lock(Lock&& other) noexcept : fd_(other.fd_), n_(other.n_) { other.fd_ = -1; }
    Lock& operator=(Lock&& other) noexcept;
    ~Lock() { Release(); }
    bool held() const { return fd_ >= 0; }
    void Release();

   private:
    friend class RecordFile;
    Lock(int fd, int n) : fd_(fd), n_(n) {}
    int fd_ = -1;
    int n_ = 0;
  };
  Lock LockRecord(int n, const std::function<void()>& on_wait = {}) const;

 private:
  int fd_ = -1;
  std::filesystem::path path_;
};

}  // namespace rwc::frame
