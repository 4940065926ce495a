/*
 * Registers the network game scene and its help scene under their own names, using plain
 * prototypes that are given no services or wiring at this point.
 */
#include "entity/ZGEntityBase.h"
#include "entity/ZGEntityRegistry.h"
#include "entity/ZGEntityTypePrototype.h"
#include "screens/CVEntityNetGameHelp.h"
#include "screens/CVEntityNetGameScene.h"
#include "screens/ScreenPrototypes.h"

void RegisterNetGameScreens(ZGEntityRegistry& registry) {
  registry.RegisterPrototype(std::make_unique<ZGTypePrototype<CVEntityNetGameSceneType>>(),
                             "CVNetGame");
  registry.RegisterPrototype(std::make_unique<ZGTypePrototype<CVEntityNetGameHelpType>>(),
                             "CVNetGameHelp");
}
