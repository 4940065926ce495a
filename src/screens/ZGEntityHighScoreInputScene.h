#pragma once
#include <string>

#include "gui/ZGEntity2DScene.h"

// The scene inside the name dialog of a new high score: the name field and OK.
class ZGEntityHighScoreInputSceneType : public ZGEntity2DSceneType {
 public:
  ZGEntityHighScoreInputSceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;
  bool IsA(uint32_t kind) const override {
    return kind == kKindHighScoreInput || ZGEntity2DSceneType::IsA(kind);
  }

  ZGSceneEntry* nameEntry = nullptr;
  ZGSceneEntry* okButton = nullptr;
};

class ZGEntityHighScoreInputScene : public ZGEntity2DScene {
 public:
  static constexpr const char* kPlaceholder = "Enter your name here ...";
  static constexpr int32_t kMaxNameLength = 32;

  explicit ZGEntityHighScoreInputScene(ZGEntityBaseType* type);

  int Think(float elapsed) override;
  int MouseUp(ZGPoint point, int32_t button) override;
  int KeyPress(int32_t key) override;

  // Shows `name` in the field (cut to the longest name) with the caret on.
  void SetName(const std::string& name);
  const std::string& GetName() const { return name_; }
  bool IsPlaceholderShown() const { return placeholderShown_; }

 private:
  ZGEntityHighScoreInputSceneType* InputType() const;
  void CloseHost();

  std::string name_ = kPlaceholder;
  bool placeholderShown_ = true;
};
