/*
 * Runs the name field and OK button inside the high-score name dialog. The name lives in name_ and
 * is mirrored to the field; Enter or OK closes the host dialog without passing the text along, so
 * the opener reads it with GetName while handling the close.
 */
#include "screens/ZGEntityHighScoreInputScene.h"

#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntityDialogBox.h"

ZGEntityHighScoreInputSceneType::ZGEntityHighScoreInputSceneType(ZGDefinitionBlock* block,
                                                                 ZGEntityRegistry& registry)
    : ZGEntity2DSceneType(block, registry) {
  nameEntry = AddNamedElement("NameEntry", block);
  okButton = AddNamedElement("OKButton", block);
}

ZGEntityBase* ZGEntityHighScoreInputSceneType::CreateEntity() {
  return new ZGEntityHighScoreInputScene(this);
}

ZGEntityHighScoreInputScene::ZGEntityHighScoreInputScene(ZGEntityBaseType* type)
    : ZGEntity2DScene(type) {
  // The type's elements outlive a dialog: a field left by an earlier one starts afresh.
  if (ZGEntityHighScoreInputSceneType* t = InputType(); t && t->nameEntry->instance) {
    t->nameEntry->instance->SetString(kPropText, name_);
    t->nameEntry->instance->SetUInt(kPropEditing, 1);
  }
}

ZGEntityHighScoreInputSceneType* ZGEntityHighScoreInputScene::InputType() const {
  return dynamic_cast<ZGEntityHighScoreInputSceneType*>(GetType());
}

// Only the text changes: placeholderShown_ stays as it is, so a name set before the first key is
// cleared by that key just like the placeholder.
void ZGEntityHighScoreInputScene::SetName(const std::string& name) {
  name_ = name.substr(0, kMaxNameLength);
  ZGEntityHighScoreInputSceneType* t = InputType();
  if (!t || !t->nameEntry->instance) return;
  t->nameEntry->instance->SetString(kPropText, name_);
  t->nameEntry->instance->SetUInt(kPropEditing, 1);
}

void ZGEntityHighScoreInputScene::CloseHost() {
  if (ZGEntityDialogBox* host = GetHostDialog()) host->Close(kDialogClosed);
}

// Enter returns before anything is cleared, so closing without typing keeps the name the field
// opened with. Any other key drops that text first, even one that adds no character. A byte
// arriving as -28 becomes 228 before it reaches the field.
int ZGEntityHighScoreInputScene::KeyPress(int32_t key) {
  if (key == kGuiKeyEnter) {
    CloseHost();
    return 0;
  }
  ZGEntityHighScoreInputSceneType* t = InputType();
  if (!t || !t->nameEntry->instance) return 0;
  // Characters arrive as sign-extended Windows-1252 bytes; the field takes them unsigned.
  if (key < 0 && key >= -128) key += 256;
  if (placeholderShown_) {
    // The first key replaces whatever the field opened with.
    placeholderShown_ = false;
    name_.clear();
    t->nameEntry->instance->SetString(kPropText, name_);
  }
  TypeIntoEntry(t->nameEntry, key, name_, kMaxNameLength);
  return 0;
}

// Clicks do not go to the base scene here, and the result is 0 even when OK closes the dialog.
int ZGEntityHighScoreInputScene::MouseUp(ZGPoint point, int32_t /*button*/) {
  ZGEntityHighScoreInputSceneType* t = InputType();
  if (t && ClickEntry(t->okButton, point)) CloseHost();
  return 0;
}

int ZGEntityHighScoreInputScene::Think(float elapsed) {
  return ZGEntity2DScene::Think(elapsed);
}
