// rwc.db2 opened for the run: counting, reading and writing whole records, appending a new one, and
// the locks every program of the system shares.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/record.h"

namespace rwc::frame {

// kNotRegular: a FIFO, a device or a directory, which is never read (it could block or never end).
// kReadOnly: the file was opened for reading only, so nothing can be written to it.
// kNotFlushed: the bytes were written but the disk reported an error when asked to keep them.
// kCutOff: the file ends in a partial record, so a record appended would not line up.
// kFull: the file holds as many records as a 16-bit record number can reach.
// kCancelled: the user ended the wait for a lock; nothing was written.
enum class IoStatus {
  kOk,
  kMissing,
  kShort,
  kFailed,
  kNotRegular,
  kReadOnly,
  kNotFlushed,
  kCutOff,
  kFull,
  kCancelled
};

// The most records a file can hold: record numbers are 16-bit.
inline constexpr int kMostRecords = 32767;

// How a program opens rwc.db2: lifestat only reads; evlog and weekstat write, and fall back to
// reading only when writing is refused, so that the user can still look.
enum class OpenMode { kReadWrite, kReadOnly, kReadWriteOrReadOnly };

// What a wait for a lock does while another program holds it. begin runs once when the wait
// lasts more than a moment; give_up is asked between attempts and ends the wait when true; end
// runs after a wait that began, however it ended. Any of them may be empty.
struct LockWait {
  std::function<void()> begin;
  std::function<bool()> give_up;
  std::function<void()> end;
};

// How a read-modify-write of a record ended. kWrittenDiskError: the record reads back as written,
// but the disk reported an error when asked to keep it. kUncertain: it could not be told whether
// the change reached the file. kGone: the record is no longer in the file.
enum class UpdateOutcome {
  kWritten,
  kWrittenDiskError,
  kNotWritten,
  kUncertain,
  kReadOnly,
  kCancelled,
  kGone
};

// A change whose write ended uncertain, kept so that trying it again cannot apply it twice. what
// names the change as the user asked for it (the event typed, the date given): the same change
// asked again finds a record that already reads as after, and leaves it as it is.
struct UncertainWrite {
  bool pending = false;
  int n = 0;
  std::string what;
  std::array<uint8_t, kRecordSize> after{};
  // The record as it was read before the change, for what is kept beside the record.
  std::array<uint8_t, kRecordSize> before{};
};

// Runs while the record's lock is still held, once the record holds the change: with the record
// as it was read and as it was written, so that what is kept beside the record agrees with it.
using AfterWrite =
    std::function<void(const ParticipantRecord& before, const ParticipantRecord& after)>;

class RecordFile {
 public:
  RecordFile() = default;
  ~RecordFile() { Close(); }
  RecordFile(const RecordFile&) = delete;
  RecordFile& operator=(const RecordFile&) = delete;

  // Never blocks, whatever the path names: only a regular file (or a link to one) is opened.
  // kMissing when there is no file, kNotRegular for anything else than a regular file.
  IoStatus Open(const std::filesystem::path& path, OpenMode mode = OpenMode::kReadWrite);
  // As Open for reading and writing, creating an empty file when there is none; created tells
  // whether it did (the directory is then flushed, so that the new name survives a crash).
  // kNotFlushed: the file was made and is open, but the disk reported an error on that flush.
  IoStatus OpenOrCreate(const std::filesystem::path& path, bool& created);
  void Close();
  bool is_open() const { return fd_ >= 0; }
  bool writable() const { return writable_; }
  const std::filesystem::path& path() const { return path_; }

  // Record n (from 1). kShort when the record lies beyond the end or is cut short by it.
  IoStatus Read(int n, ParticipantRecord& record) const;
  // Up to count records from record first, with one read; the whole records found are appended
  // to out (fewer at the end of the file).
  IoStatus ReadRange(int first, int count, std::vector<ParticipantRecord>& out) const;
  // Writes record n and asks the disk to keep it. Never extends the file. kNotFlushed when the
  // record was written but the flush failed: it is in the file, perhaps not yet on the disk.
  IoStatus Write(int n, const ParticipantRecord& record) const;
  // The number of whole records in the file, from its size (at most kMostRecords).
  int Count() const;
  // The bytes of a partial record at the end of the file, 0 when it ends on a whole record.
  long TrailingBytes() const;

  // Repairs a file that ends in a cut-off record (an append cut short): under the lock on the
  // whole file, the partial record's bytes are kept in a new file beside it (NAME.cut, or
  // NAME.cut.2 and on when that exists), flushed, and only then is the file shortened to its
  // whole records. kept names the copy and bytes tells how many it holds; kOk with bytes 0 when
  // the file ends on a whole record. kFailed (errno set) leaves the file as it was, unless the
  // copy was made and only the shortening failed, which kept then names.
  IoStatus ShortenToWholeRecords(const LockWait& wait, std::filesystem::path& kept,
                                 long& bytes) const;

  // Appends record at the end while holding a lock on the whole file, so that no other program
  // extends or rewrites it meanwhile. number is the new record's number when it was written
  // (kOk, or kNotFlushed when the flush failed). A write that fails halfway is taken back off
  // where the file allows it; kFailed then leaves errno set.
  IoStatus Append(const ParticipantRecord& record, const LockWait& wait, int& number) const;

  // Reads record n again under its lock, lets change modify it and writes it back, so that what
  // another program wrote meanwhile to the fields change leaves alone is kept. When the write
  // fails the record is read back to tell what is true; when even that cannot tell, uncertain
  // keeps the change named what, so that asking for it again does not apply it twice. result is
  // the record as it now stands (for kWritten and kWrittenDiskError); errno tells why for
  // kNotWritten.
  // after_write runs for kWritten and kWrittenDiskError.
  UpdateOutcome Update(int n, std::string_view what,
                       const std::function<void(ParticipantRecord&)>& change, const LockWait& wait,
                       UncertainWrite& uncertain, ParticipantRecord& result,
                       const AfterWrite& after_write = {}) const;

  // An advisory lock on record n's bytes, shared by every program of the system, held from the
  // read to the flushed write of a read-modify-write.
  class Lock {
   public:
    Lock() = default;
    Lock(Lock&& other) noexcept
        : fd_(other.fd_), start_(other.start_), length_(other.length_), gave_up_(other.gave_up_) {
      other.fd_ = -1;
    }
    Lock& operator=(Lock&& other) noexcept;
    ~Lock() { Release(); }
    bool held() const { return fd_ >= 0; }
    // The user ended the wait for it.
    bool gave_up() const { return gave_up_; }
    void Release();

   private:
    friend class RecordFile;
    Lock(int fd, long start, long length) : fd_(fd), start_(start), length_(length) {}
    int fd_ = -1;
    long start_ = 0;
    long length_ = 0;
    bool gave_up_ = false;
  };
  Lock LockRecord(int n, const LockWait& wait = {}) const;

 private:
  Lock LockBytes(long start, long length, const LockWait& wait) const;
  int fd_ = -1;
  bool writable_ = false;
  std::filesystem::path path_;
};

}  // namespace rwc::frame
