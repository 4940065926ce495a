#pragma once

class ZGEntityRegistry;
class ZGGame;
struct CVGameState;

// What the high-score and text-page screens work with: the game object that switches
// scenes and the game's state (the selected board set, the board sets, the high scores).
// Either may be null; a screen then leaves out what needs it.
struct CVScoreScreensWiring {
  ZGGame* game = nullptr;
  CVGameState* state = nullptr;
};

// Registers "ZGHighScoreInputScene", "CVHighScore" and "CVTextPage" over the given wiring
// (RegisterScoreScreens(registry) uses the systems record's game and state).
void RegisterScoreScreens(ZGEntityRegistry& registry, const CVScoreScreensWiring& wiring);
