/*
 * Answers questions about a board set from its title through one fixed table: its number, its pack
 * and whether it may be a versus game. The title lookups share one linear search over exact bytes,
 * and each caller turns a miss into its own fallback: 0, kOtherPack or false. The way back from
 * number to title indexes the table directly, so a row's position is its identity, and moving a
 * row renumbers sets.
 */
#include "gameplay/BoardSetTitles.h"

#include <array>

namespace {

struct TitleRow {
  const char* title;
  int32_t pack;
  bool versus;
};

// Rows in identity order (row 1 first). Seven packs of six sets; the last eleven rows are
// listed sets outside any pack.
constexpr std::array<TitleRow, kBoardSetTitleCount> kTitles = {{
    {"First Light", 0, true},
    {"Brickworks", 0, true},
    {"Corvent Classic", 0, true},
    {"Steady Hands", 0, false},
    {"Open Field", 0, true},
    {"Quarry", 0, false},
    {"Ember Halls", 1, true},
    {"Frost Line", 1, true},
    {"Powder Keg", 1, false},
    {"Glass Garden", 1, true},
    {"Iron Curtain", 1, false},
    {"Night Shift", 1, true},
    {"Hidden Depths", 2, true},
    {"Mirror Maze", 2, false},
    {"Long Fuse", 2, true},
    {"Stone Circle", 2, false},
    {"Lantern Row", 2, true},
    {"Deep Cellar", 2, false},
    {"Clockwork", 3, true},
    {"Sparks Fly", 3, false},
    {"Crossfire", 3, true},
    {"The Vault", 3, false},
    {"Tall Order", 3, true},
    {"Gridlock", 3, false},
    {"Harbour Lights", 4, true},
    {"Salt Flats", 4, false},
    {"Storm Front", 4, true},
    {"Ridge Walk", 4, false},
    {"Tidewater", 4, true},
    {"Driftwood", 4, false},
    {"Lodestone", 5, true},
    {"Ashfall", 5, false},
    {"Copper Wire", 5, true},
    {"Silt and Slate", 5, false},
    {"High Voltage", 5, true},
    {"Thunderhead", 5, false},
    {"Last Stand", 6, true},
    {"Endgame", 6, false},
    {"No Mercy", 6, true},
    {"Knife Edge", 6, false},
    {"Final Count", 6, true},
    {"Outer Rim", 6, false},
    {"Practice Yard", kOtherPack, true},
    {"Summer Fair", kOtherPack, true},
    {"Versus Arena", kOtherPack, true},
    {"Duel Grounds", kOtherPack, true},
    {"Sandbox", kOtherPack, false},
    {"Odds and Ends", kOtherPack, false},
    {"Bonus Round", kOtherPack, false},
    {"Guest Boards", kOtherPack, false},
    {"Tournament One", kOtherPack, true},
    {"Tournament Two", kOtherPack, true},
    {"Autumn Leaves", kOtherPack, true},
}};

// Returns a pointer into the table itself rather than a copy, because BoardSetId works out the
// number from the row's address.
const TitleRow* Find(const std::string& title) {
  for (const TitleRow& row : kTitles) {
    if (title == row.title) return &row;
  }
  return nullptr;
}

}  // namespace

int32_t BoardSetId(const std::string& title) {
  const TitleRow* row = Find(title);
  // "Brickworks" is the second row, so its offset 1 gives identity 2; 0 stays free for unlisted
  // titles.
  return row ? static_cast<int32_t>(row - kTitles.data()) + 1 : 0;
}

std::string BoardSetTitle(int32_t id) {
  // The check keeps id - 1 inside the table: 1 reads row 0 and 53 reads row 52.
  if (id < 1 || id > kBoardSetTitleCount) return "Unknown Board Set";
  return kTitles[static_cast<size_t>(id - 1)].title;
}

int32_t BoardSetPack(const std::string& title) {
  const TitleRow* row = Find(title);
  return row ? row->pack : kOtherPack;
}

bool IsVersusSet(const std::string& title) {
  const TitleRow* row = Find(title);
  return row && row->versus;
}
