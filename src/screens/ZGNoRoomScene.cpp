/*
 * Tells the player that no game room answers and turns the choice made into the result of the
 * dialog box hosting the scene. SetAddress supplies the text; a button or Escape then goes through
 * CloseWith, and whoever opened the box acts on the Result value.
 */
#include "screens/ZGNoRoomScene.h"

#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntityDialogBox.h"

ZGEntityNoRoomSceneType::ZGEntityNoRoomSceneType(ZGDefinitionBlock* block,
                                                 ZGEntityRegistry& registry)
    : ZGEntity2DSceneType(block, registry) {
  messageText = AddNamedElement("MessageTxt", block);
  changeBtn = AddNamedElement("ChangeBtn", block);
  retryBtn = AddNamedElement("RetryBtn", block);
  menuBtn = AddNamedElement("MenuBtn", block);
}

ZGEntityBase* ZGEntityNoRoomSceneType::CreateEntity() {
  return new ZGEntityNoRoomScene(this);
}

ZGEntityNoRoomScene::ZGEntityNoRoomScene(ZGEntityBaseType* type) : ZGEntity2DScene(type) {}

// Null when the scene's type is of another class, so the callers check it before using an element.
ZGEntityNoRoomSceneType* ZGEntityNoRoomScene::BoxType() const {
  return dynamic_cast<ZGEntityNoRoomSceneType*>(GetType());
}

// An empty address is replaced by words, so the line never starts with a bare comma: "" and port
// 80 give "(no address), port 80."
std::string ZGEntityNoRoomScene::MessageFor(const std::string& address, uint16_t port) {
  return "No Game Room answers at\r\n" + (address.empty() ? std::string("(no address)") : address) +
         ", port " + std::to_string(port) +
         ".\r\n\r\nCorvent keeps trying. You can choose\r\nanother Game Room or try again now.";
}

void ZGEntityNoRoomScene::SetAddress(const std::string& address, uint16_t port) {
  // Kept even when there is no text element to show it, so Message() answers either way.
  message_ = MessageFor(address, port);
  ZGEntityNoRoomSceneType* t = BoxType();
  if (t && t->messageText && t->messageText->instance)
    t->messageText->instance->SetString(kPropText, message_);
}

void ZGEntityNoRoomScene::CloseWith(int32_t result) {
  // Does nothing when the scene is not inside a dialog box.
  if (ZGEntityDialogBox* host = GetHostDialog()) host->Close(result);
}

int ZGEntityNoRoomScene::MouseUp(ZGPoint point, int32_t button) {
  // The base scene sees the click first; one it handles never reaches the buttons.
  if (ZGEntity2DScene::MouseUp(point, button)) return 1;
  ZGEntityNoRoomSceneType* t = BoxType();
  if (!t) return 0;
  if (ClickEntry(t->changeBtn, point)) {
    CloseWith(kChange);
    return 1;
  }
  if (ClickEntry(t->retryBtn, point)) {
    CloseWith(kRetry);
    return 1;
  }
  if (ClickEntry(t->menuBtn, point)) {
    CloseWith(kMainMenu);
    return 1;
  }
  return 0;
}

int ZGEntityNoRoomScene::KeyPress(int32_t key) {
  // Escape closes the box; the lobby goes on trying as it would after "Retry".
  if (key == kGuiKeyEscape) CloseWith(kRetry);
  return 0;
}
