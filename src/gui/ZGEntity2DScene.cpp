#include "gui/ZGEntity2DScene.h"

ZGEntity2DScene::ZGEntity2DScene(ZGEntityBaseType* type) : ZGEntityBase(type) {
  if (type) type->Load(false);
}

int ZGEntity2DScene::Think(float elapsed) {
  return ZGEntityBase::Think(elapsed);
}

int ZGEntity2DScene::Draw() {
  return 1;
}

// No dialogs yet: nothing takes the event.
int ZGEntity2DScene::MouseUp(ZGPoint, int32_t) {
  return 0;
}
int ZGEntity2DScene::MouseDown(ZGPoint, int32_t) {
  return 0;
}
int ZGEntity2DScene::MouseWheel(int32_t) {
  return 0;
}
int ZGEntity2DScene::KeyPress(int32_t) {
  return 0;
}
