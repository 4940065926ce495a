/*
 * Folds key and gamepad events into held state plus running press counts. Apply picks the handler
 * by event type and passes over types it does not know, such as mouse events. Held state changes
 * on each tracked event, while counts rise only on an up-to-down change with countPresses set.
 */
#include "engine/InputState.h"

bool ZGInputState::IsTrackedKey(int32_t code) {
  switch (code) {
    case kKeyBackspace:
    case kKeyTab:
    case kKeyEnter:
    case kKeyEscape:
    case ' ':
      return true;
    default:
      // This range also keeps array indexes valid: sign-extended characters are negative and fail
      // it, and kKeyF12 is the last slot of heldKeys_ and keyPresses_.
      return code >= kKeyUp && code <= kKeyF12;
  }
}

void ZGInputState::Apply(const ZGGameEvent& event, bool countPresses) {
  switch (event.type) {
    case kEventKey:
      Key(static_cast<int32_t>(event.value), true, countPresses);
      break;
    case kEventKeyUp:
      Key(static_cast<int32_t>(event.value), false, countPresses);
      break;
    case kEventPad:
      PadEvent(event.value, countPresses);
      break;
    case kEventDeactivated:
      ReleaseAll();
      break;
    default:
      break;
  }
}

void ZGInputState::Key(int32_t code, bool down, bool countPresses) {
  if (!IsTrackedKey(code)) return;
  const auto bit = static_cast<size_t>(code);
  // A key repeat arrives as another press while the key is held: no new press.
  if (down && !heldKeys_[bit] && countPresses) ++keyPresses_[bit];
  heldKeys_[bit] = down;
}

void ZGInputState::PadEvent(uint32_t value, bool countPresses) {
  const uint8_t index = PadIndexOf(value);
  switch (PadActionOf(value)) {
    case kPadConnected:
      pad_.connected = true;
      break;
    case kPadDisconnected:
      pad_.connected = false;
      // Nothing stays held once the pad is gone; the press counts survive, so a reader's last seen
      // count still compares correctly.
      pad_.axes.fill(0);
      pad_.heldButtons = 0;
      break;
    case kPadAxisMoved:
      if (index < kPadAxisCount) pad_.axes[index] = PadPositionOf(value);
      break;
    case kPadButtonDown:
      if (index >= kPadButtonCount) break;
      // Tested before the bit is set below, so a repeated down event adds no second press.
      if (!pad_.IsHeld(static_cast<ZGPadButton>(index)) && countPresses) ++pad_.presses[index];
      pad_.heldButtons |= 1u << index;
      break;
    case kPadButtonUp:
      if (index < kPadButtonCount) pad_.heldButtons &= ~(1u << index);
      break;
    default:  // unknown actions are ignored
      break;
  }
}

// Leaves the press counts and pad_.connected as they are.
void ZGInputState::ReleaseAll() {
  heldKeys_.reset();
  pad_.axes.fill(0);
  pad_.heldButtons = 0;
}

bool ZGInputState::IsKeyHeld(int32_t code) const {
  return IsTrackedKey(code) && heldKeys_[static_cast<size_t>(code)];
}

uint32_t ZGInputState::KeyPresses(int32_t code) const {
  return IsTrackedKey(code) ? keyPresses_[static_cast<size_t>(code)] : 0;
}
