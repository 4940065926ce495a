/*
 * Forwards drawing, clicks and thinking to the button of the current state, so a toggle looks and
 * behaves like whichever state button is showing. The type reads up to kMaxStates button
 * references and each toggle creates its own buttons from them in the same order, which makes the
 * index in buttons_ the state number. state_ picks the button, and a successful click or
 * kPropToggleState changes it.
 */
#include "gui/ZGEntity2DGUIToggleButton.h"

#include <algorithm>

#include "entity/ZGEntityRegistry.h"
#include "files/ZGDefinitionBlock.h"
#include "gui/ZGEntity2DGUIButton.h"

ZGEntity2DGUIToggleButtonType::ZGEntity2DGUIToggleButtonType(ZGDefinitionBlock* block,
                                                             ZGEntityRegistry& registry)
    : ZGEntity2DGUIElementType(block, registry) {
  if (!block) return;
  if (block->FindKey("NumStates")) block->GetInt(numStates);
  // The clamp must come before the resize: a negative count cast to size_t would ask for a huge
  // vector.
  numStates = std::clamp(numStates, 0, kMaxStates);
  stateRefs.resize(static_cast<size_t>(numStates));
  // Keys count from 1 and states from 0, so Button1Ent fills state 0. A missing key leaves an
  // empty reference in its slot, and later states keep their numbers.
  for (int32_t i = 0; i < numStates; ++i)
    if (block->FindKey("Button" + std::to_string(i + 1) + "Ent"))
      ReadEntityRef(*block, registry, stateRefs[i]);
}

ZGEntityBase* ZGEntity2DGUIToggleButtonType::CreateEntity() {
  return new ZGEntity2DGUIToggleButton(this);
}

ZGEntity2DGUIToggleButton::ZGEntity2DGUIToggleButton(ZGEntityBaseType* type)
    : ZGEntity2DGUIElement(type) {
  auto* t = dynamic_cast<ZGEntity2DGUIToggleButtonType*>(type);
  if (!t || !t->GetRegistry()) return;
  for (const ZGEntityRef& ref : t->stateRefs)
    buttons_.push_back(t->GetRegistry()->Create<ZGEntity2DGUIButton>(ref, kKindButton));
}

// Defined here because destroying buttons_ needs the complete button class, which the header only
// declares.
ZGEntity2DGUIToggleButton::~ZGEntity2DGUIToggleButton() = default;

int32_t ZGEntity2DGUIToggleButton::StateCount() const {
  return static_cast<int32_t>(buttons_.size());
}

ZGEntity2DGUIButton* ZGEntity2DGUIToggleButton::StateButton(int32_t state) const {
  return state >= 0 && state < StateCount() ? buttons_[state].get() : nullptr;
}

int ZGEntity2DGUIToggleButton::SetUInt(uint32_t id, uint32_t value) {
  // Too large a value selects the last state: with three states, 7 becomes 2.
  if (id == kPropToggleState) {
    // Without states there is only state 0.
    const int32_t state =
        StateCount() == 0 ? 0 : static_cast<int32_t>(std::min<uint32_t>(value, StateCount() - 1));
    if (state != state_) {
      // Invalidate reaches only the current button, so it runs once for the old look and once for
      // the new.
      Invalidate();
      state_ = state;
      Invalidate();
    }
    return 1;
  }
  return ZGEntity2DGUIElement::SetUInt(id, value);
}

int ZGEntity2DGUIToggleButton::GetUInt(uint32_t id, uint32_t& value) {
  if (id == kPropToggleState) {
    value = static_cast<uint32_t>(state_);
    return 1;
  }
  return ZGEntity2DGUIElement::GetUInt(id, value);
}

int ZGEntity2DGUIToggleButton::GetInt(uint32_t id, int32_t& value) {
  // Integer properties come from state 0 whichever state is showing.
  if (ZGEntity2DGUIButton* first = StateButton(0)) return first->GetInt(id, value);
  return ZGEntity2DGUIElement::GetInt(id, value);
}

void ZGEntity2DGUIToggleButton::PointerGone() {
  for (int32_t state = 0; state < ZGEntity2DGUIToggleButtonType::kMaxStates; ++state)
    if (ZGEntity2DGUIButton* button = StateButton(state)) button->PointerGone();
}

int ZGEntity2DGUIToggleButton::Think(float elapsed) {
  if (GetType()) GetType()->EnsureLoaded();
  for (auto& button : buttons_) {
    if (!button) continue;
    button->SetPosition({x_, y_});
    button->SetHoverTime(0.0f);  // state buttons never show their own tool tips
    button->Think(elapsed);
  }
  // Size and tool tip follow the current button, read after it has thought.
  if (ZGEntity2DGUIButton* current = Current()) {
    width_ = current->GetWidth();
    height_ = current->GetHeight();
    std::string tip;
    if (current->GetString(kPropToolTip, tip)) ZGEntity2DGUIElement::SetString(kPropToolTip, tip);
  }
  return ZGEntity2DGUIElement::Think(elapsed);
}

int ZGEntity2DGUIToggleButton::Draw() {
  ZGEntity2DGUIButton* current = Current();
  if (!current || !visible_) return 1;
  current->SetPosition({x_, y_});
  current->SetAlpha(alpha_);
  return current->Draw();
}

bool ZGEntity2DGUIToggleButton::Click(ZGPoint point) {
  ZGEntity2DGUIButton* current = Current();
  // The click counts only if the current button takes it. Three states then run 0, 1, 2 and back
  // to 0.
  if (!current || !current->Click(point)) return false;
  Invalidate();
  state_ = StateCount() > 0 ? (state_ + 1) % StateCount() : 0;
  Invalidate();
  return true;
}

bool ZGEntity2DGUIToggleButton::IsOver(ZGPoint point) {
  ZGEntity2DGUIButton* current = Current();
  return current && current->IsOver(point);
}

void ZGEntity2DGUIToggleButton::SetDisabled(bool disabled) {
  for (auto& button : buttons_)
    if (button) button->SetDisabled(disabled);
  ZGEntity2DGUIElement::SetDisabled(disabled);
}

void ZGEntity2DGUIToggleButton::Invalidate() {
  if (ZGEntity2DGUIButton* current = Current()) current->Invalidate();
}
