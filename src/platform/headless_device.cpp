// The headless PC used by the tests.
#include "platform/headless_device.h"

namespace rwc::platform {
namespace {

bool IsRedraw(Key key) {
  return !key.extended && key.code == kCtrlL;
}

}  // namespace

void HeadlessDevice::Type(std::string_view text) {
  for (char c : text) Press(Plain(static_cast<uint8_t>(c)));
}

HeadlessDevice::ScriptedKey HeadlessDevice::TakeKey() {
  for (;;) {
    if (script_.empty()) throw KeyScriptExhausted{};
    ScriptedKey next = script_.front();
    script_.pop_front();
    // The clock only jumps forward: a key at 5 moves it from 2 to 5, an untimed one (at 0) leaves
    // it alone.
    if (next.at > now_) now_ = next.at;
    // The key has already left the script, so the callback can add keys without disturbing this
    // one.
    if (next.before) next.before();
    if (!IsRedraw(next.key)) return next;
    ++redraws_;
    Present();
  }
}

Key HeadlessDevice::WaitKey() {
  Present();
  // Taken before TakeKey, so it shows the screen before the key's callback runs.
  if (keep_snapshots_) snapshots_.push_back(WindowText(console_, viewport_));
  return TakeKey().key;
}

bool HeadlessDevice::KeyWaiting() {
  while (!script_.empty() && script_.front().at <= now_ && IsRedraw(script_.front().key)) {
    script_.pop_front();
    ++redraws_;
    Present();
  }
  return !script_.empty() && script_.front().at <= now_;
}

// Call this before now_ moves on, since dropped keys are timed against it. With 17 timed keys due
// by until, the first 15 stay and the last two are erased, each with a bell.
void HeadlessDevice::Busy(double until) {
  // The timed keys waiting at the start (typed while the program read keys) and those arriving
  // until the end share the buffer; the untimed ones are typed later and never wait.
  size_t waiting = 0;
  for (auto key = script_.begin(); key != script_.end();) {
    if (!key->timed || key->at > until || IsRedraw(key->key)) {
      ++key;
      continue;
    }
    if (waiting < kTypeahead) {
      ++waiting;
      ++key;
      continue;
    }
    events_.push_back({Event::kBell, 0, 0, key->at > now_ ? key->at : now_});
    ++dropped_;
    key = script_.erase(key);
  }
}

void HeadlessDevice::Wait(double seconds, bool end_on_key) {
  Present();
  const double start = now_;
  double end = now_ + seconds;
  // Called for its side effect: it removes the Ctrl+L presses already due at the front, which
  // would otherwise end the wait below.
  KeyWaiting();
  if (end_on_key && !script_.empty() && script_.front().at < end) {
    // A wait of 10 begun at 1 with a key at 3 ends at 3 and is logged as 2 long; a key already due
    // makes it 0. The key stays in the script.
    end = script_.front().at > now_ ? script_.front().at : now_;
  }
  Busy(end);
  now_ = end;
  events_.push_back({Event::kWait, 0, end - start, start});
}

void HeadlessDevice::Tone(double frequency, double ticks) {
  Present();
  const double seconds = ticks * kTickSeconds;
  // Bells for dropped keys are logged here, ahead of the tone they fall in, so events_ is not
  // sorted by start.
  Busy(now_ + seconds);
  events_.push_back({Event::kTone, frequency, seconds, now_});
  now_ += seconds;
}

void HeadlessDevice::Bell() {
  events_.push_back({Event::kBell, 0, 0, now_});
}

int HeadlessDevice::bells() const {
  int count = 0;
  for (const auto& event : events_) count += event.kind == Event::kBell ? 1 : 0;
  return count;
}

}  // namespace rwc::platform
