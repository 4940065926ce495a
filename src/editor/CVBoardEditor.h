#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "editor/EditorCommands.h"
#include "editor/EditorHistory.h"
#include "editor/EditorSet.h"
#include "editor/EditorShapes.h"

// The editor's model: one set, the board on show, the painting tools and the history of
// every change. Cell values are brick image numbers (0 erases). A versus set's upper half
// stays empty whatever is painted.
class CVBoardEditor {
 public:
  // A set with no board gets one empty board.
  explicit CVBoardEditor(CVEditorSet set);

  const CVEditorSet& Set() const { return set_; }
  int32_t CurrentBoard() const { return current_; }
  const BoardDesign& Board() const { return set_.boards[static_cast<size_t>(current_)]; }
  int32_t Cell(int32_t column, int32_t row) const;
  bool Inside(int32_t column, int32_t row) const;
  // Shows board `index` (kept within the set).
  void ShowBoard(int32_t index);

  // Mirror painting: every painted cell is also painted across the middle. Top-bottom is
  // never on for a versus set (its upper half stays empty).
  void SetMirror(bool leftRight, bool topBottom);
  bool MirrorLeftRight() const { return mirrorLeftRight_; }
  bool MirrorTopBottom() const { return mirrorTopBottom_ && !set_.versus; }

  // The pen: a press starts a stroke painting `value`, a drag paints every cell on the way
  // (a fast pointer leaves no gap), the release makes the stroke one step of the history.
  void BeginStroke(int32_t value, int32_t column, int32_t row);
  void StrokeTo(int32_t column, int32_t row);
  void EndStroke();
  bool InStroke() const { return inStroke_; }
  // A line or a filled rectangle from `a` to `b`, one step. The cells they would paint
  // (mirrors included, the closed rows of a versus set left out), for showing them while
  // the pointer is dragged.
  void PaintLine(int32_t value, CVCell a, CVCell b);
  void PaintRectangle(int32_t value, CVCell a, CVCell b);
  std::vector<CVCell> LineShape(CVCell a, CVCell b) const;
  std::vector<CVCell> RectangleShape(CVCell a, CVCell b) const;

  // The board list. Each returns false (and changes nothing) when it cannot be done: a set
  // holds 1 to 128 boards; the first board cannot move up nor the last down.
  bool AddBoard();   // a new empty board after the one on show
  bool CopyBoard();  // a copy of the board on show after it
  bool MoveBoard(int32_t by);
  bool DeleteBoard();

  // Texts and the backdrop; a value equal to the current one makes no step. Texts are cut
  // to the editor's limits.
  void SetTitle(const std::string& title);
  void SetAuthor(const std::string& author);
  void SetDescription(const std::string& description);
  void SetBoardName(const std::string& name);
  void SetBackground(int32_t background);

  bool Undo();
  bool Redo();
  bool CanUndo() const { return history_.CanUndo(); }
  bool CanRedo() const { return history_.CanRedo(); }
  // Counts every change done and undone, so that a screen knows when to draw again.
  uint64_t Revision() const { return revision_; }

 private:
  bool Paintable(CVCell cell) const;
  std::vector<CVCell> Expand(const std::vector<CVCell>& cells) const;
  // Paints `cells` into the board on show, noting each change into `changes`.
  void PaintCells(const std::vector<CVCell>& cells, int32_t value,
                  std::vector<CVCellChange>& changes);
  void Commit(std::vector<CVCellChange> changes);
  void SetField(CVEditorField field, int32_t board, const std::string& before,
                const std::string& after);
  void Do(std::unique_ptr<CVEditorCommand> command);

  CVEditorSet set_;
  CVEditorHistory history_;
  int32_t current_ = 0;
  bool mirrorLeftRight_ = false;
  bool mirrorTopBottom_ = false;
  bool inStroke_ = false;
  int32_t strokeValue_ = 0;
  CVCell strokeAt_;
  std::vector<CVCellChange> stroke_;
  uint64_t revision_ = 0;
};
