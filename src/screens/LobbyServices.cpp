/*
 * Bundles the systems published at the moment of the call for the lobby screens, and picks the
 * object behind each room face when it is asked for. A face set on its own wins over the engine.
 */
#include "screens/LobbyServices.h"

#include "base/Systems.h"
#include "gameplay/CVGameState.h"
#include "gameroom/ZGLobbyCallback.h"
#include "settings/CVSettings.h"

CVLobbyServices DefaultLobbyServices() {
  ZGSystems& systems = Systems();
  CVLobbyServices services;
  // The separate faces stay null here, so the engine serves them all.
  services.engine = systems.lobbyCallback;
  services.game = systems.game;
  services.store = systems.settingsManager;
  services.settings = systems.settings;
  services.boardSets = systems.gameState ? &systems.gameState->boardSets : nullptr;
  services.saveSettings = [] {
    // Looked up again at each save, so nothing is written once either system is gone.
    ZGSystems& s = Systems();
    if (s.settings && s.settingsManager) s.settings->Save(*s.settingsManager);
  };
  return services;
}

namespace {

template <class Face>
Face* FaceOr(Face* given, ZGLobbyCallback* engine) {
  // Converting a null engine gives a null face.
  return given ? given : static_cast<Face*>(engine);
}

}  // namespace

ZGRoomView* CVLobbyServices::View() const {
  return FaceOr(view, engine);
}
ZGRoomPlayers* CVLobbyServices::Players() const {
  return FaceOr(players, engine);
}
ZGRoomChat* CVLobbyServices::Chat() const {
  return FaceOr(chat, engine);
}
ZGRoomGames* CVLobbyServices::Games() const {
  return FaceOr(games, engine);
}
ZGRoomHosting* CVLobbyServices::Hosting() const {
  return FaceOr(hosting, engine);
}
ZGRoomSearch* CVLobbyServices::Search() const {
  return FaceOr(search, engine);
}
