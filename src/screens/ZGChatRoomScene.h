#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "entity/ZGEntityKind.h"
#include "screens/LobbyDialogScene.h"

constexpr uint32_t kKindChatRoom = MakeKindCode("LBCR");

class ZGEntityChatRoomSceneType : public CVLobbyDialogSceneType {
 public:
  ZGEntityChatRoomSceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;
  bool IsA(uint32_t kind) const override {
    return kind == kKindChatRoom || CVLobbyDialogSceneType::IsA(kind);
  }

  ZGSceneEntry* messageText = nullptr;
  ZGSceneEntry* historyList = nullptr;
  ZGSceneEntry* playerList = nullptr;
  ZGSceneEntry* okBtn = nullptr;
  ZGSceneEntry* cancelBtn = nullptr;
};

// A chat room: its members, the conversation and a line to send. The engine tells it of
// every member change and line; it closes with -1 when the player leaves.
class ZGEntityChatRoomScene : public CVLobbyDialogScene {
 public:
  static constexpr int32_t kTextLimit = 100;
  struct Member {
    int32_t id = -1;
    std::string name;
  };

  explicit ZGEntityChatRoomScene(ZGEntityBaseType* type);

  int MouseUp(ZGPoint point, int32_t button) override;
  int KeyPress(int32_t key) override;

  void SetChatRoom(int32_t id);
  void AddMember(int32_t playerId, const std::string& name);
  void RemoveMember(int32_t playerId, const std::string& name);
  // A line of the conversation: -1 for a line of the room itself.
  void AddChatLine(int32_t playerId, const std::string& text);
  void SendLine();

  int32_t ChatRoomId() const { return chatRoomId_; }
  const std::vector<Member>& Members() const { return members_; }
  bool IsMember(int32_t playerId) const;

 private:
  ZGEntityChatRoomSceneType* T() const;
  void RebuildMembers();
  void Leave();

  int32_t chatRoomId_ = -1;
  std::vector<Member> members_;
  std::string typed_;
};
