// Flushing a file to the disk, the one place where the system asks for it, so that a failing
// disk can be simulated in tests and an interrupted flush is always retried.
#pragma once

namespace rwc::platform::io {

// fdatasync(fd), retried when a signal interrupts it; false with errno set when the disk reported
// an error. The data written before may or may not have reached the disk then.
bool FlushData(int fd);
// fsync(fd), with the same rules; also used for directories after a rename.
bool FlushAll(int fd);

// For tests: the next count flushes (either kind) fail with error, as a failing disk would make
// them; 0 ends the failures. The writes before them stay in the file. With after, that many
// flushes succeed first (the rename of a replaced file is flushed second, through its folder).
void InjectFlushFailures(int count, int error, int after = 0);
// For tests: the next count flushes are first interrupted by a signal (EINTR) once each.
void InjectFlushInterruptions(int count);

}  // namespace rwc::platform::io
