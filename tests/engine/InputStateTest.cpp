// The held keys and the gamepad as the frame loop keeps them.
#include <gtest/gtest.h>

#include <initializer_list>

#include "engine/InputState.h"

namespace {

// The event carries its value unsigned, so a negative code wraps: -100000 travels as 4294867296,
// and the input state has to cope with that before using it as an index.
ZGGameEvent Down(int32_t code) {
  return {kEventKey, static_cast<uint32_t>(code)};
}
ZGGameEvent Up(int32_t code) {
  return {kEventKeyUp, static_cast<uint32_t>(code)};
}
// The defaults serve the actions that need no index or position, such as connecting and
// disconnecting.
ZGGameEvent Pad(ZGPadAction action, uint8_t index = 0, int16_t position = 0) {
  return {kEventPad, PackPadEvent(action, index, position)};
}

TEST(InputState, OnlyKeysThatReportTheirReleaseAreTracked) {
  for (int32_t code : std::initializer_list<int32_t>{kKeyLeft, kKeyRight, kKeyUp, kKeyF12,
                                                     kKeyEscape, kKeyEnter, ' '})
    EXPECT_TRUE(ZGInputState::IsTrackedKey(code)) << code;
  // Typed characters are text and never held; codes outside the table are nothing.
  for (int32_t code :
       std::initializer_list<int32_t>{'a', 'P', -23, 0, 255, kKeyF12 + 1, 100000, -1})
    EXPECT_FALSE(ZGInputState::IsTrackedKey(code)) << code;
  // Apply and the two queries must do the same filtering themselves, since callers pass codes on
  // without asking IsTrackedKey first.
  ZGInputState input;
  input.Apply(Down('a'), true);
  EXPECT_FALSE(input.IsKeyHeld('a'));
  EXPECT_EQ(input.KeyPresses('a'), 0u);
  input.Apply(Down(-100000), true);  // nothing to index with
  input.Apply(Up(kKeyF12 + 40), true);
}

// A press is counted only when the key goes from released to held. Three Downs in a row therefore
// count as 1, and the Down after the Up makes it 2.
TEST(InputState, AKeyIsHeldFromItsPressToItsReleaseAndRepeatsAreNoNewPresses) {
  ZGInputState input;
  input.Apply(Down(kKeyLeft), true);
  input.Apply(Down(kKeyLeft), true);  // key repeat
  input.Apply(Down(kKeyLeft), true);
  EXPECT_TRUE(input.IsKeyHeld(kKeyLeft));
  EXPECT_FALSE(input.IsKeyHeld(kKeyRight));
  EXPECT_EQ(input.KeyPresses(kKeyLeft), 1u);
  input.Apply(Up(kKeyLeft), true);
  EXPECT_FALSE(input.IsKeyHeld(kKeyLeft));
  input.Apply(Down(kKeyLeft), true);
  EXPECT_EQ(input.KeyPresses(kKeyLeft), 2u);
}

// The second argument of Apply decides only whether a press is counted. The held state follows the
// event in either case, for keys and pad buttons alike.
TEST(InputState, PressesDuringAPageTurnAreNotCountedButStillHeld) {
  ZGInputState input;
  input.Apply(Down(' '), false);
  EXPECT_TRUE(input.IsKeyHeld(' '));
  EXPECT_EQ(input.KeyPresses(' '), 0u);
  input.Apply(Pad(kPadButtonDown, kPadSouth), false);
  EXPECT_TRUE(input.Pad().IsHeld(kPadSouth));
  EXPECT_EQ(input.Pad().presses[kPadSouth], 0u);
}

TEST(InputState, GoingToTheBackgroundLetsGoOfEverything) {
  ZGInputState input;
  input.Apply(Pad(kPadConnected), true);
  input.Apply(Down(kKeyRight), true);
  input.Apply(Pad(kPadAxisMoved, kPadAxisLeftX, -20000), true);
  input.Apply(Pad(kPadButtonDown, kPadDpadLeft), true);
  // No release events are sent before the checks, so this one event has to clear the keys, the pad
  // buttons and the axes by itself.
  input.Apply({kEventDeactivated, 0}, true);
  EXPECT_FALSE(input.IsKeyHeld(kKeyRight));
  EXPECT_EQ(input.Pad().axes[kPadAxisLeftX], 0);
  EXPECT_FALSE(input.Pad().IsHeld(kPadDpadLeft));
  EXPECT_TRUE(input.Pad().connected) << "the pad is still plugged in";
  EXPECT_EQ(input.KeyPresses(kKeyRight), 1u) << "counts stay, so readers see no new press";
}

TEST(InputState, APadIsHeardFromUntilItIsPulledOut) {
  ZGInputState input;
  EXPECT_FALSE(input.Pad().connected);
  input.Apply(Pad(kPadConnected), true);
  input.Apply(Pad(kPadAxisMoved, kPadAxisLeftX, 32767), true);
  input.Apply(Pad(kPadAxisMoved, kPadAxisLeftY, -32768), true);
  input.Apply(Pad(kPadButtonDown, kPadSouth), true);
  input.Apply(Pad(kPadButtonDown, kPadSouth), true);  // no new press while held
  input.Apply(Pad(kPadButtonDown, kPadDpadRight), true);
  input.Apply(Pad(kPadButtonUp, kPadDpadRight), true);
  // This has to refer to the state inside the input object, not to a copy: the checks after the
  // disconnection read through it and expect the new values.
  const ZGPadState& pad = input.Pad();
  EXPECT_TRUE(pad.connected);
  EXPECT_EQ(pad.axes[kPadAxisLeftX], 32767);
  EXPECT_EQ(pad.axes[kPadAxisLeftY], -32768);
  EXPECT_TRUE(pad.IsHeld(kPadSouth));
  EXPECT_FALSE(pad.IsHeld(kPadDpadRight));
  EXPECT_EQ(pad.presses[kPadSouth], 1u);
  // Letting go of the button clears its held state but leaves its count at 1.
  EXPECT_EQ(pad.presses[kPadDpadRight], 1u);

  input.Apply(Pad(kPadDisconnected), true);
  EXPECT_FALSE(pad.connected);
  EXPECT_EQ(pad.axes[kPadAxisLeftX], 0);
  EXPECT_EQ(pad.axes[kPadAxisLeftY], 0);
  EXPECT_EQ(pad.heldButtons, 0u);
}

// kPadAxisCount and kPadButtonCount are the first indices past the end, and the larger numbers lie
// well beyond them.
TEST(InputState, PadEventsOutOfRangeAreIgnored) {
  ZGInputState input;
  input.Apply(Pad(kPadAxisMoved, kPadAxisCount, 100), true);
  input.Apply(Pad(kPadAxisMoved, 255, 100), true);
  input.Apply(Pad(kPadButtonDown, kPadButtonCount), true);
  input.Apply(Pad(kPadButtonDown, 200), true);
  input.Apply(Pad(kPadButtonUp, 31), true);
  input.Apply({kEventPad, 0xFF000000u}, true);  // an action nobody knows
  // A value of 0 must not pass for a connection, which the check of the connected flag below would
  // show.
  input.Apply({kEventPad, 0}, true);
  const ZGPadState& pad = input.Pad();
  EXPECT_FALSE(pad.connected);
  EXPECT_EQ(pad.heldButtons, 0u);
  // Looking at every axis also catches a bad index that was wrapped or clamped onto a valid one.
  for (int16_t axis : pad.axes) EXPECT_EQ(axis, 0);
}

TEST(PadEvent, PacksAndUnpacksEveryPart) {
  // A negative position is the hard case. As 16 bits, -12345 is 0xCFC7: its sign must not spill
  // into the action or index when packed, and unpacking must give back -12345, not 53191.
  const uint32_t v = PackPadEvent(kPadAxisMoved, kPadAxisTriggerRight, -12345);
  EXPECT_EQ(PadActionOf(v), kPadAxisMoved);
  EXPECT_EQ(PadIndexOf(v), kPadAxisTriggerRight);
  EXPECT_EQ(PadPositionOf(v), -12345);
  // The two ends of the 16-bit range have to survive the round trip unchanged.
  EXPECT_EQ(PadPositionOf(PackPadEvent(kPadAxisMoved, 0, -32768)), -32768);
  EXPECT_EQ(PadPositionOf(PackPadEvent(kPadAxisMoved, 0, 32767)), 32767);
}

}  // namespace
