#pragma once
#include <memory>
#include <vector>

#include "editor/EditorSet.h"

// One change to a set that can be taken back. `board` is the board the change is about
// (the editor shows it after an undo or redo), -1 for the set's own texts.
class CVEditorCommand {
 public:
  virtual ~CVEditorCommand() = default;
  virtual void Apply(CVEditorSet& set) const = 0;
  virtual void Revert(CVEditorSet& set) const = 0;
  // The board to show once the command is applied or reverted.
  virtual int32_t BoardAfterApply() const = 0;
  virtual int32_t BoardAfterRevert() const = 0;
};

// Every change made while the editor is open, without a limit. A new change drops the
// changes undone before it.
class CVEditorHistory {
 public:
  // Applies `command` to `set` and keeps it; returns the board to show.
  int32_t Do(CVEditorSet& set, std::unique_ptr<CVEditorCommand> command);
  // Takes back the last change; false when there is none. `board` is the board to show.
  bool Undo(CVEditorSet& set, int32_t& board);
  bool Redo(CVEditorSet& set, int32_t& board);
  bool CanUndo() const { return done_ > 0; }
  bool CanRedo() const { return done_ < commands_.size(); }
  size_t Steps() const { return done_; }

 private:
  std::vector<std::unique_ptr<CVEditorCommand>> commands_;
  size_t done_ = 0;  // commands_[0 .. done_) are applied
};
