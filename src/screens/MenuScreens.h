#pragma once
#include "screens/CVMenuServices.h"

class ZGEntityRegistry;

// Registers the main menu ("CVMainMenu") and the settings menu ("CVSettingsMenu") acting on
// the given services (tests give their own; the game's registration uses the defaults).
void RegisterMenuScreens(ZGEntityRegistry& registry, const CVMenuServices& services);
