#pragma once
#include <cstdint>
#include <memory>

class CVBoardSet;

// A headless copy of `set`: its boards, geometry, title, version and brick kinds, and no
// pictures (what a proof job is given for a set the game holds cached).
std::unique_ptr<CVBoardSet> HeadlessCopy(const CVBoardSet& set);

// A headless set of one board: board `board` of `set` with the set's geometry, title,
// version and brick kinds, and no pictures. Null when the set has no such board. Made
// afresh for each game, so a game never shares its set with anything else.
std::unique_ptr<CVBoardSet> OneBoardCopy(const CVBoardSet& set, uint32_t board);
