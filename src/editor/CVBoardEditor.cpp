/*
 * Holds a board set being edited and turns each user action into a step that can be undone. Board
 * changes, field changes and finished painting go through Do, which runs a command in the history,
 * counts a revision and shows the board concerned. Painting is the special case: PaintCells writes
 * to the board at once, and Commit records the gathered changes afterwards. An open stroke is
 * ended before another step is made, undone or redone, so that the history keeps the order in
 * which things happened.
 */
#include "editor/CVBoardEditor.h"

#include <algorithm>
#include <utility>

namespace {

// Texts are kept without spaces at their ends (the text form would drop them) and cut to
// their limit.
std::string Cut(const std::string& text, size_t limit) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1).substr(0, limit);
}

}  // namespace

CVBoardEditor::CVBoardEditor(CVEditorSet set) : set_(std::move(set)) {
  if (set_.boards.size() > editor_limits::kBoards) set_.boards.resize(editor_limits::kBoards);
  // Every board gets exactly the cell count of the set, which lets the rest index cells after
  // checking only column and row.
  for (BoardDesign& board : set_.boards) board.cells.resize(set_.CellCount(), 0);
  // Board() indexes without a check, so the set must never be empty. DeleteBoard keeps to this by
  // refusing the last board.
  if (set_.boards.empty()) set_.boards.push_back(set_.EmptyBoard("Board 1"));
}

bool CVBoardEditor::Inside(int32_t column, int32_t row) const {
  return column >= 0 && row >= 0 && static_cast<uint32_t>(column) < set_.Columns() &&
         static_cast<uint32_t>(row) < set_.Rows();
}

int32_t CVBoardEditor::Cell(int32_t column, int32_t row) const {
  if (!Inside(column, row)) return 0;
  return Board().cells[static_cast<size_t>(column) * set_.Rows() + row];
}

// The revision moves only when another board comes on show, so asking for the current one causes
// no redraw.
void CVBoardEditor::ShowBoard(int32_t index) {
  const int32_t last = static_cast<int32_t>(set_.boards.size()) - 1;
  const int32_t shown = std::clamp(index, 0, last);
  if (shown != current_) ++revision_;
  current_ = shown;
}

void CVBoardEditor::SetMirror(bool leftRight, bool topBottom) {
  mirrorLeftRight_ = leftRight;
  mirrorTopBottom_ = topBottom;
}

bool CVBoardEditor::Paintable(CVCell cell) const {
  return Inside(cell.column, cell.row) && static_cast<uint32_t>(cell.row) >= set_.FirstOpenRow();
}

// Mirroring comes before the filter, so a reflected cell that falls outside the open rows is
// dropped too.
std::vector<CVCell> CVBoardEditor::Expand(const std::vector<CVCell>& cells) const {
  std::vector<CVCell> all =
      MirroredCells(cells, static_cast<int32_t>(set_.Columns()), static_cast<int32_t>(set_.Rows()),
                    MirrorLeftRight(), MirrorTopBottom());
  std::erase_if(all, [this](CVCell c) { return !Paintable(c); });
  return all;
}

void CVBoardEditor::PaintCells(const std::vector<CVCell>& cells, int32_t value,
                               std::vector<CVCellChange>& changes) {
  auto& board = set_.boards[static_cast<size_t>(current_)].cells;
  for (const CVCell& c : Expand(cells)) {
    const size_t index = static_cast<size_t>(c.column) * set_.Rows() + c.row;
    // Cells that already hold the value are skipped. A stroke that crosses itself thus notes each
    // cell once, with the value it had before the stroke.
    if (board[index] == value) continue;
    changes.push_back({index, board[index], value});
    board[index] = value;
    ++revision_;
  }
}

void CVBoardEditor::BeginStroke(int32_t value, int32_t column, int32_t row) {
  // If the last stroke was never released, it becomes a step of its own here.
  if (inStroke_) EndStroke();
  inStroke_ = true;
  strokeValue_ = value;
  strokeAt_ = {column, row};
  stroke_.clear();
  PaintCells({strokeAt_}, value, stroke_);
}

void CVBoardEditor::StrokeTo(int32_t column, int32_t row) {
  if (!inStroke_) return;
  const CVCell to{column, row};
  if (to == strokeAt_) return;
  // The line starts at the last pointer cell, so a jump between two events still paints the cells
  // between. The start cell is already painted and adds no second change.
  PaintCells(LineCells(strokeAt_, to), strokeValue_, stroke_);
  strokeAt_ = to;
}

void CVBoardEditor::EndStroke() {
  if (!inStroke_) return;
  inStroke_ = false;
  Commit(std::move(stroke_));
  stroke_.clear();
}

// Painting that changed nothing, such as a stroke over cells already of that value, leaves no step
// in the history.
void CVBoardEditor::Commit(std::vector<CVCellChange> changes) {
  if (changes.empty()) return;
  Do(MakeCellsCommand(current_, std::move(changes)));
}

std::vector<CVCell> CVBoardEditor::LineShape(CVCell a, CVCell b) const {
  return Expand(LineCells(a, b));
}

std::vector<CVCell> CVBoardEditor::RectangleShape(CVCell a, CVCell b) const {
  return Expand(RectangleCells(a, b));
}

// The changes are gathered locally rather than in stroke_, and the whole line becomes a single
// step.
void CVBoardEditor::PaintLine(int32_t value, CVCell a, CVCell b) {
  if (inStroke_) EndStroke();
  std::vector<CVCellChange> changes;
  PaintCells(LineCells(a, b), value, changes);
  Commit(std::move(changes));
}

void CVBoardEditor::PaintRectangle(int32_t value, CVCell a, CVCell b) {
  if (inStroke_) EndStroke();
  std::vector<CVCellChange> changes;
  PaintCells(RectangleCells(a, b), value, changes);
  Commit(std::move(changes));
}

bool CVBoardEditor::AddBoard() {
  // The limit is checked first, so a refused call leaves an open stroke running.
  if (set_.boards.size() >= editor_limits::kBoards) return false;
  if (inStroke_) EndStroke();
  // The number comes from the count of boards, not the position: with three boards the new one is
  // "Board 4", even when it goes in after the first.
  const std::string name = "Board " + std::to_string(set_.boards.size() + 1);
  Do(MakeInsertBoardCommand(current_ + 1, set_.EmptyBoard(name)));
  return true;
}

bool CVBoardEditor::CopyBoard() {
  if (set_.boards.size() >= editor_limits::kBoards) return false;
  if (inStroke_) EndStroke();
  // Copied after the stroke has ended, so the copy has its cells.
  BoardDesign copy = Board();
  copy.name = Cut(copy.name + " (copy)", editor_limits::kBoardName);
  Do(MakeInsertBoardCommand(current_ + 1, std::move(copy)));
  return true;
}

bool CVBoardEditor::MoveBoard(int32_t by) {
  const int32_t to = current_ + by;
  if (by == 0 || to < 0 || static_cast<size_t>(to) >= set_.boards.size()) return false;
  if (inStroke_) EndStroke();
  Do(MakeMoveBoardCommand(current_, to));
  return true;
}

bool CVBoardEditor::DeleteBoard() {
  if (set_.boards.size() <= 1) return false;
  if (inStroke_) EndStroke();
  // The command receives the full board as well as its index, taken before the removal destroys
  // it.
  Do(MakeRemoveBoardCommand(current_, Board()));
  return true;
}

void CVBoardEditor::SetField(CVEditorField field, int32_t board, const std::string& before,
                             const std::string& after) {
  // Compared after the new text has been cut, so input that differs only in trimmed spaces makes
  // no step.
  if (before == after) return;
  if (inStroke_) EndStroke();
  Do(MakeFieldCommand(field, board, before, after));
}

void CVBoardEditor::SetTitle(const std::string& title) {
  SetField(CVEditorField::kTitle, current_, set_.title, Cut(title, editor_limits::kTitle));
}

void CVBoardEditor::SetAuthor(const std::string& author) {
  SetField(CVEditorField::kAuthor, current_, set_.author, Cut(author, editor_limits::kAuthor));
}

void CVBoardEditor::SetDescription(const std::string& description) {
  SetField(CVEditorField::kDescription, current_, set_.description,
           Cut(description, editor_limits::kDescription));
}

void CVBoardEditor::SetBoardName(const std::string& name) {
  SetField(CVEditorField::kBoardName, current_, Board().name, Cut(name, editor_limits::kBoardName));
}

void CVBoardEditor::SetBackground(int32_t background) {
  // Kept within 0 to kBackgrounds - 1, then passed as text because SetField carries both values as
  // strings.
  const int32_t kept = std::clamp(background, 0, editor_limits::kBackgrounds - 1);
  SetField(CVEditorField::kBackground, current_, std::to_string(Board().background),
           std::to_string(kept));
}

void CVBoardEditor::Do(std::unique_ptr<CVEditorCommand> command) {
  const int32_t board = history_.Do(set_, std::move(command));
  ++revision_;
  // Shown after the command has run, because ShowBoard clamps to the number of boards there is
  // now. After a removal the old index could lie past the end.
  ShowBoard(board);
}

bool CVBoardEditor::Undo() {
  // An open stroke becomes a step first, so if it changed any cell, that stroke is what gets
  // undone.
  if (inStroke_) EndStroke();
  int32_t board = current_;
  if (!history_.Undo(set_, board)) return false;
  ++revision_;
  ShowBoard(board);
  return true;
}

bool CVBoardEditor::Redo() {
  // Ending a stroke that painted something adds a new step before the history is asked to redo.
  if (inStroke_) EndStroke();
  int32_t board = current_;
  if (!history_.Redo(set_, board)) return false;
  ++revision_;
  ShowBoard(board);
  return true;
}
