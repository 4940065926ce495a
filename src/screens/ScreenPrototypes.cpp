/*
 * Registers the game's scene and dialog types by calling the screen groups' functions in turn on
 * one registry.
 */
#include "screens/ScreenPrototypes.h"

void RegisterScreenPrototypes(ZGEntityRegistry& registry) {
  RegisterMenuScreens(registry);
  RegisterStandardGameScreens(registry);
  RegisterEditorScreens(registry);
  RegisterScoreScreens(registry);
  RegisterLobbyScreens(registry);
  RegisterNetGameScreens(registry);
  RegisterRoomFinderScreens(registry);
  RegisterReplayScreens(registry);
}
