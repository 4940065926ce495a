/*
 * Keeps applied commands in front of undone ones in a single list, with `done_` as the border that
 * Undo and Redo shift by one.
 */
#include "editor/EditorHistory.h"

int32_t CVEditorHistory::Do(CVEditorSet& set, std::unique_ptr<CVEditorCommand> command) {
  command->Apply(set);
  const int32_t board = command->BoardAfterApply();
  // With five commands and two undone, `done_` is 3 and the last two go.
  commands_.resize(done_);
  commands_.push_back(std::move(command));
  done_ = commands_.size();
  return board;
}

bool CVEditorHistory::Undo(CVEditorSet& set, int32_t& board) {
  if (!CanUndo()) return false;
  const CVEditorCommand& command = *commands_[--done_];
  command.Revert(set);
  board = command.BoardAfterRevert();
  return true;
}

bool CVEditorHistory::Redo(CVEditorSet& set, int32_t& board) {
  if (!CanRedo()) return false;
  const CVEditorCommand& command = *commands_[done_++];
  command.Apply(set);
  board = command.BoardAfterApply();
  return true;
}
