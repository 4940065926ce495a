#pragma once

#include <cstdint>

#include "gui/ZGGuiProperties.h"

// The keys of the game's option dialogs: Enter closes with 1 (accept), Escape with 2 (cancel).
// Returns the result a key closes the dialog with, or 0 for any other key.
inline int32_t DialogResultForKey(int32_t key) {
  if (key == kGuiKeyEnter) return 1;
  if (key == kGuiKeyEscape) return 2;
  return 0;
}
