#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "editor/BoardSetText.h"

// The set the editor works on: what a player gives a set (its texts, its grid, its boards),
// without the file names the writers choose.
struct CVEditorSet {
  std::string title;
  std::string author;
  std::string description;  // the text shown after a game, written beside the set
  bool wide = true;         // 37 x 20 cells of 16 x 16; else 20 x 20 cells of 30 x 15
  bool versus = false;      // boards keep their upper half empty for network play
  std::vector<BoardDesign> boards;

  bool operator==(const CVEditorSet&) const = default;
  uint32_t Columns() const { return wide ? 37u : 20u; }
  uint32_t Rows() const { return 20u; }
  size_t CellCount() const { return static_cast<size_t>(Columns()) * Rows(); }
  // The first row a versus board may fill.
  uint32_t FirstOpenRow() const { return versus ? Rows() / 2 : 0u; }
  BoardDesign EmptyBoard(const std::string& name) const {
    return BoardDesign{name, 0, std::vector<int32_t>(CellCount(), 0)};
  }
};

// Limits the editor keeps so that every set it writes loads again.
namespace editor_limits {
constexpr size_t kTitle = 40;
constexpr size_t kAuthor = 40;
constexpr size_t kBoardName = 40;
constexpr size_t kDescription = 1000;
constexpr size_t kBoards = 128;
constexpr int32_t kBackgrounds = 10;  // pictures in the shipped background list
}  // namespace editor_limits
