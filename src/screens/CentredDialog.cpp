/*
 * Creates a dialog first, because centring needs its width and height, then hands its ownership to
 * the scene.
 */
#include "screens/CentredDialog.h"

#include "entity/ZGEntityRegistry.h"
#include "gui/ZGEntity2DScene.h"
#include "gui/ZGEntityDialogBox.h"

void OpenCentredDialogScene(ZGEntity2DScene& scene, const std::string& typeName, int32_t id) {
  ZGEntityRegistry* registry = scene.GetType() ? scene.GetType()->GetRegistry() : nullptr;
  if (!registry) return;
  auto box = registry->Create<ZGEntityDialogBox>({"ZGDialogScene", typeName}, kKindDialogBox);
  if (!box) return;
  // A box of 300 by 200 is placed at 170, 140.
  box->SetPosition({(640 - box->GetWidth()) >> 1, (480 - box->GetHeight()) >> 1});
  scene.AddDialog(id, std::move(box), {}, nullptr, true);
}
