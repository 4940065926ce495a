/*
 * Helpers for dialog scenes whose elements or host dialog may be absent: reading a missing element
 * gives an empty text, and writing to one does nothing.
 */
#include "screens/LobbyDialogScene.h"

#include "gui/ZGEntityDialogBox.h"

CVLobbyServices CVLobbyDialogScene::Lobby() const {
  auto* type = dynamic_cast<CVLobbyDialogSceneType*>(GetType());
  return type ? type->services.Get() : CVLobbyServices{};
}

std::string CVLobbyDialogScene::TextOf(ZGSceneEntry* entry) {
  std::string text;
  if (ZGEntity2DGUIElement* e = El(entry)) e->GetString(kPropGetText, text);
  return text;
}

void CVLobbyDialogScene::SetText(ZGSceneEntry* entry, const std::string& text) {
  if (ZGEntity2DGUIElement* e = El(entry)) e->SetString(kPropText, text);
}

void CVLobbyDialogScene::SetEditing(ZGSceneEntry* entry, bool on) {
  if (ZGEntity2DGUIElement* e = El(entry)) e->SetUInt(kPropEditing, on ? 1 : 0);
}

void CVLobbyDialogScene::CloseWith(int32_t result) {
  // Set before Close, so ClosedWith already gives the result while the host is closing.
  closedWith_ = result;
  if (ZGEntityDialogBox* host = GetHostDialog()) host->Close(result);
}

void CVLobbyDialogScene::ShowMessage(const std::string& text) {
  lastMessage_ = text;
  ZGEntityDialogBox* host = GetHostDialog();
  // Without a host or an owner no box appears, and the text is only kept in lastMessage_.
  ZGEntity2DScene* owner = host ? host->GetOwner() : nullptr;
  if (owner) owner->ShowMessageBox(text, 0, kButtonsOK);
}
