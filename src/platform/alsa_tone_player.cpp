// The sound card as the PC speaker. The stream stays open for the whole run; tones that follow
// one another are written back to back, so the card never runs dry between them. The sound
// library is loaded when the first tone plays, not when the program starts: most runs never
// sound, and loading it at start-up made the first screen of weekstat and lifestat come later.
#include "platform/alsa_tone_player.h"

#if RWC_HAVE_ALSA

#include <alsa/asoundlib.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/shared_library.h"

namespace rwc::platform {
namespace {

// The functions of libasound this player calls, found in the library once it is loaded.
struct Alsa {
  decltype(&snd_lib_error_set_handler) lib_error_set_handler;
  decltype(&snd_pcm_open) pcm_open;
  decltype(&snd_pcm_nonblock) pcm_nonblock;
  decltype(&snd_pcm_set_params) pcm_set_params;
  decltype(&snd_pcm_sw_params_malloc) sw_params_malloc;
  decltype(&snd_pcm_sw_params_current) sw_params_current;
  decltype(&snd_pcm_sw_params_get_boundary) sw_params_get_boundary;
  decltype(&snd_pcm_sw_params_set_start_threshold) sw_params_set_start_threshold;
  decltype(&snd_pcm_sw_params_set_silence_threshold) sw_params_set_silence_threshold;
  decltype(&snd_pcm_sw_params_set_silence_size) sw_params_set_silence_size;
  decltype(&snd_pcm_sw_params) sw_params;
  decltype(&snd_pcm_sw_params_free) sw_params_free;
  decltype(&snd_pcm_drain) pcm_drain;
  decltype(&snd_pcm_close) pcm_close;
  decltype(&snd_config_update_free_global) config_update_free_global;
  decltype(&snd_pcm_drop) pcm_drop;
  decltype(&snd_pcm_prepare) pcm_prepare;
  decltype(&snd_pcm_writei) pcm_writei;
  decltype(&snd_pcm_recover) pcm_recover;
};

// libasound, loaded on the first call; nullptr when the machine has none (or one that lacks a
// function), and then every tone is its silent pause. The library stays loaded for the run.
const Alsa* LoadAlsa() {
  static const Alsa* const loaded = []() -> const Alsa* {
    std::string error;  // the tones are silent either way; nothing says why
    void* library = OpenLibrary("libasound.so.2", error);
    if (library == nullptr) return nullptr;
    const auto find = [&](const char* name, auto& function) {
      return FindFunction(library, name, function, error);
    };
    static Alsa alsa;
    const bool found =
        find("snd_lib_error_set_handler", alsa.lib_error_set_handler) &&
        find("snd_pcm_open", alsa.pcm_open) && find("snd_pcm_nonblock", alsa.pcm_nonblock) &&
        find("snd_pcm_set_params", alsa.pcm_set_params) &&
        find("snd_pcm_sw_params_malloc", alsa.sw_params_malloc) &&
        find("snd_pcm_sw_params_current", alsa.sw_params_current) &&
        find("snd_pcm_sw_params_get_boundary", alsa.sw_params_get_boundary) &&
        find("snd_pcm_sw_params_set_start_threshold", alsa.sw_params_set_start_threshold) &&
        find("snd_pcm_sw_params_set_silence_threshold", alsa.sw_params_set_silence_threshold) &&
        find("snd_pcm_sw_params_set_silence_size", alsa.sw_params_set_silence_size) &&
        find("snd_pcm_sw_params", alsa.sw_params) &&
        find("snd_pcm_sw_params_free", alsa.sw_params_free) &&
        find("snd_pcm_drain", alsa.pcm_drain) && find("snd_pcm_close", alsa.pcm_close) &&
        find("snd_config_update_free_global", alsa.config_update_free_global) &&
        find("snd_pcm_drop", alsa.pcm_drop) && find("snd_pcm_prepare", alsa.pcm_prepare) &&
        find("snd_pcm_writei", alsa.pcm_writei) && find("snd_pcm_recover", alsa.pcm_recover);
    return found ? &alsa : nullptr;
  }();
  return loaded;
}

constexpr unsigned kRate = 48000;
constexpr unsigned kLatencyMicroseconds = 120000;
// Silence queued ahead of the first tone of a run of tones: the card plays it while the program
// draws between tones, so the next tone's samples arrive before the card needs them.
constexpr double kCushionSeconds = 0.04;
constexpr int16_t kAmplitude = 6000;

// ALSA reports its troubles on stderr, which is the program's screen.
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

class AlsaTonePlayer : public TonePlayer {
 public:
  AlsaTonePlayer()
      : wave_(kRate, kAmplitude),
        schedule_(std::chrono::duration_cast<ToneSchedule::Clock::duration>(
            std::chrono::duration<double>(kCushionSeconds))) {}
  ~AlsaTonePlayer() override { Close(); }
  AlsaTonePlayer(const AlsaTonePlayer&) = delete;
  AlsaTonePlayer& operator=(const AlsaTonePlayer&) = delete;

  void Play(double frequency, double seconds) override {
    // Opened on the first tone, so a program that never sounds never holds the card.
    if (!tried_) Open();
    const ToneSchedule::Slot slot = schedule_.Next(ToneSchedule::Clock::now(), seconds);
    if (pcm_ != nullptr) Feed(frequency, seconds, slot.continues);
    std::this_thread::sleep_until(slot.end);
  }

 private:
  void Open() {
    tried_ = true;
    alsa_ = LoadAlsa();
    if (alsa_ == nullptr) return;
    alsa_->lib_error_set_handler(IgnoreAlsaError);
    // Opened without blocking: a busy device must not stall the program.
    if (alsa_->pcm_open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
      pcm_ = nullptr;
      return;
    }
    if (alsa_->pcm_nonblock(pcm_, 0) < 0 ||
        alsa_->pcm_set_params(pcm_, SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kRate, 1,
                              kLatencyMicroseconds) < 0 ||
        !SetStartAndSilence()) {
      Close();
    }
  }

  // The stream starts as soon as the cushion is queued, and whatever the card plays past the
  // last tone is silence rather than old samples.
  bool SetStartAndSilence() {
    snd_pcm_sw_params_t* sw = nullptr;
    if (alsa_->sw_params_malloc(&sw) < 0) return false;
    snd_pcm_uframes_t boundary = 0;
    const bool ok = alsa_->sw_params_current(pcm_, sw) >= 0 &&
                    alsa_->sw_params_get_boundary(sw, &boundary) >= 0 &&
                    alsa_->sw_params_set_start_threshold(pcm_, sw, CushionFrames()) >= 0 &&
                    alsa_->sw_params_set_silence_threshold(pcm_, sw, 0) >= 0 &&
                    alsa_->sw_params_set_silence_size(pcm_, sw, boundary) >= 0 &&
                    alsa_->sw_params(pcm_, sw) >= 0;
    alsa_->sw_params_free(sw);
    return ok;
  }

  static snd_pcm_uframes_t CushionFrames() {
    return static_cast<snd_pcm_uframes_t>(kCushionSeconds * kRate + 0.5);
  }

  void Close() {
    if (pcm_ != nullptr) {
      alsa_->pcm_drain(pcm_);
      alsa_->pcm_close(pcm_);
      pcm_ = nullptr;
    }
    if (alsa_ != nullptr) alsa_->config_update_free_global();
  }

  void Feed(double frequency, double seconds, bool continues) {
    samples_.clear();
    if (!continues) {
      // A new run of tones after a pause: the card ran dry meanwhile; start the stream afresh.
      alsa_->pcm_drop(pcm_);
      if (alsa_->pcm_prepare(pcm_) < 0) {
        Close();
        return;
      }
      run_seconds_ = 0;
      run_frames_ = 0;
      wave_.Restart();
      samples_.assign(CushionFrames(), 0);
    }
    // The run's length in frames is rounded once, not tone by tone, so the sound keeps step with
    // the clock however many tones the run has.
    run_seconds_ += seconds;
    // The run's time is never negative, so adding a half and cutting off the fraction rounds it.
    const auto target = static_cast<int64_t>(run_seconds_ * kRate + 0.5);
    if (target > run_frames_) {
      wave_.Append(frequency, static_cast<size_t>(target - run_frames_), samples_);
      run_frames_ = target;
    }
    if (!Write()) Close();
  }

  bool Write() {
    size_t done = 0;
    while (done < samples_.size()) {
      const snd_pcm_sframes_t n =
          alsa_->pcm_writei(pcm_, samples_.data() + done, samples_.size() - done);
      if (n >= 0) {
        done += static_cast<size_t>(n);
        continue;
      }
      if (n == -EAGAIN) continue;
      // The card ran dry (or was suspended): start again with a fresh cushion ahead.
      if (alsa_->pcm_recover(pcm_, static_cast<int>(n), 1) < 0) return false;
      const std::vector<int16_t> cushion(CushionFrames(), 0);
      if (alsa_->pcm_writei(pcm_, cushion.data(), cushion.size()) < 0) return false;
    }
    return true;
  }

  const Alsa* alsa_ = nullptr;
  snd_pcm_t* pcm_ = nullptr;
  bool tried_ = false;
  SquareWave wave_;
  ToneSchedule schedule_;
  std::vector<int16_t> samples_;
  double run_seconds_ = 0;
  int64_t run_frames_ = 0;
};

}  // namespace

std::unique_ptr<TonePlayer> OpenAlsaTonePlayer() {
  return std::make_unique<AlsaTonePlayer>();
}

}  // namespace rwc::platform

#else

namespace rwc::platform {

// Built without ALSA: every tone is its silent pause.
std::unique_ptr<TonePlayer> OpenAlsaTonePlayer() {
  return std::make_unique<SilentTonePlayer>();
}

}  // namespace rwc::platform

#endif
