/* The floor for reading activity files: the same bytes read in the same 64 KB pieces, from a file
 * or from every file under a folder, and nothing done with them but a sum that keeps the reads
 * from being left out. Prints the microseconds the reading took, the bytes read and the peak of
 * the process's resident memory in KB.
 * usage: bench_read_bytes PATH */
#define _XOPEN_SOURCE 700
#include <fcntl.h>
#include <ftw.h>
#include <stdint.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <time.h>
#include <unistd.h>

static unsigned char buffer[64 * 1024];
static uint64_t total;
static unsigned sum;

static int read_one(const char *path, const struct stat *st, int type, struct FTW *ftw) {
  (void)st;
  (void)ftw;
  if (type != FTW_F) return 0;
  int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 1;
  ssize_t n;
  while ((n = read(fd, buffer, sizeof buffer)) > 0) {
    total += (uint64_t)n;
    for (ssize_t i = 0; i < n; i += 64) sum += buffer[i];
  }
  close(fd);
  return n < 0;
}

int main(int argc, char **argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: bench_read_bytes PATH\n");
    return 2;
  }
  struct timeval a, b;
  gettimeofday(&a, NULL);
  if (nftw(argv[1], read_one, 16, FTW_PHYS) != 0) {
    perror(argv[1]);
    return 1;
  }
  gettimeofday(&b, NULL);
  const long long us = (long long)(b.tv_sec - a.tv_sec) * 1000000 + (b.tv_usec - a.tv_usec);
  /* The high-water mark of this program's own memory, not of the process it was started from. */
  long peak_kb = -1;
  char line[256];
  FILE *status = fopen("/proc/self/status", "r");
  while (status != NULL && fgets(line, sizeof line, status) != NULL) {
    if (sscanf(line, "VmHWM: %ld kB", &peak_kb) == 1) break;
  }
  if (status != NULL) fclose(status);
  printf("%lld %llu %ld %u\n", us, (unsigned long long)total, peak_kb, sum & 1u);
  return 0;
}
