#include "entity/ZGEntityBase.h"
#include "entity/ZGEntityRegistry.h"
#include "entity/ZGEntityTypePrototype.h"
#include "screens/ScreenPrototypes.h"
#include "screens/ZGEntityChangeLobbyScene.h"
#include "screens/ZGEntityCreateLobbyScene.h"
#include "screens/ZGEntityFindLobbyScene.h"

void RegisterRoomFinderScreens(ZGEntityRegistry& registry) {
  registry.RegisterPrototype(std::make_unique<ZGTypePrototype<ZGEntityChangeLobbySceneType>>(),
                             "ZGChangeLobby");
  registry.RegisterPrototype(std::make_unique<ZGTypePrototype<ZGEntityFindLobbySceneType>>(),
                             "ZGFindLobby");
  registry.RegisterPrototype(std::make_unique<ZGTypePrototype<ZGEntityCreateLobbySceneType>>(),
                             "ZGCreateLobby");
}
