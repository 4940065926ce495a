#include "PackNames.h"

#include <algorithm>
#include <array>

namespace {

// Named after the sets each pack holds (the built-in title table decides which), easiest
// pack first. Short enough for the high-score screen's narrow pack buttons.
constexpr std::array<PackNaming, 8> kPacks = {{
    {"Basics", "brick walls and open fields to learn on"},
    {"Forge", "embers, frost, glass and iron"},
    {"Depths", "hidden bricks, mazes and deep cellars"},
    {"Gears", "clockwork, fireworks and city blocks"},
    {"Coast", "harbours, tides, storms and driftwood"},
    {"Forces", "magnets, volcanoes and live wires"},
    {"Finale", "the hardest boards of all"},
    {"Extras", "practice, duels, tournaments and more"},
}};

}  // namespace

const PackNaming& PackNamingOf(int pack) {
  return kPacks[static_cast<size_t>(std::clamp(pack, 0, 7))];
}

std::string PackName(int pack) {
  return PackNamingOf(pack).name;
}
