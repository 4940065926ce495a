#pragma once
#include <cstdint>
#include <map>
#include <string>

// A small state machine slot: a state number, how often its countdown ran out since the
// state was entered, an optional countdown with its reload, and keyed integer and text slots.
class ZGTimedState {
 public:
  void Set(int state, int countdownMs = -1) {
    state_ = state;
    expiries_ = 0;
    countdown_ = countdownMs;
    reload_ = countdownMs;
  }
  void Restart(int countdownMs) {
    countdown_ = countdownMs;
    reload_ = countdownMs;
  }
  void Stop() { countdown_ = -1; }
  // Counts down; true when the countdown ran out during this step (it then stops; the
  // owner restarts it when it wants another round).
  bool Advance(float elapsedMs) {
    if (countdown_ < 0) return false;
    countdown_ -= elapsedMs;
    if (countdown_ > 0) return false;
    countdown_ = -1;
    ++expiries_;
    return true;
  }
  int State() const { return state_; }
  int Expiries() const { return expiries_; }
  bool Running() const { return countdown_ >= 0; }
  float Reload() const { return reload_; }

  std::map<int, int32_t> ints;
  std::map<int, std::string> texts;

 private:
  int state_ = 0;
  int expiries_ = 0;
  float countdown_ = -1;
  float reload_ = -1;
};
