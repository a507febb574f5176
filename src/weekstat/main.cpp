// weekstat: the weekly statistics of one participant.
#include "frame/terminal_main.h"
#include "platform/alsa_tone_player.h"
#include "weekstat/weekstat.h"

int main(int argc, char** argv) {
  rwc::frame::ProgramDescription program = rwc::weekstat::Program();
  // The tracking bars' tones go to the sound card; the library itself stays free of audio.
  program.open_tone_player = rwc::platform::OpenAlsaTonePlayer;
  return rwc::frame::RunInTerminal(
      argc, argv, program,
      {"The weekly statistics: the current and the previous week side by side, tracked against "
       "the weekly goal, and the weekly report.",
       "Keys: F1 or ; help; F2 or < the options menu (Print, Clear); Up and Down choose a day or "
       "All, Enter shows it; Esc back to meru.",
       "Platform settings: RWC_PRINTER, RWC_DRIVE_A, RWC_DRIVE_B. See weekstat(1)."});
}
