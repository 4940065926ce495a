#pragma once
#include <cstdint>
#include <string>
#include <vector>

// What a brick image means; decided by the image's name in the brick image list.
enum CVBrickKind : int32_t {
  kBrickNormal = 0,
  kBrickExplosive = 1,             // "explo"
  kBrickIndestructible = 2,        // "invin"
  kBrickAlmostIndestructible = 3,  // "almostinvin"
  kBrickMulti = 4,                 // "multi"
  kBrickHidden = 5,                // "hidden"
  kBrickZapped = 6,                // "zapped"
};

// Brick image numbers run 1..kMaxBrickImage; anything above has no kind.
constexpr int32_t kMaxBrickImage = 1023;

// One screen of bricks. Cells are stored column by column: cell (c, r) is cells[c * rows + r].
// 0 is empty, n > 0 a visible brick drawn with brick image n, -n a hidden brick of image n.
struct CVBoard {
  int32_t background = 0;
  std::vector<int32_t> cells;
  uint32_t columns = 0;
  uint32_t rows = 0;
  std::string name;
  uint32_t bricksToClear = 0;
  uint32_t hiddenBricks = 0;
  uint32_t occupiedCells = 0;

  bool Inside(int32_t c, int32_t r) const {
    return c >= 0 && r >= 0 && static_cast<uint32_t>(c) < columns &&
           static_cast<uint32_t>(r) < rows;
  }
  int32_t& At(int32_t c, int32_t r) { return cells[static_cast<size_t>(c) * rows + r]; }
  int32_t At(int32_t c, int32_t r) const { return cells[static_cast<size_t>(c) * rows + r]; }

  bool operator==(const CVBoard&) const = default;
};
