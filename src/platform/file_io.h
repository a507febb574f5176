// The file operations every part of the system shares: opening a regular file without waiting,
// reading and writing whole spans with the retry for interruptions, and flushing a file to the
// disk, the one place where the system asks for it, so that a failing disk can be simulated in
// tests and an interrupted flush is always retried; and reading a record's bytes at an offset,
// which tests can make fail as well.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstddef>
#include <filesystem>

namespace rwc::platform::io {

// A file opened only when it is a regular file. fd is -1 when it is not open: error is then what
// open or fstat said (ENOENT: no file), or 0 when the name is of something else than a regular
// file (a directory, a FIFO, a device), which info tells.
struct RegularFile {
  int fd = -1;
  int error = 0;
  struct stat info {};
};
// Opens path with flags, adding O_CLOEXEC and O_NOCTTY. Opening never waits, as it would for a
// FIFO nobody writes; once the file is known to be regular it reads and writes as any other.
RegularFile OpenRegular(const std::filesystem::path& path, int flags);

// Reads until size bytes are in data or the file ends, from offset at (from the file's position
// when at is negative), retrying what a signal interrupts. got counts the bytes read; false with
// errno set when a read failed, got then counting what came before.
bool ReadAll(int fd, void* data, size_t size, size_t& got, off_t at = -1);
// Writes the size bytes of data at offset at (at the file's position, or its end for O_APPEND,
// when at is negative), retrying what a signal interrupts. False with errno set when a write
// failed or took nothing (EIO).
bool WriteAll(int fd, const void* data, size_t size, off_t at = -1);

// fdatasync(fd), retried when a signal interrupts it; false with errno set when the disk reported
// an error. The data written before may or may not have reached the disk then.
bool FlushData(int fd);
// fsync(fd), with the same rules; also used for directories after a rename.
bool FlushAll(int fd);

// pread(fd, buffer, count, offset), retried when a signal interrupts it: the bytes read, or -1
// with errno set.
ssize_t ReadAt(int fd, void* buffer, size_t count, off_t offset);

// For tests: the next count reads through ReadAt fail with error, after that many succeed first,
// as a disk that can no longer be read would make them fail.
void InjectReadFailures(int count, int error, int after = 0);

// For tests: the next count flushes (either kind) fail with error, as a failing disk would make
// them; 0 ends the failures. The writes before them stay in the file. With after, that many
// flushes succeed first (the rename of a replaced file is flushed second, through its folder).
void InjectFlushFailures(int count, int error, int after = 0);
// For tests: the next count flushes are first interrupted by a signal (EINTR) once each.
void InjectFlushInterruptions(int count);
// For tests, in a child process: the process ends at once (exit status kKilled), as a kill would
// end it, when it asks for its flush number after + 1; what it wrote before stays in the files
// unflushed. A negative after ends the injection.
inline constexpr int kKilled = 137;
void InjectKill(int after);

}  // namespace rwc::platform::io
