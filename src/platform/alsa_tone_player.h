// Tones through the sound card (ALSA's default device).
#pragma once

#include <memory>

#include "platform/tone_player.h"

namespace rwc::platform {

// A player for ALSA's "default" device. Without a sound card, with a device that is busy or
// fails, or in a build without ALSA, it plays silent pauses of the same lengths; it never prints.
std::unique_ptr<TonePlayer> OpenAlsaTonePlayer();

}  // namespace rwc::platform
