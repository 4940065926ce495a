#pragma once
#include "entity/ZGEntityKind.h"

// Kind codes of the game's own scenes, beside SCNE.
// Game options, create game and hot seat answer the same code.
inline constexpr uint32_t kKindGameOptions = MakeKindCode("CVGO");
inline constexpr uint32_t kKindNetGameHelp = MakeKindCode("CVNH");
inline constexpr uint32_t kKindNetGame = MakeKindCode("CVNG");
