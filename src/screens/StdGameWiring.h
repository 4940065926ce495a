#pragma once
#include <string>

class ZGGame;
class ZGScreen2D;
class ZGSoundManager;
class ZGSettingsManager;
class ZGEntityRegistry;
class CVPlayMedia;
class CVWorldScores;
struct CVSettings;
struct CVGameState;
struct CVGameOptions;

// What the standard-game screens work with: the game that switches scenes, the settings
// record and its store, the session with the board sets and high scores, the play media
// and the window. The scene types take it from the systems record when they are defined;
// tests give their own.
struct CVStdGameWiring {
  ZGGame* game = nullptr;
  CVSettings* settings = nullptr;
  ZGSettingsManager* store = nullptr;
  CVGameState* state = nullptr;
  CVPlayMedia* media = nullptr;
  ZGScreen2D* screen = nullptr;
  ZGSoundManager* sound = nullptr;
  ZGEntityRegistry* registry = nullptr;
  // Where a finished game's replay goes for the world tables (none: nowhere).
  CVWorldScores* world = nullptr;

  static CVStdGameWiring FromSystems();
  // Takes from the systems record whatever is still missing: the definitions are read
  // before the game publishes its play media, so the screens look again when they open.
  void FillGaps();

  // Writes the settings record to its store (nothing without either).
  void SaveSettings() const;
  // Queues a scene change; nothing without a game.
  void Queue(const std::string& className, const std::string& typeName, int transition) const;
  // Whether the registry knows a scene type of these names (a screen of another group may
  // not be built yet).
  bool HasSceneType(const std::string& className, const std::string& typeName) const;
  // The saved game's path in the user data folder.
  std::string SavedGamePath() const;
  // The folder score files go to (with its separator; empty for the working folder).
  std::string ScoreFolder() const;
};

// The four game options live in the settings record; the play engine reads them from the
// session. These copy them across.
void OptionsFromSettings(const CVSettings& settings, CVGameOptions& options);
void OptionsToSettings(const CVGameOptions& options, CVSettings& settings);
