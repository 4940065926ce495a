#pragma once
#include "entity/ZGEntityKind.h"

// The kind codes of the room dialogs' scenes: the chooser, and the finder and the editor
// (which share one; openers tell them apart by the dialog they opened).
inline constexpr uint32_t kKindRoomChooser = MakeKindCode("LBSL");
inline constexpr uint32_t kKindRoomFinder = MakeKindCode("LBCL");

// The chooser's results.
enum : int32_t {
  kChooserUse = 1,
  kChooserCreate = 2,
  kChooserEdit = 3,
  kChooserCancelled = -1,
};
