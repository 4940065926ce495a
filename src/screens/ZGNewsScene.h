#pragma once
#include <cstdint>
#include <string>

#include "entity/ZGEntityKind.h"
#include "screens/LobbyDialogScene.h"

constexpr uint32_t kKindNews = MakeKindCode("LBNW");

class ZGEntityNewsSceneType : public CVLobbyDialogSceneType {
 public:
  ZGEntityNewsSceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;
  bool IsA(uint32_t kind) const override {
    return kind == kKindNews || CVLobbyDialogSceneType::IsA(kind);
  }

  ZGSceneEntry* newsList = nullptr;
  ZGSceneEntry* bodyText = nullptr;
  ZGSceneEntry* toTxt = nullptr;
  ZGSceneEntry* toBox = nullptr;
  ZGSceneEntry* subjectTxt = nullptr;
  ZGSceneEntry* subjectBox = nullptr;
  ZGSceneEntry* messageTxt = nullptr;
  ZGSceneEntry* messageBox = nullptr;
  ZGSceneEntry* postBtn = nullptr;
  ZGSceneEntry* closeBtn = nullptr;
};

// The room's news and the local player's mailbox: the items this copy holds, newest first,
// with the selected one's text; below, a new item to post to a player (or "All", the whole
// room, for administrators). Asks the room for newer items when it opens.
class ZGEntityNewsScene : public CVLobbyDialogScene {
 public:
  enum Focus { kFocusList = 0, kFocusTo = 1, kFocusSubject = 2, kFocusMessage = 3 };
  static constexpr int32_t kNameLimit = 26;
  static constexpr int32_t kSubjectLimit = 60;
  static constexpr int32_t kMessageLimit = 200;

  explicit ZGEntityNewsScene(ZGEntityBaseType* type);

  int Think(float elapsed) override;
  int MouseUp(ZGPoint point, int32_t button) override;
  int KeyPress(int32_t key) override;

  void RebuildList();
  void Post();
  int Focus() const { return focus_; }
  // The items listed, newest first ("subject - sender").
  size_t ListedCount() const { return listed_; }

 private:
  ZGEntityNewsSceneType* T() const;
  ZGSceneEntry* FocusedField() const;

  int focus_ = kFocusTo;
  std::string to_, subject_, message_;
  size_t listed_ = 0;
  size_t seenItems_ = static_cast<size_t>(-1);
  int32_t shownId_ = -1;
};
