/*
 * Registers the room chooser, finder and editor with one shared services source, and the no-room
 * dialog without any. The shorter function supplies the default source.
 */
#include "entity/ZGEntityBase.h"
#include "entity/ZGEntityRegistry.h"
#include "screens/LobbyServices.h"
#include "screens/ScreenPrototypes.h"
#include "screens/ZGEntityChangeLobbyScene.h"
#include "screens/ZGEntityCreateLobbyScene.h"
#include "screens/ZGEntityFindLobbyScene.h"
#include "screens/ZGNoRoomScene.h"

// The lobby's registration calls this with its own source, which is why the source is a parameter
// here.
void RegisterRoomFinderScreensWith(ZGEntityRegistry& registry, CVLobbyServicesSource source) {
  registry.RegisterPrototype(
      std::make_unique<CVLobbyTypePrototype<ZGEntityChangeLobbySceneType>>(source),
      "ZGChangeLobby");
  registry.RegisterPrototype(
      std::make_unique<CVLobbyTypePrototype<ZGEntityFindLobbySceneType>>(source), "ZGFindLobby");
  registry.RegisterPrototype(
      std::make_unique<CVLobbyTypePrototype<ZGEntityCreateLobbySceneType>>(source),
      "ZGCreateLobby");
  // This type uses the plain prototype, so it receives no services source.
  registry.RegisterPrototype(std::make_unique<ZGTypePrototype<ZGEntityNoRoomSceneType>>(),
                             "ZGNoRoom");
}

void RegisterRoomFinderScreens(ZGEntityRegistry& registry) {
  RegisterRoomFinderScreensWith(registry, DefaultLobbyServices);
}
