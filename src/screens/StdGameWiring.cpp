/*
 * Gathers the pointers the standard-game screens work with and wraps the few calls made through
 * them. FromSystems copies the pointers out of the systems record, and FillGaps later adds those
 * that were still null at that time. The pointers are borrowed: nothing here creates or frees what
 * they point to, and the helpers test for null before using one.
 */
#include "screens/StdGameWiring.h"

#include "base/Log.h"
#include "base/Systems.h"
#include "engine/ZGGame.h"
#include "entity/ZGEntityBase.h"
#include "entity/ZGEntityRegistry.h"
#include "gameplay/CVGameSession.h"
#include "gameplay/CVSavedGame.h"
#include "settings/CVSettings.h"
#include "settings/ZGSettingsManager.h"

CVStdGameWiring CVStdGameWiring::FromSystems() {
  ZGSystems& s = Systems();
  CVStdGameWiring w;
  w.game = s.game;
  w.settings = s.settings;
  w.store = s.settingsManager;
  w.state = s.gameState;
  w.media = s.playMedia;
  w.screen = s.screen;
  w.sound = s.soundManager;
  w.registry = s.entityRegistry;
  w.world = s.worldScores;
  return w;
}

void CVStdGameWiring::FillGaps() {
  const CVStdGameWiring s = FromSystems();
  // A pointer that is already set wins, so a wiring given by a test keeps its own objects and
  // repeated calls change nothing that was filled before.
  if (!game) game = s.game;
  if (!settings) settings = s.settings;
  if (!store) store = s.store;
  if (!state) state = s.state;
  if (!media) media = s.media;
  if (!screen) screen = s.screen;
  if (!sound) sound = s.sound;
  if (!registry) registry = s.registry;
  if (!world) world = s.world;
}

void CVStdGameWiring::SaveSettings() const {
  if (settings && store) settings->Save(*store);
}

void CVStdGameWiring::Queue(const std::string& className, const std::string& typeName,
                            int transition) const {
  // The check decides just whether a line is logged; the change is queued either way. Without a
  // registry the type counts as unknown.
  if (!HasSceneType(className, typeName))
    LogF("*** The scene \"%s\" of class \"%s\" does not exist; staying on this screen",
         typeName.c_str(), className.c_str());
  if (game) game->QueueScene(className, typeName, transition);
}

bool CVStdGameWiring::HasSceneType(const std::string& className,
                                   const std::string& typeName) const {
  if (!registry) return false;
  ZGEntityBaseType* type = registry->FindType(className, typeName);
  return type && type->IsA(kKindScene);
}

std::string CVStdGameWiring::SavedGamePath() const {
  // The leading :: picks the free function; the plain name would find this member, which takes no
  // argument.
  return ::SavedGamePath(store);
}

std::string CVStdGameWiring::ScoreFolder() const {
  return store ? store->GetCommonDataFolder("") : std::string();
}

void OptionsFromSettings(const CVSettings& settings, CVGameOptions& options) {
  // The stored numbers are clamped on the way in, so the session gets values in range even from a
  // hand-edited record. The way back copies them as they are.
  options.difficulty = ClampDifficulty(settings.difficulty);
  options.timeLimit = ClampTimeLimit(settings.timeLimit);
  options.randomBoards = settings.randomBoards != 0;
  options.repeatBoards = settings.repeatBoards != 0;
}

void OptionsToSettings(const CVGameOptions& options, CVSettings& settings) {
  settings.difficulty = options.difficulty;
  settings.timeLimit = options.timeLimit;
  settings.randomBoards = options.randomBoards ? 1 : 0;
  settings.repeatBoards = options.repeatBoards ? 1 : 0;
}
