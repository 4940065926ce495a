/*
 * Returns the stored installation code in normalized form, or draws and stores a new one when
 * normalizing fails.
 */
#include "game/InstallationCode.h"

#include <random>

#include "gameroom/LobbyNames.h"
#include "settings/ZGSettingsManager.h"

std::string LoadOrCreateInstallationCode(ZGSettingsManager& store) {
  std::string stored, code;
  store.OpenDefault();
  store.GetString("Installation Code", stored);
  if (!lobbynames::NormalizeInstallationCode(stored, code)) {
    static const char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    std::random_device source;
    code.clear();
    // The minus 1 leaves out the closing zero, so 32 characters remain.
    for (int i = 0; i < 15; ++i) code += kAlphabet[source() % (sizeof kAlphabet - 1)];
    store.SetString("Installation Code", code);
  }
  store.CloseKey();
  return code;
}
