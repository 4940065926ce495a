/*
 * Gives the registry a prototype for the editor scene, its grid, its progress element and its
 * set-info and open dialogs, pairing each with a name.
 */
#include "entity/ZGEntityBase.h"
#include "entity/ZGEntityRegistry.h"
#include "screens/CVEditorDialogs.h"
#include "screens/CVEditorGrid.h"
#include "screens/CVEditorProgress.h"
#include "screens/CVEditorScene.h"
#include "screens/ScreenPrototypes.h"

void RegisterEditorScreens(ZGEntityRegistry& registry) {
  // The plain prototype is built without arguments, so nothing has to be set up for the editor
  // before this call. Ownership leaves with the temporary pointer.
  registry.RegisterPrototype(std::make_unique<ZGTypePrototype<CVEntityEditorSceneType>>(),
                             "CVEditor");
  registry.RegisterPrototype(std::make_unique<ZGTypePrototype<CVEditorGridType>>(),
                             "CVEditorGrid");
  registry.RegisterPrototype(std::make_unique<ZGTypePrototype<CVEditorProgressType>>(),
                             "CVEditorProgress");
  registry.RegisterPrototype(std::make_unique<ZGTypePrototype<CVEntityEditorSetInfoSceneType>>(),
                             "CVEditorSetInfo");
  registry.RegisterPrototype(std::make_unique<ZGTypePrototype<CVEntityEditorOpenSceneType>>(),
                             "CVEditorOpen");
}
