#pragma once

class ZGGame;
class ZGScreen2D;
class ZGResourceCache;
class ZGSoundManager;
class ZGSettingsManager;
class ZGConnectionManager;
class ZGLobbyCallback;
class ZGEntityRegistry;
struct CVSettings;
struct CVGameState;
class CVPlayMedia;
class CVWorldScores;

// The process-wide systems: the one place where the state of the whole run is reachable.
// The entry function creates them, points these at them and owns them for the whole run;
// tests point them at their own instances (or fakes) and clear them again. Classes take
// what they use as constructor arguments or parameters; this record is only the default
// wiring where the entry function or a scene builds them. The current file system is per
// thread and lives with the file system.
struct ZGSystems {
  ZGGame* game = nullptr;
  ZGScreen2D* screen = nullptr;
  ZGResourceCache* resourceCache = nullptr;
  ZGSoundManager* soundManager = nullptr;
  ZGSettingsManager* settingsManager = nullptr;
  ZGConnectionManager* connectionManager = nullptr;
  ZGLobbyCallback* lobbyCallback = nullptr;
  ZGEntityRegistry* entityRegistry = nullptr;
  // The game's options, owned by the entry function.
  CVSettings* settings = nullptr;
  // The session, board sets, high scores and random generator, owned by the game object.
  CVGameState* gameState = nullptr;
  // The cache-backed pictures and sounds of the play field, published by the game object
  // at start-up for the engines the scenes make.
  CVPlayMedia* playMedia = nullptr;
  // The world high scores' submissions and fetches, owned by the game object.
  CVWorldScores* worldScores = nullptr;
};

ZGSystems& Systems();
// Points every system back at nothing.
void ResetSystems();
