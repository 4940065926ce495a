#pragma once
#include <cstdint>
#include <string>

#include "entity/ZGEntityKind.h"
#include "screens/LobbyDialogScene.h"

constexpr uint32_t kKindChatMessage = MakeKindCode("LBCM");

class ZGEntityChatMessageSceneType : public CVLobbyDialogSceneType {
 public:
  ZGEntityChatMessageSceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;
  bool IsA(uint32_t kind) const override {
    return kind == kKindChatMessage || CVLobbyDialogSceneType::IsA(kind);
  }

  ZGSceneEntry* messageTxt = nullptr;
  ZGSceneEntry* responseTxt = nullptr;
  ZGSceneEntry* okBtn = nullptr;
  ZGSceneEntry* cancelBtn = nullptr;
  ZGSceneEntry* muteBtn = nullptr;
  ZGSceneEntry* chatRoomBtn = nullptr;
};

// A chat message to another player: a new one (mode 0) or the answer to a received one
// (mode 1), with muting the sender and inviting them to a chat room. Closes with 0 after
// sending, muting or inviting, -1 when cancelled, 99 when its time ran out.
class ZGEntityChatMessageScene : public CVLobbyDialogScene {
 public:
  enum Mode { kNewMessage = 0, kReceived = 1 };
  static constexpr int32_t kTextLimit = 100;

  explicit ZGEntityChatMessageScene(ZGEntityBaseType* type);

  int MouseUp(ZGPoint point, int32_t button) override;
  int KeyPress(int32_t key) override;

  void SetMessage(int32_t otherId, const std::string& otherName, int32_t localId,
                  const std::string& localName, const std::string& text, int mode);
  void SendResponse();
  // The other player left the room while the box was open: the box says so and sends
  // nothing more.
  void MarkOtherGone();
  void NoteOtherPresent() { otherPresent_ = true; }
  bool OtherWasPresent() const { return otherPresent_; }

  int32_t OtherId() const { return otherId_; }
  const std::string& OtherName() const { return otherName_; }
  int Mode() const { return mode_; }
  const std::string& ReceivedText() const { return received_; }

 private:
  ZGEntityChatMessageSceneType* T() const;

  int32_t otherId_ = -1;
  int32_t localId_ = -1;
  std::string otherName_;
  std::string localName_;
  std::string typed_;
  std::string received_;
  int mode_ = kNewMessage;
  bool otherGone_ = false;
  bool otherPresent_ = false;
};
