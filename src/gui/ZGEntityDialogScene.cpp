/*
 * Runs a complete scene inside a dialog box. The dialog's type holds only a reference to the
 * scene; each dialog clones the scene's type from it, creates the scene from the clone and owns
 * both. Think, Draw, button and key calls reach both the box and the scene, with this dialog set
 * as the scene's host first. The elements hang on the cloned type's entries and use screen
 * coordinates, so PlaceElements runs before they are drawn or invalidated.
 */
#include "gui/ZGEntityDialogScene.h"

#include "entity/ZGEntityRegistry.h"
#include "files/ZGDefinitionBlock.h"
#include "gui/ZGEntityDialogFrame.h"

ZGEntityDialogSceneType::ZGEntityDialogSceneType(ZGDefinitionBlock* block,
                                                 ZGEntityRegistry& registry)
    : ZGEntityDialogBoxType(block, registry) {
  if (block && block->FindKey("SceneEnt")) ReadEntityRef(*block, registry, sceneRef);
}

ZGEntityBase* ZGEntityDialogSceneType::CreateEntity() {
  return new ZGEntityDialogScene(this);
}

ZGEntityDialogScene::ZGEntityDialogScene(ZGEntityBaseType* type) : ZGEntityDialogBox(type) {
  LoadScene(false);
}

ZGEntityDialogScene::~ZGEntityDialogScene() = default;

void ZGEntityDialogScene::LoadScene(bool reload) {
  if (reload) UnloadScene();
  if (created_) return;
  // Set before the lookup, so a scene that cannot be built is not tried again at each Think and
  // Draw. UnloadScene clears it, and the next of those calls then loads afresh.
  created_ = true;
  auto* type = dynamic_cast<ZGEntityDialogSceneType*>(GetType());
  ZGEntityRegistry* registry = type ? type->GetRegistry() : nullptr;
  ZGEntityBaseType* defined =
      registry ? registry->FindType(type->sceneRef.className, type->sceneRef.typeName) : nullptr;
  // A scene that (through its elements) shows this dialog again is a definition cycle: the
  // defined type counts as loading while its copy is made and loaded, and a second dialog
  // inside gets no scene.
  if (!defined || defined->IsLoading()) return;
  ZGTypeLoadScope busy(*defined);
  sceneType_ = registry->CloneType(type->sceneRef);
  if (sceneType_ && sceneType_->IsA(kKindScene)) {
    // The new entity belongs to made until the cast proves it a 2D scene; one of another class is
    // deleted at the end of this block and the dialog goes on without a scene.
    std::unique_ptr<ZGEntityBase> made(sceneType_->CreateEntity());
    if (auto* scene = dynamic_cast<ZGEntity2DScene*>(made.get())) {
      made.release();
      scene_.reset(scene);
    }
  }
  if (scene_) scene_->SetHostDialog(this);
}

void ZGEntityDialogScene::UnloadScene() {
  // The scene goes before the type it was created from, the same order in which the destructor
  // drops the two members.
  scene_.reset();
  sceneType_.reset();
  created_ = false;
}

void ZGEntityDialogScene::PlaceElements() {
  ZGEntity2DSceneType* type = scene_ ? scene_->SceneType() : nullptr;
  if (!type) return;
  const ZGPoint client = ClientOffset();
  // With the dialog at x 100, a client offset of 8 and an entry at x 20, the element lands at 128.
  for (const auto& entry : type->Entries())
    if (entry->instance)
      entry->instance->SetPosition({x_ + entry->x + client.x, y_ + entry->y + client.y});
}

void ZGEntityDialogScene::Invalidate() {
  ZGEntityDialogBox::Invalidate();
  ZGEntity2DSceneType* type = scene_ ? scene_->SceneType() : nullptr;
  if (!type) return;
  PlaceElements();
  for (const auto& entry : type->Entries())
    if (entry->instance && entry->instance->IsVisible()) entry->instance->Invalidate();
}

void ZGEntityDialogScene::PointerGone() {
  ZGEntity2DSceneType* type = scene_ ? scene_->SceneType() : nullptr;
  if (!type) return;
  PlaceElements();
  for (const auto& entry : type->Entries())
    if (entry->instance) entry->instance->PointerGone();
}

int ZGEntityDialogScene::Think(float elapsed) {
  ZGEntityDialogBox::Think(elapsed);
  LoadScene(false);
  if (!scene_) return 1;
  PlaceElements();
  scene_->SetHostDialog(this);
  scene_->Think(elapsed);
  return 1;
}

int ZGEntityDialogScene::Draw() {
  ZGEntityDialogBox::Draw();
  LoadScene(false);
  if (!scene_) return 1;
  scene_->SetHostDialog(this);
  scene_->Draw();
  scene_->DrawTop();
  PlaceElements();
  ZGEntity2DSceneType* type = scene_->SceneType();
  if (!type) return 1;
  // Two passes put the elements at or above kTopPriority over the rest, whatever their order in
  // the list.
  for (bool top : {false, true})
    for (const auto& entry : type->Entries())
      if (entry->instance && (entry->priority >= kTopPriority) == top &&
          entry->instance->IsVisible())
        entry->instance->Draw();
  return 1;
}

int ZGEntityDialogScene::MouseUp(ZGPoint point, int32_t button) {
  if (scene_) {
    scene_->SetHostDialog(this);
    scene_->MouseUp(point, button);
  }
  // The scene's result is not used, so the box gets the release even when an element took it.
  return ZGEntityDialogBox::MouseUp(point, button);
}

int ZGEntityDialogScene::AuxInput(int32_t a, int32_t b) {
  if (scene_) scene_->AuxInput(a, b);
  return 1;
}

int ZGEntityDialogScene::MouseDown(ZGPoint point, int32_t button) {
  if (scene_) {
    scene_->SetHostDialog(this);
    scene_->MouseDown(point, button);
  }
  return ZGEntityDialogBox::MouseDown(point, button);
}

int ZGEntityDialogScene::MouseWheel(int32_t delta) {
  if (scene_) scene_->MouseWheel(delta);
  return 1;
}

int ZGEntityDialogScene::KeyPress(int32_t key) {
  if (scene_) {
    scene_->SetHostDialog(this);
    scene_->KeyPress(key);
  }
  return ZGEntityDialogBox::KeyPress(key);
}
