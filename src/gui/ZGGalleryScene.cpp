/*
 * Fills a scene with sample content and answers clicks and keys on it. The type looks up its
 * elements by name once, and the scene reaches them through those entries, so their state lives
 * with the type. The constructor puts each element in the state to be shown, and focus_ then
 * remembers which text field receives keys. Input goes to the base scene first, and this class
 * acts only on what the base did not take.
 */
#include "gui/ZGGalleryScene.h"

#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntity2DGUIText.h"

ZGGallerySceneType::ZGGallerySceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry)
    : ZGEntity2DSceneType(block, registry) {
  // An entry or its instance can be null, so the scene tests both before it touches an element.
  edit = AddNamedElement("Edit", block);
  password = AddNamedElement("Password", block);
  list = AddNamedElement("List", block);
  okButton = AddNamedElement("OkButton", block);
  pressedButton = AddNamedElement("PressedButton", block);
  disabledButton = AddNamedElement("DisabledButton", block);
  messageButton = AddNamedElement("MessageButton", block);
  timedButton = AddNamedElement("TimedButton", block);
  toggle = AddNamedElement("Toggle", block);
}

ZGEntityBase* ZGGallerySceneType::CreateEntity() {
  return new ZGGalleryScene(this);
}

ZGGalleryScene::ZGGalleryScene(ZGEntityBaseType* type) : ZGEntity2DScene(type) {
  ZGGallerySceneType* t = GalleryType();
  if (!t) return;
  if (t->list && t->list->instance) {
    ZGEntity2DGUIElement* list = t->list->instance.get();
    // The list belongs to the type, so a second scene made from the same type would otherwise add
    // its 40 rows to those of the first.
    list->SetUInt(kPropListClear, 1);
    // Rows whose number divides by 3 get the longer text: rows 1 and 2 are short, row 3 is long.
    for (int i = 1; i <= 40; ++i)
      list->SetString(kPropListAdd, "Row " + std::to_string(i) +
                                        (i % 3 ? " - a board set" : " - a long one that wraps"));
    list->SetUInt(kPropListSelect, 30);
  }
  if (t->edit && t->edit->instance) {
    t->edit->instance->SetString(kPropText, "Player One");
    t->edit->instance->SetUInt(kPropEditing, 1);
    // focus_ and kPropEditing change together, so the field that takes the keys is the one marked
    // as editing.
    focus_ = t->edit;
  }
  if (t->password && t->password->instance) t->password->instance->SetString(kPropText, "secret");
  if (t->pressedButton && t->pressedButton->instance)
    t->pressedButton->instance->SetInt(kPropButtonPressed, 1);
  if (t->disabledButton && t->disabledButton->instance)
    t->disabledButton->instance->SetDisabled(true);
}

ZGGallerySceneType* ZGGalleryScene::GalleryType() const {
  return dynamic_cast<ZGGallerySceneType*>(GetType());
}

int ZGGalleryScene::MouseUp(ZGPoint point, int32_t button) {
  if (ZGEntity2DScene::MouseUp(point, button)) return 1;
  ZGGallerySceneType* t = GalleryType();
  if (!t) return 0;
  if (ClickEntry(t->okButton, point)) {
    ShowMessageBox("A plain button: its click did this.", 3, kButtonsOK);
    return 1;
  }
  if (ClickEntry(t->pressedButton, point)) {
    // The latched look comes and goes with each click.
    ZGEntity2DGUIElement* button = t->pressedButton->instance.get();
    int32_t pressed = 0;
    button->GetInt(kPropButtonPressed, pressed);
    // Inside this block the name button means the element and hides the mouse button parameter.
    button->SetInt(kPropButtonPressed, pressed ? 0 : 1);
    return 1;
  }
  if (ClickEntry(t->messageButton, point)) {
    ShowMessageBox(
        "The framework's message box: a wrapped text, centred over the buttons it "
        "offers. Enter says OK, Escape cancels.",
        1, kButtonsOK | kButtonsCancel);
    return 1;
  }
  if (ClickEntry(t->timedButton, point)) {
    ShowTimedMessageBox("This box closes itself when the count in its title runs out.", 10000, 2,
                        kButtonsOK);
    return 1;
  }
  for (ZGSceneEntry* field : {t->edit, t->password}) {
    if (field && field->instance && field->instance->Click(point)) {
      // The old field stops editing before the new one starts. In the other order, a click on the
      // field that already has the focus would leave it switched off.
      if (focus_ && focus_->instance) focus_->instance->SetUInt(kPropEditing, 0);
      focus_ = field;
      field->instance->SetUInt(kPropEditing, 1);
      return 1;
    }
  }
  return ClickTopElement(point) ? 1 : 0;
}

int ZGGalleryScene::KeyPress(int32_t key) {
  if (ZGEntity2DScene::KeyPress(key)) return 1;
  // While a modal dialog is up, its keys are reported as handled and must not reach the text field
  // behind it.
  if (IsModal()) return 1;
  if (focus_ && focus_->instance) {
    if (auto* field = dynamic_cast<ZGEntity2DGUIText*>(focus_->instance.get())) {
      field->KeyPress(key);
      return 1;
    }
  }
  return 0;
}
