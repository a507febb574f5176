// lifestat: the lifetime statistics of one participant, with a year chart and a printed report.
#include "frame/terminal_main.h"
#include "lifestat/lifestat.h"
#include "platform/alsa_tone_player.h"

int main(int argc, char** argv) {
  rwc::frame::ProgramDescription program = rwc::lifestat::Program();
  // The chart's tones go to the sound card; the library itself stays free of audio.
  program.open_tone_player = rwc::platform::OpenAlsaTonePlayer;
  return rwc::frame::RunInTerminal(
      argc, argv, program,
      {"The lifetime statistics of the participant chosen in meru: the lifetime and yearly "
       "distances, the three highest years and longest events, a year chart and the lifetime "
       "report.",
       "Keys: F1 or ; help; F2 or < the options menu (Print, Clear); Enter charts the current "
       "year; Esc back to meru.",
       "Platform settings: RWC_PRINTER, RWC_DRIVE_A, RWC_DRIVE_B. See lifestat(1)."});
}
