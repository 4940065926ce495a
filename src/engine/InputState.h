#pragma once
#include <array>
#include <bitset>
#include <cstdint>

#include "engine/ZGGameEvent.h"

// The gamepad as the frame loop last heard of it.
struct ZGPadState {
  bool connected = false;
  std::array<int16_t, kPadAxisCount> axes{};
  uint32_t heldButtons = 0;  // one bit per ZGPadButton
  // How often each button went down; counts wrap around.
  std::array<uint32_t, kPadButtonCount> presses{};

  bool IsHeld(ZGPadButton button) const { return (heldButtons >> button) & 1u; }
};

// What the player holds right now: the keys whose release is reported (event 14) and the
// gamepad (event 15). The frame loop keeps it from the events it drains; scenes that steer
// with held keys read it while they think. Press counts let a reader see a press that was
// let go again before it looked (compare with the count it saw last).
class ZGInputState {
 public:
  // Keys whose release is reported: the engine's own keys (256 and up) and the characters
  // of keys that have a key of their own (Backspace, Tab, Enter, Escape, space). Other
  // characters are typed text, which is never held.
  static bool IsTrackedKey(int32_t code);

  // Takes one event in. Presses count only when `countPresses` is set: the frame loop
  // clears it while a page turns, which swallows clicks too.
  void Apply(const ZGGameEvent& event, bool countPresses);
  // Lets go of every key and button and centres the axes: the game went to the background,
  // where releases are not reported.
  void ReleaseAll();

  bool IsKeyHeld(int32_t code) const;
  // How often the key went down (a key repeat while held is no new press).
  uint32_t KeyPresses(int32_t code) const;
  const ZGPadState& Pad() const { return pad_; }

 private:
  static constexpr int32_t kCodeCount = kKeyF12 + 1;

  void Key(int32_t code, bool down, bool countPresses);
  void PadEvent(uint32_t value, bool countPresses);

  std::bitset<kCodeCount> heldKeys_;
  std::array<uint32_t, kCodeCount> keyPresses_{};
  ZGPadState pad_;
};
