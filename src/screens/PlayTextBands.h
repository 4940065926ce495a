#pragma once
#include <array>
#include <cstddef>
#include <vector>

#include "util/ZGGeometry.h"

class CVGameplay;
class ZGScreen2D;
struct ZGSceneEntry;

// Places of a play screen's texts in its list of text keys (see PlayTexts.h) that the dark
// bands lie behind.
constexpr size_t kPlayTextCount = 19;

// Where the bands below show in this frame (a frame that draws only what changed marks
// them).
std::vector<ZGRect> PlayTextBands(const CVGameplay& game,
                                  const std::array<ZGSceneEntry*, kPlayTextCount>& texts);

// Dark glass bands behind the two message lines ("Get Ready", "Game Over" ...) while they
// show, and behind the bonus lines of a finished board, so they read over any board. The
// standard game and a replay of it draw the same bands.
void DrawPlayTextBands(ZGScreen2D& screen, const CVGameplay& game,
                       const std::array<ZGSceneEntry*, kPlayTextCount>& texts);
