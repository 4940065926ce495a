#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The readable text form of a board set (data/boards/*.set, described in
// data/boards/README): a header of "key: value" lines, then boards, each a "board:" line,
// an optional "background:" line and one text row a grid row, one character a cell.
struct BoardDesign {
  std::string name;
  int32_t background = 0;
  std::vector<int32_t> cells;  // column by column: cell (c, r) is cells[c * rows + r]
  bool operator==(const BoardDesign&) const = default;
};

struct BoardSetDesign {
  std::string title;
  std::string author;
  uint32_t version = 5;
  int32_t extraA = 0, extraB = 0;
  std::string bricks = "Bricks16.img";
  std::string backgrounds = "Backgrounds.img";
  std::string description;  // file name of the description text beside the set
  std::string output;       // file name of the compiled set (.bds, or .bdz)
  bool scrambled = false;
  bool versus = false;  // bricks only in the lower half, for network play
  uint32_t columns = 37, rows = 20;
  std::vector<BoardDesign> boards;
};

// Brick image numbers of the shipped brick lists (both cell sizes share the order).
namespace brick {
constexpr int32_t kFirstExplosive = 17;
constexpr int32_t kAlmostInvincible = 21;
constexpr int32_t kInvincible = 22;
constexpr int32_t kZapped = 23;
constexpr int32_t kMulti = 24;  // first of a run of three
constexpr int32_t kHidden = 27;
constexpr int32_t kImageCount = 27;
}  // namespace brick

// The character of each cell value in the text form, and back. '.' is empty.
int32_t CellForChar(char c);  // -1 for a character that is not in the legend
char CharForCell(int32_t v);

// Parses the text form. On failure returns false and says where and why in `error`.
bool ParseBoardSetText(const std::string& text, BoardSetDesign& out, std::string& error);

// Writes a set back in the text form (the same layout ParseBoardSetText reads).
std::string FormatBoardSetText(const BoardSetDesign& set);
