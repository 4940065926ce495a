#pragma once
#include <memory>
#include <string>

#include "gameplay/CVBoardSetList.h"
#include "gameplay/CVGameSession.h"
#include "gameplay/ZGHighScore.h"
#include "util/Random.h"

struct CVEditorSession;

// The game's own state for the whole run: the session the menus set up and the game scene
// plays, the board sets found at start-up, the high scores, and the random generator of
// the menus and the play. The game object owns it; the entry function publishes it in the
// systems record for the scenes.
struct CVGameState {
  CVGameSession session;
  CVBoardSetList boardSets;
  ZGHighScores highScores;
  ZGRandom random;
  // Replays: how many are kept (the "Replays Kept" setting), and the one the replay
  // screen plays next with the scene it goes back to (empty: the game ends after it).
  int32_t replaysKept = 50;
  std::string replayToWatch;
  std::string replayReturnClass;
  std::string replayReturnType;
  // The player's own board folder (with its separator; empty when there is none): the
  // editor saves there, and sets found there may have titles of their own.
  std::string ownBoardFolder;
  // The board-set editor's work while the editor is open or a board of it is test-played
  // (kept across the scene switches so that the editor comes back where it was).
  std::shared_ptr<CVEditorSession> editor;
};
