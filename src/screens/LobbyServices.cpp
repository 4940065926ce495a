#include "screens/LobbyServices.h"

#include "base/Systems.h"
#include "gameplay/CVGameState.h"
#include "settings/CVSettings.h"

CVLobbyServices DefaultLobbyServices() {
  ZGSystems& systems = Systems();
  CVLobbyServices services;
  services.engine = systems.lobbyCallback;
  services.game = systems.game;
  services.store = systems.settingsManager;
  services.settings = systems.settings;
  services.boardSets = systems.gameState ? &systems.gameState->boardSets : nullptr;
  services.saveSettings = [] {
    ZGSystems& s = Systems();
    if (s.settings && s.settingsManager) s.settings->Save(*s.settingsManager);
  };
  return services;
}
