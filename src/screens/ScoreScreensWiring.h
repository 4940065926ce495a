#pragma once

class CVWorldScores;
class ZGEntityRegistry;
class ZGGame;
struct CVGameState;

// What the high-score and text-page screens work with: the game object that switches
// scenes, the game's state (the selected board set, the board sets, the high scores) and
// the world high scores. Any may be null; a screen then leaves out what needs it.
struct CVScoreScreensWiring {
  ZGGame* game = nullptr;
  CVGameState* state = nullptr;
  CVWorldScores* world = nullptr;
};

// Registers "ZGHighScoreInputScene", "CVHighScore" and "CVTextPage" over the given wiring
// (RegisterScoreScreens(registry) uses the systems record's game and state).
void RegisterScoreScreens(ZGEntityRegistry& registry, const CVScoreScreensWiring& wiring);
