/* The floor of the import's duplicate check, in plain C: read the journal whole and take each
 * line's start and kilometres from the columns the header names; then read the starts, sort them
 * and look each activity up among those within a minute of it. Lines are taken as the programs
 * write them when nothing needs quoting, and unchecked. */
#include "import_duplicates_c.h"

#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

/* Reads a whole journal into one buffer, indexes its lines by start and distance, and counts how
   many given activities already have a near match there. Reading only notes where each start field
   lies. Turning it into UTC seconds waits until the count, which builds its own sorted array of
   these pairs on each call and leaves the journal unchanged. A journal must therefore be read
   first, may be counted against repeatedly, and is freed last. */
typedef struct {
  long long start;
  float kilometres;
} Posted;

/* Days from 1970-01-01 to the date (the proleptic Gregorian calendar). */
static long long DaysFromCivil(long long y, unsigned m, unsigned d) {
  /* January and February count as the end of the previous year, which puts the leap day last in
     the shifted year. */
  y -= m <= 2;
  /* Division truncates toward zero, so the 399 makes negative years round down to their era. */
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = (unsigned)(y - era * 400);
  /* Days since 1 March: 24 December gives (153 * 9 + 2) / 5 + 23 = 298. */
  const unsigned doy = (153 * (m + (m > 2 ? (unsigned)-3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + (long long)doe - 719468;
}

/* Accepts digits only, no sign or space; on failure *value stays unset. */
static int Digits(const char* p, int n, int* value) {
  int v = 0;
  for (int i = 0; i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') return 0;
    v = v * 10 + (p[i] - '0');
  }
  *value = v;
  return 1;
}

/* 2026-12-24T18:05:09+01:00 as seconds of UTC; 0 when the field is not one. */
static int ParseStart(const char* p, size_t n, long long* utc) {
  int y, mo, d, h, mi, s, zh, zm;
  /* The length is tested first because the fixed offsets after it reach up to p[24]. */
  if (n != 25 || p[10] != 'T' || !Digits(p, 4, &y) || !Digits(p + 5, 2, &mo) ||
      !Digits(p + 8, 2, &d) || !Digits(p + 11, 2, &h) || !Digits(p + 14, 2, &mi) ||
      !Digits(p + 17, 2, &s) || !Digits(p + 20, 2, &zh) || !Digits(p + 23, 2, &zm)) {
    return 0;
  }
  /* Local time is ahead of UTC for a plus offset, so 18:05:09+01:00 becomes 17:05:09. */
  const long long offset = (zh * 60LL + zm) * 60 * (p[19] == '-' ? -1 : 1);
  *utc = DaysFromCivil(y, (unsigned)mo, (unsigned)d) * 86400 + h * 3600LL + mi * 60LL + s - offset;
  return 1;
}

/* Compares instead of subtracting, since a long long difference may not fit the int result. */
static int ByStart(const void* a, const void* b) {
  const long long x = ((const Posted*)a)->start, y = ((const Posted*)b)->start;
  return (x > y) - (x < y);
}

/* The column of the header line whose name is name; -1 when there is none. */
static int ColumnOf(const char* line, const char* end, const char* name) {
  const size_t length = strlen(name);
  int column = 0;
  for (const char* p = line; p < end; ++column) {
    const char* comma = memchr(p, ',', (size_t)(end - p));
    const char* stop = comma ? comma : end;
    if ((size_t)(stop - p) == length && memcmp(p, name, length) == 0) return column;
    if (!comma) break;
    p = comma + 1;
  }
  return -1;
}

/* The first used entries of both arrays run in parallel. The started pointers point into text, so
   text must live as long as they do. */
struct RwcCJournal {
  char* text;
  const char** started; /* each line's start field, as it stands in text */
  float* kilometres;
  size_t used, capacity;
};

RwcCJournal* rwc_c_read_journal(const char* path) {
  const int fd = open(path, O_RDONLY);
  if (fd < 0) return NULL;
  struct stat info;
  if (fstat(fd, &info) != 0) {
    close(fd);
    return NULL;
  }
  RwcCJournal* j = calloc(1, sizeof *j);
  if (!j) {
    close(fd);
    return NULL;
  }
  /* The extra byte keeps the request above zero for an empty file, so NULL can only mean failure. */
  j->text = malloc((size_t)info.st_size + 1);
  size_t got = 0;
  while (j->text && got < (size_t)info.st_size) {
    const ssize_t r = read(fd, j->text + got, (size_t)info.st_size - got);
    if (r <= 0) break;
    got += (size_t)r;
  }
  close(fd);
  j->capacity = 1024;
  j->started = malloc(j->capacity * sizeof *j->started);
  j->kilometres = malloc(j->capacity * sizeof *j->kilometres);
  /* calloc zeroed the struct, so a partly built journal can be freed here. */
  if (!j->text || !j->started || !j->kilometres) {
    rwc_c_free_journal(j);
    return NULL;
  }
  int start_column = -1, distance_column = -1;
  for (const char *p = j->text, *end = j->text + got; p < end;) {
    const char* newline = memchr(p, '\n', (size_t)(end - p));
    /* A last line without a newline is not taken. */
    if (!newline) break;
    const char* stop = newline > p && newline[-1] == '\r' ? newline - 1 : newline;
    /* Lines before the first header are skipped, and a later header sets the columns anew. */
    if (stop - p >= 7 && memcmp(p, "posted,", 7) == 0) {
      start_column = ColumnOf(p, stop, "started");
      distance_column = ColumnOf(p, stop, "typed_distance");
    } else if (start_column >= 0 && distance_column >= 0) {
      const char* started = NULL;
      float kilometres = 0;
      int column = 0;
      /* q may equal stop, which is an empty last field. */
      for (const char* q = p; q <= stop; ++column) {
        const char* comma = memchr(q, ',', (size_t)(stop - q));
        if (column == start_column) started = (comma ? comma : stop) - q == 25 ? q : NULL;
        if (column == distance_column) kilometres = strtof(q, NULL);
        if (!comma) break;
        q = comma + 1;
      }
      if (started) {
        if (j->used == j->capacity) {
          j->capacity *= 2;
          const char** more_started = realloc(j->started, j->capacity * sizeof *j->started);
          /* Each new pointer is stored at once because realloc has released the old block; if the
             other call fails, the cleanup still frees live blocks. */
          if (more_started) j->started = more_started;
          float* more_kilometres = realloc(j->kilometres, j->capacity * sizeof *j->kilometres);
          if (more_kilometres) j->kilometres = more_kilometres;
          if (!more_started || !more_kilometres) {
            rwc_c_free_journal(j);
            return NULL;
          }
        }
        j->started[j->used] = started;
        j->kilometres[j->used++] = kilometres;
      }
    }
    p = newline + 1;
  }
  return j;
}

long rwc_c_duplicates(const RwcCJournal* j, const long long* starts, const float* kilometres,
                      long count) {
  Posted* posted = malloc((j->used ? j->used : 1) * sizeof *posted);
  if (!posted) return -1;
  size_t used = 0;
  for (size_t i = 0; i < j->used; ++i) {
    /* A start that does not parse leaves used alone, so the next line overwrites its slot. */
    if (ParseStart(j->started[i], 25, &posted[used].start)) {
      posted[used++].kilometres = j->kilometres[i];
    }
  }
  qsort(posted, used, sizeof *posted, ByStart);
  long found = 0;
  for (long i = 0; i < count; ++i) {
    size_t low = 0, high = used;
    /* Finds the first start not earlier than a minute before the activity. With 100, 150, 300 and
       an activity at 200, the bound is 140 and low ends at 1; the scan then tests 150 and stops at
       300. */
    while (low < high) {
      const size_t middle = low + (high - low) / 2;
      if (posted[middle].start < starts[i] - 60)
        low = middle + 1;
      else
        high = middle;
    }
    for (size_t k = low; k < used && posted[k].start <= starts[i] + 60; ++k) {
      const float a = posted[k].kilometres, b = kilometres[i];
      const float longer = a > b ? a : b, gap = a > b ? a - b : b - a;
      /* The margin is 2 % of the longer distance: 10 and 9.9 km match, 10 and 9.7 do not. Two zero
         distances match as well. */
      if (gap <= 0.02f * longer) {
        ++found;
        /* One match is enough, so an activity counts once however many lines resemble it. */
        break;
      }
    }
  }
  free(posted);
  return found;
}

void rwc_c_free_journal(RwcCJournal* j) {
  if (!j) return;
  free(j->text);
  free(j->started);
  free(j->kilometres);
  free(j);
}
