/*
 * Registers the network lobby with its player, chat and news dialogs, building their prototypes
 * from one services source. A caller can supply that source or use the shorter function for the
 * default one. Both ways also register the room finder's screens.
 */
#include "entity/ZGEntityBase.h"
#include "entity/ZGEntityRegistry.h"
#include "screens/CVNetLobbyScene.h"
#include "screens/LobbyServices.h"
#include "screens/ScreenPrototypes.h"
#include "screens/ZGChangePlayerScene.h"
#include "screens/ZGChatMessageScene.h"
#include "screens/ZGChatRoomScene.h"
#include "screens/ZGCreatePlayerScene.h"
#include "screens/ZGNewsScene.h"

void RegisterLobbyScreensWith(ZGEntityRegistry& registry, CVLobbyServicesSource source) {
  registry.RegisterPrototype(
      std::make_unique<CVLobbyTypePrototype<CVEntityNetLobbySceneType>>(source), "CVNetLobby");
  registry.RegisterPrototype(
      std::make_unique<CVLobbyTypePrototype<ZGEntityChangePlayerSceneType>>(source),
      "ZGChangePlayer");
  registry.RegisterPrototype(
      std::make_unique<CVLobbyTypePrototype<ZGEntityCreatePlayerSceneType>>(source),
      "ZGCreatePlayer");
  registry.RegisterPrototype(
      std::make_unique<CVLobbyTypePrototype<ZGEntityChatMessageSceneType>>(source),
      "ZGChatMessage");
  registry.RegisterPrototype(
      std::make_unique<CVLobbyTypePrototype<ZGEntityChatRoomSceneType>>(source), "ZGChatRoom");
  registry.RegisterPrototype(std::make_unique<CVLobbyTypePrototype<ZGEntityNewsSceneType>>(source),
                             "ZGNews");
  // Passing the same source on keeps the room dialogs on the services the lobby uses, even when a
  // caller replaces the default.
  RegisterRoomFinderScreensWith(registry, source);
}

void RegisterLobbyScreens(ZGEntityRegistry& registry) {
  // The source is named, not called, so no services are fetched on this line.
  RegisterLobbyScreensWith(registry, DefaultLobbyServices);
}
