/*
 * Builds the reversible edits that a CVEditorHistory applies to a CVEditorSet and takes back
 * again. Each factory hands its arguments to a class private to this source and returns it as a
 * CVEditorCommand, so callers deal with Apply, Revert and the two board numbers alone. A command
 * holds indices and values, not pointers into the set, so it fits only a set in the state it was
 * made for: Apply and Revert have to alternate, in history order. The caller must supply board and
 * cell indices that exist.
 */
#include "editor/EditorCommands.h"

#include <cstdlib>
#include <utility>

namespace {

class CellsCommand final : public CVEditorCommand {
 public:
  CellsCommand(int32_t board, std::vector<CVCellChange> changes)
      : board_(board), changes_(std::move(changes)) {}
  void Apply(CVEditorSet& set) const override {
    auto& cells = set.boards[static_cast<size_t>(board_)].cells;
    for (const CVCellChange& c : changes_) cells[c.index] = c.after;
  }
  void Revert(CVEditorSet& set) const override {
    auto& cells = set.boards[static_cast<size_t>(board_)].cells;
    // Runs backwards because one cell may be listed twice: with 0 to 3 and then 3 to 5, undoing
    // the last entry first ends at 0, while a forward pass would leave 3.
    for (auto it = changes_.rbegin(); it != changes_.rend(); ++it) cells[it->index] = it->before;
  }
  int32_t BoardAfterApply() const override { return board_; }
  int32_t BoardAfterRevert() const override { return board_; }

 private:
  int32_t board_;
  std::vector<CVCellChange> changes_;
};

void InsertAt(CVEditorSet& set, int32_t at, const BoardDesign& board) {
  set.boards.insert(set.boards.begin() + at, board);
}

void RemoveAt(CVEditorSet& set, int32_t at) {
  set.boards.erase(set.boards.begin() + at);
}

// Insertion and removal are each other's inverse, so one class serves both, and `insert_` tells
// which of them Apply does. A removal keeps the whole board too, since Revert has to put it back;
// the caller must therefore pass the board that stands at `at`.
class InsertBoardCommand final : public CVEditorCommand {
 public:
  InsertBoardCommand(int32_t at, BoardDesign board, bool insert)
      : at_(at), board_(std::move(board)), insert_(insert) {}
  void Apply(CVEditorSet& set) const override {
    insert_ ? InsertAt(set, at_, board_) : RemoveAt(set, at_);
  }
  void Revert(CVEditorSet& set) const override {
    insert_ ? RemoveAt(set, at_) : InsertAt(set, at_, board_);
  }
  int32_t BoardAfterApply() const override { return insert_ ? at_ : Neighbour(at_); }
  int32_t BoardAfterRevert() const override { return insert_ ? Neighbour(at_) : at_; }

 private:
  // The board shown once the one at `at` is gone: the one before it.
  static int32_t Neighbour(int32_t at) { return at > 0 ? at - 1 : 0; }
  int32_t at_;
  BoardDesign board_;
  bool insert_;
};

class MoveBoardCommand final : public CVEditorCommand {
 public:
  MoveBoardCommand(int32_t from, int32_t to) : from_(from), to_(to) {}
  void Apply(CVEditorSet& set) const override { Move(set, from_, to_); }
  void Revert(CVEditorSet& set) const override { Move(set, to_, from_); }
  int32_t BoardAfterApply() const override { return to_; }
  int32_t BoardAfterRevert() const override { return from_; }

 private:
  // `to` counts positions after the board has been lifted out. With A B C D, moving 0 to 2 leaves
  // B C D and then gives B C A D, so the board ends at index 2 and the swapped call, 2 to 0,
  // restores the order.
  static void Move(CVEditorSet& set, int32_t from, int32_t to) {
    BoardDesign board = std::move(set.boards[static_cast<size_t>(from)]);
    RemoveAt(set, from);
    InsertAt(set, to, board);
  }
  int32_t from_, to_;
};

class FieldCommand final : public CVEditorCommand {
 public:
  FieldCommand(CVEditorField field, int32_t board, std::string before, std::string after)
      : field_(field), board_(board), before_(std::move(before)), after_(std::move(after)) {}
  void Apply(CVEditorSet& set) const override { Set(set, after_); }
  void Revert(CVEditorSet& set) const override { Set(set, before_); }
  int32_t BoardAfterApply() const override { return board_; }
  int32_t BoardAfterRevert() const override { return board_; }

 private:
  // `board_` is read in the two board cases only, so the -1 used for the set's own texts does not
  // become an index.
  void Set(CVEditorSet& set, const std::string& value) const {
    switch (field_) {
      case CVEditorField::kTitle:
        set.title = value;
        break;
      case CVEditorField::kAuthor:
        set.author = value;
        break;
      case CVEditorField::kDescription:
        set.description = value;
        break;
      case CVEditorField::kBoardName:
        set.boards[static_cast<size_t>(board_)].name = value;
        break;
      case CVEditorField::kBackground:
        // Text that does not start with a number gives background 0.
        set.boards[static_cast<size_t>(board_)].background = std::atoi(value.c_str());
        break;
    }
  }
  CVEditorField field_;
  int32_t board_;
  std::string before_, after_;
};

}  // namespace

std::unique_ptr<CVEditorCommand> MakeCellsCommand(int32_t board,
                                                  std::vector<CVCellChange> changes) {
  return std::make_unique<CellsCommand>(board, std::move(changes));
}

std::unique_ptr<CVEditorCommand> MakeInsertBoardCommand(int32_t at, BoardDesign board) {
  return std::make_unique<InsertBoardCommand>(at, std::move(board), true);
}

std::unique_ptr<CVEditorCommand> MakeRemoveBoardCommand(int32_t at, BoardDesign board) {
  return std::make_unique<InsertBoardCommand>(at, std::move(board), false);
}

std::unique_ptr<CVEditorCommand> MakeMoveBoardCommand(int32_t from, int32_t to) {
  return std::make_unique<MoveBoardCommand>(from, to);
}

std::unique_ptr<CVEditorCommand> MakeFieldCommand(CVEditorField field, int32_t board,
                                                  std::string before, std::string after) {
  return std::make_unique<FieldCommand>(field, board, std::move(before), std::move(after));
}
