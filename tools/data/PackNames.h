#pragma once
#include <string>

// The eight packs of board sets as the player meets them: the name on the pack buttons,
// banners and cards, and what the pack holds, for its tool tip ("Name: holds").
struct PackNaming {
  const char* name;
  const char* holds;
};

// Pack p (0..7; 7 is the sets outside the seven packs); out-of-range numbers give the last.
const PackNaming& PackNamingOf(int pack);

// The pack's name alone.
std::string PackName(int pack);
