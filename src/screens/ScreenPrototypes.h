#pragma once

class ZGEntityRegistry;

// Registers every scene and dialog class of the game. Each group of screens keeps its own
// registration function in its own file, so screens can be added without touching the others.
void RegisterScreenPrototypes(ZGEntityRegistry& registry);

void RegisterMenuScreens(ZGEntityRegistry& registry);  // main and settings menus
void RegisterStandardGameScreens(
    ZGEntityRegistry& registry);  // game menu, options, hot seat, preview, game
void RegisterScoreScreens(ZGEntityRegistry& registry);       // high scores and text pages
void RegisterLobbyScreens(ZGEntityRegistry& registry);       // network lobby and its dialogs
void RegisterNetGameScreens(ZGEntityRegistry& registry);     // network game and its help
void RegisterRoomFinderScreens(ZGEntityRegistry& registry);  // room chooser, finder and editor
void RegisterReplayScreens(ZGEntityRegistry& registry);      // watching a replay
void RegisterEditorScreens(ZGEntityRegistry& registry);      // the board-set editor
