/* The C yardstick of the import's duplicate check. */
#ifndef RWC_BENCH_IMPORT_DUPLICATES_C_H
#define RWC_BENCH_IMPORT_DUPLICATES_C_H

#ifdef __cplusplus
extern "C" {
#endif

typedef struct RwcCJournal RwcCJournal;

/* The journal at path, each line's start and kilometres; NULL when it cannot be read. */
RwcCJournal* rwc_c_read_journal(const char* path);
/* How many of the activities (starts in seconds of UTC, kilometres) started within a minute of a
 * line of the journal with a distance within 2 %; -1 when memory runs out. */
long rwc_c_duplicates(const RwcCJournal* journal, const long long* starts, const float* kilometres,
                      long count);
void rwc_c_free_journal(RwcCJournal* journal);

#ifdef __cplusplus
}
#endif

#endif
