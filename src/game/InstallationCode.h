#pragma once
#include <string>

class ZGSettingsManager;

// This copy's installation code: 15 upper-case letters and digits kept in the settings
// store under "Installation Code"; made once from the system's random source when missing
// or malformed. Rooms limit players and bans by it.
std::string LoadOrCreateInstallationCode(ZGSettingsManager& store);
