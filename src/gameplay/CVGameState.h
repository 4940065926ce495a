#pragma once
#include "gameplay/CVBoardSetList.h"
#include "gameplay/CVGameSession.h"
#include "gameplay/ZGHighScore.h"
#include "util/Random.h"

// The game's own state for the whole run: the session the menus set up and the game scene
// plays, the board sets found at start-up, the high scores, and the random generator of
// the menus and the play. The game object owns it; the entry function publishes it in the
// systems record for the scenes.
struct CVGameState {
  CVGameSession session;
  CVBoardSetList boardSets;
  ZGHighScores highScores;
  ZGRandom random;
};
