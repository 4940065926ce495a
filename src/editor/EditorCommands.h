#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "editor/EditorHistory.h"

// The changes the editor makes, each undoable.

struct CVCellChange {
  size_t index = 0;  // into the board's cells (column by column)
  int32_t before = 0;
  int32_t after = 0;
};

// Cells of one board painted or erased: a whole stroke, line or rectangle is one step.
std::unique_ptr<CVEditorCommand> MakeCellsCommand(int32_t board, std::vector<CVCellChange> changes);
// A board put in at `at` (a new one or a copy).
std::unique_ptr<CVEditorCommand> MakeInsertBoardCommand(int32_t at, BoardDesign board);
// The board at `at` taken out.
std::unique_ptr<CVEditorCommand> MakeRemoveBoardCommand(int32_t at, BoardDesign board);
// The board at `from` moved to `to` (the others close up).
std::unique_ptr<CVEditorCommand> MakeMoveBoardCommand(int32_t from, int32_t to);

// The texts and numbers of a set and of its boards.
enum class CVEditorField { kTitle, kAuthor, kDescription, kBoardName, kBackground };
// `board` only for the board's own fields. Numbers travel as their decimal text.
std::unique_ptr<CVEditorCommand> MakeFieldCommand(CVEditorField field, int32_t board,
                                                  std::string before, std::string after);
