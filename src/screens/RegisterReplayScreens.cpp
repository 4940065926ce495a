/*
 * Registers the replay scene under the name CVReplay, with a prototype that needs no further
 * arguments.
 */
#include "entity/ZGEntityBase.h"
#include "entity/ZGEntityRegistry.h"
#include "screens/CVReplayScene.h"
#include "screens/ScreenPrototypes.h"

void RegisterReplayScreens(ZGEntityRegistry& registry) {
  registry.RegisterPrototype(std::make_unique<ZGTypePrototype<CVEntityReplaySceneType>>(),
                             "CVReplay");
}
