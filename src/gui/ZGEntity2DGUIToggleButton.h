/*
 * Declares the toggle type, which holds the state references, and the toggle element, which owns
 * one button per state and passes calls on to the current one.
 */
#pragma once
#include <memory>
#include <vector>

#include "gui/ZGEntity2DGUIElement.h"
#include "util/ZGEntityRef.h"

class ZGEntity2DGUIButton;

// A button that cycles through up to eight states, each drawn by its own button.
class ZGEntity2DGUIToggleButtonType : public ZGEntity2DGUIElementType {
 public:
  static constexpr int32_t kMaxStates = 8;
  ZGEntity2DGUIToggleButtonType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;

  int32_t numStates = 0;  // 0: no states
  // Index is the state number; the constructor sizes it to numStates.
  std::vector<ZGEntityRef> stateRefs;
};

class ZGEntity2DGUIToggleButton : public ZGEntity2DGUIElement {
 public:
  explicit ZGEntity2DGUIToggleButton(ZGEntityBaseType* type);
  ~ZGEntity2DGUIToggleButton() override;

  int SetUInt(uint32_t id, uint32_t value) override;
  int GetUInt(uint32_t id, uint32_t& value) override;
  int GetInt(uint32_t id, int32_t& value) override;
  int Think(float elapsed) override;
  int Draw() override;
  bool Click(ZGPoint point) override;
  void PointerGone() override;
  bool IsOver(ZGPoint point) override;
  void SetDisabled(bool disabled) override;
  void Invalidate() override;

  int32_t GetState() const { return state_; }
  ZGEntity2DGUIButton* StateButton(int32_t state) const;

 private:
  int32_t StateCount() const;
  // Null when there are no states or the current slot holds no button, so callers must check.
  ZGEntity2DGUIButton* Current() const { return StateButton(state_); }

  // Slots may be null, yet they still count as states.
  std::vector<std::unique_ptr<ZGEntity2DGUIButton>> buttons_;
  int32_t state_ = 0;
};
