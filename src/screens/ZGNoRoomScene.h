#pragma once
#include <cstdint>
#include <string>

#include "gui/ZGEntity2DScene.h"

inline constexpr uint32_t kKindNoRoom = MakeKindCode("LBNR");

class ZGEntityNoRoomSceneType : public ZGEntity2DSceneType {
 public:
  ZGEntityNoRoomSceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;
  bool IsA(uint32_t kind) const override {
    return kind == kKindNoRoom || ZGEntity2DSceneType::IsA(kind);
  }

  ZGSceneEntry* messageText = nullptr;
  ZGSceneEntry* changeBtn = nullptr;
  ZGSceneEntry* retryBtn = nullptr;
  ZGSceneEntry* menuBtn = nullptr;
};

// The box the lobby shows when the open room does not answer: it names the address and port
// tried and offers another room, another try at once, or the main menu.
class ZGEntityNoRoomScene : public ZGEntity2DScene {
 public:
  enum Result { kChange = 1, kRetry = 2, kMainMenu = 3 };
  explicit ZGEntityNoRoomScene(ZGEntityBaseType* type);

  int MouseUp(ZGPoint point, int32_t button) override;
  int KeyPress(int32_t key) override;

  void SetAddress(const std::string& address, uint16_t port);
  const std::string& Message() const { return message_; }
  static std::string MessageFor(const std::string& address, uint16_t port);

 private:
  ZGEntityNoRoomSceneType* BoxType() const;
  void CloseWith(int32_t result);

  std::string message_;
};
