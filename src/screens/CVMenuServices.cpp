/*
 * Resolves each service when it is asked for: a member that was set wins, otherwise the
 * process-wide system is used, so a system registered later is still found.
 */
#include "screens/CVMenuServices.h"

#include "base/Systems.h"
#include "os/Shell.h"
#include "settings/CVSettings.h"
#include "settings/ZGSettingsManager.h"

ZGGame* CVMenuServices::Game() const {
  return game ? game : Systems().game;
}
CVSettings* CVMenuServices::Settings() const {
  return settings ? settings : Systems().settings;
}
ZGSettingsManager* CVMenuServices::Store() const {
  return store ? store : Systems().settingsManager;
}
ZGSoundManager* CVMenuServices::Sound() const {
  return sound ? sound : Systems().soundManager;
}

int CVMenuServices::OpenAddress(const std::string& address) const {
  return openAddress ? openAddress(address) : OpenWithShell(address);
}

void CVMenuServices::SaveSettings() const {
  CVSettings* record = Settings();
  ZGSettingsManager* target = Store();
  if (record && target) record->Save(*target);
}

bool IsWebAddress(const std::string& address) {
  auto startsWith = [&](const char* prefix) {
    const std::string p(prefix);
    if (address.size() <= p.size()) return false;
    for (size_t i = 0; i < p.size(); ++i)
      if (std::tolower(static_cast<unsigned char>(address[i])) != p[i]) return false;
    return true;
  };
  if (!startsWith("http://") && !startsWith("https://")) return false;
  for (unsigned char c : address)
    if (c <= ' ' || c == 127) return false;
  return true;
}
