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

// The process-wide systems. The entry function creates them, points these at them and
// owns them for the whole run; tests point them at their own instances (or fakes) and
// clear them again. The current file system is per thread and lives with the file system.
struct ZGSystems {
  ZGGame* game = nullptr;
  ZGScreen2D* screen = nullptr;
  ZGResourceCache* resourceCache = nullptr;
  ZGSoundManager* soundManager = nullptr;
  ZGSettingsManager* settingsManager = nullptr;
  ZGConnectionManager* connectionManager = nullptr;
  ZGLobbyCallback* lobbyCallback = nullptr;
  ZGEntityRegistry* entityRegistry = nullptr;
  CVSettings* settings = nullptr;
};

ZGSystems& Systems();
// Points every system back at nothing, except the settings record, which lives for the
// whole process.
void ResetSystems();
// Called once by the settings layer for the record that lives for the whole process.
void RegisterProcessSettings(CVSettings* settings);
