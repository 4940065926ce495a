#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "boardproof/BoardProof.h"
#include "editor/BoardRules.h"
#include "editor/CVBoardEditor.h"
#include "gameplay/CVBoardSetList.h"
#include "gameplay/CVGameSession.h"

// The editor's painting tools.
enum class CVEditorTool : int32_t { kPen = 0, kLine = 1, kRectangle = 2 };

// What the board-set editor works on, kept in the game's state while the editor is open
// and while one of its boards is test-played: the set with its history, the tool and the
// brick in hand, and the test game's own set and session (the player's session, saved game
// and score tables are not touched by a test).
struct CVEditorSession {
  std::unique_ptr<CVBoardEditor> editor;
  CVEditorTool tool = CVEditorTool::kPen;
  int32_t palette = 0;  // index into the palette
  int32_t firstListRow = 0;
  // The set as it was last saved, opened or made.
  CVEditorSet savedSet;
  bool everSaved = false;

  // Test play: the board on show as a one-board set, played in the standard game scene.
  bool testPlaying = false;
  CVBoardSetList testSets;
  CVGameSession testSession;

  // The clearability check: running in the background, or the verdicts of the boards as
  // they were then. A save asked for while it runs waits for its verdicts.
  std::unique_ptr<BoardProofJob> proof;
  std::vector<BoardDesign> provingBoards;
  bool proved = false;
  std::vector<BoardDesign> provedBoards;
  std::vector<BoardVerdict> verdicts;
  std::vector<CVBoardFault> ruleFaults;  // the rules every board keeps, found at once
  std::vector<std::string> failures;     // one line a board that cannot be cleared
  std::vector<bool> failed;              // by board
  bool saveWhenProved = false;

  bool Unsaved() const { return editor && !(editor->Set() == savedSet); }
  bool ProvedAsItIs() const { return proved && editor && provedBoards == editor->Set().boards; }
};

// The bricks a player paints with, in palette order: the cell value, the text form's
// character and the name shown in the tool tip.
struct CVPaletteBrick {
  int32_t cell;
  const char* name;
};
constexpr int32_t kPaletteSize = 22;
const CVPaletteBrick& PaletteBrick(int32_t index);

// The names of the backdrops 0 to 9.
const char* BackdropName(int32_t background);

// A fresh session with a new, empty set in the given grid.
std::shared_ptr<CVEditorSession> NewEditorSession(bool wide);
