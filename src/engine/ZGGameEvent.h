#pragma once
#include <cstdint>
#include <deque>

// One input event of the frame loop: what happened and its argument.
struct ZGGameEvent {
  int32_t type = 0;
  uint32_t value = 0;
};

// The queue between the event sources and DoFrame: producers append at the back,
// DoFrame consumes from the front.
using ZGGameEventQueue = std::deque<ZGGameEvent>;

// Event types.
enum : int32_t {
  kEventFrameTick = 1,  // value: elapsed time in units of 0.1 ms
  kEventMouseMove = 2,  // value: x in the low 16 bits, y in the high 16 bits
  kEventLeftDown = 3,
  kEventLeftUp = 4,
  kEventRightDown = 5,
  kEventRightUp = 6,
  kEventMiddleDown = 7,
  kEventMiddleUp = 8,
  kEventKey = 9,  // value: engine key code, or a character code
  kEventDeactivated = 11,
  kEventActivated = 12,
  kEventMouseWheel = 13,  // value: the wheel delta, 120 a notch
  kEventKeyUp = 14,       // value: engine key code of a released key (tracked keys only)
  kEventPad = 15,         // value: a gamepad event, see PackPadEvent
};

// Engine key codes; codes below 256 are characters.
enum : int32_t {
  kKeyBackspace = 8,
  kKeyTab = 9,
  kKeyEnter = 13,
  kKeyEscape = 27,
  kKeyUp = 256,
  kKeyDown = 257,
  kKeyRight = 258,
  kKeyLeft = 259,
  kKeyControl = 260,
  kKeyShift = 261,
  kKeyDelete = 263,
  kKeyHome = 264,
  kKeyEnd = 265,
  kKeyF1 = 268,  // F1 to F12 are 268 to 279
  kKeyF12 = 279,
};

constexpr int kWheelNotch = 120;

// Packs a mouse position the way event 2 carries it.
inline uint32_t PackMousePosition(int x, int y) {
  return (static_cast<uint32_t>(static_cast<uint16_t>(x))) |
         (static_cast<uint32_t>(static_cast<uint16_t>(y)) << 16);
}
inline int MouseXOf(uint32_t value) {
  return static_cast<int16_t>(value & 0xFFFF);
}
inline int MouseYOf(uint32_t value) {
  return static_cast<int16_t>(value >> 16);
}

// A character byte as event 9 carries it: sign-extended from 8 bits.
inline uint32_t CharacterEventValue(unsigned char c) {
  return static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(c)));
}

// --- Gamepads ---
// Event 15 carries one gamepad happening: what happened in the top byte, the axis or button
// in the next, and an axis position as a signed 16-bit number in the low half.
enum ZGPadAction : uint8_t {
  kPadConnected = 1,     // a pad is there to steer with
  kPadDisconnected = 2,  // the pad went: every axis back to rest, every button up
  kPadAxisMoved = 3,     // index: ZGPadAxis, position -32768 to 32767
  kPadButtonDown = 4,    // index: ZGPadButton
  kPadButtonUp = 5,
};

// The pad's axes: sticks left/up negative, triggers 0 (rest) to 32767.
enum ZGPadAxis : uint8_t {
  kPadAxisLeftX,
  kPadAxisLeftY,
  kPadAxisRightX,
  kPadAxisRightY,
  kPadAxisTriggerLeft,
  kPadAxisTriggerRight,
  kPadAxisCount
};

// The pad's buttons by position (south is A on most pads, cross on others).
enum ZGPadButton : uint8_t {
  kPadSouth,
  kPadEast,
  kPadWest,
  kPadNorth,
  kPadBack,
  kPadGuide,
  kPadStart,
  kPadLeftStick,
  kPadRightStick,
  kPadLeftShoulder,
  kPadRightShoulder,
  kPadDpadUp,
  kPadDpadDown,
  kPadDpadLeft,
  kPadDpadRight,
  kPadButtonCount
};

inline uint32_t PackPadEvent(ZGPadAction action, uint8_t index = 0, int16_t position = 0) {
  return (static_cast<uint32_t>(action) << 24) | (static_cast<uint32_t>(index) << 16) |
         static_cast<uint16_t>(position);
}
inline ZGPadAction PadActionOf(uint32_t value) {
  return static_cast<ZGPadAction>(value >> 24);
}
inline uint8_t PadIndexOf(uint32_t value) {
  return static_cast<uint8_t>((value >> 16) & 0xFF);
}
inline int16_t PadPositionOf(uint32_t value) {
  return static_cast<int16_t>(value & 0xFFFF);
}
