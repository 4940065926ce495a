/*
 * Registers the standard game's menu, options, hot-seat, create-game and play scenes together with
 * the board preview, all through plain prototypes that take no arguments.
 */
#include "entity/ZGEntityBase.h"
#include "entity/ZGEntityRegistry.h"
#include "screens/CVBoardPreview.h"
#include "screens/CVCreateGameScene.h"
#include "screens/CVGameOptionsScene.h"
#include "screens/CVHotSeatScene.h"
#include "screens/CVStdGameMenuScene.h"
#include "screens/CVStdGameScene.h"
#include "screens/ScreenPrototypes.h"

void RegisterStandardGameScreens(ZGEntityRegistry& registry) {
  // The name is given apart from the class: CVEntityStdGameMenuSceneType goes in as CVStdGameMenu.
  // Renaming a class therefore leaves its registered name alone, while editing the string changes
  // the name itself.
  registry.RegisterPrototype(std::make_unique<ZGTypePrototype<CVEntityStdGameMenuSceneType>>(),
                             "CVStdGameMenu");
  registry.RegisterPrototype(std::make_unique<ZGTypePrototype<CVEntityGameOptionsSceneType>>(),
                             "CVGameOptions");
  registry.RegisterPrototype(std::make_unique<ZGTypePrototype<CVEntityHotSeatSceneType>>(),
                             "CVHotSeat");
  registry.RegisterPrototype(std::make_unique<ZGTypePrototype<CVEntityCreateGameSceneType>>(),
                             "CVCreateGame");
  registry.RegisterPrototype(std::make_unique<ZGTypePrototype<CVBoardPreviewType>>(),
                             "CVBoardPreview");
  registry.RegisterPrototype(std::make_unique<ZGTypePrototype<CVEntityStdGameSceneType>>(),
                             "CVStdGame");
}
