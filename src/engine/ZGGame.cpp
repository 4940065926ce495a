#include "engine/ZGGame.h"

#include "gui/ZGEntity2DScene.h"

ZGGame::ZGGame() = default;

ZGGame::~ZGGame() = default;

ZGEntityBase* ZGGame::GetCurrentEntityScene() const {
  return scene_.get();
}

void ZGGame::SetScene(std::unique_ptr<ZGEntity2DScene> scene) {
  scene_ = std::move(scene);
}
