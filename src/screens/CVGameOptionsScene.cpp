/*
 * Shows the session's game options as toggles and writes each change straight back. Think copies
 * the options onto the toggles every frame, so the session is the source of truth and the toggles
 * just mirror it. A click goes the other way: MouseUp reads the toggle's state after the click,
 * stores it in the session and passes the options on to the settings. OK, Cancel and the dialog
 * keys end in Close, which hands a result to the hosting dialog.
 */
#include "screens/CVGameOptionsScene.h"

#include "gameplay/CVGameState.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntityDialogBox.h"
#include "screens/DialogKeys.h"
#include "settings/CVSettings.h"

namespace {

// Gives 0 when the entry or its instance is missing, because `state` starts at 0.
int32_t StateOf(ZGSceneEntry* entry) {
  uint32_t state = 0;
  if (entry && entry->instance) entry->instance->GetUInt(kPropToggleState, state);
  return static_cast<int32_t>(state);
}

void SetState(ZGSceneEntry* entry, int32_t state) {
  if (entry && entry->instance)
    entry->instance->SetUInt(kPropToggleState, static_cast<uint32_t>(state));
}

}  // namespace

CVEntityGameOptionsSceneType::CVEntityGameOptionsSceneType(ZGDefinitionBlock* block,
                                                           ZGEntityRegistry& registry)
    : ZGEntity2DSceneType(block, registry), wiring(CVStdGameWiring::FromSystems()) {
  random = AddNamedElement("Random", block);
  difficulty = AddNamedElement("Difficulty", block);
  repeat = AddNamedElement("Repeat", block);
  timeLimit = AddNamedElement("TimeLimit", block);
  ok = AddNamedElement("OK", block);
  cancel = AddNamedElement("Cancel", block);
}

ZGEntityBase* CVEntityGameOptionsSceneType::CreateEntity() {
  return new CVEntityGameOptionsScene(this);
}

CVEntityGameOptionsScene::CVEntityGameOptionsScene(ZGEntityBaseType* type) : ZGEntity2DScene(type) {
  if (CVEntityGameOptionsSceneType* t = OptionsType()) t->wiring.FillGaps();
}

CVEntityGameOptionsSceneType* CVEntityGameOptionsScene::OptionsType() const {
  return dynamic_cast<CVEntityGameOptionsSceneType*>(GetType());
}

// The toggles are set before the base class thinks. A value that MouseUp clamped therefore shows
// up corrected on its toggle at the next frame.
int CVEntityGameOptionsScene::Think(float elapsed) {
  CVEntityGameOptionsSceneType* t = OptionsType();
  if (t && t->wiring.state) {
    const CVGameOptions& o = t->wiring.state->session.options;
    SetState(t->random, o.randomBoards ? 1 : 0);
    SetState(t->difficulty, o.difficulty);
    SetState(t->repeat, o.repeatBoards ? 1 : 0);
    SetState(t->timeLimit, o.timeLimit);
  }
  return ZGEntity2DScene::Think(elapsed);
}

void CVEntityGameOptionsScene::Close(int32_t result) {
  if (ZGEntityDialogBox* host = GetHostDialog()) host->Close(result);
}

int CVEntityGameOptionsScene::MouseUp(ZGPoint point, int32_t button) {
  if (ZGEntity2DScene::MouseUp(point, button)) return 1;
  CVEntityGameOptionsSceneType* t = OptionsType();
  if (!t) return 0;
  CVGameState* state = t->wiring.state;
  // Without a game state this yields false even for a hit, so no branch below dereferences a null
  // `state`.
  auto toggled = [&](ZGSceneEntry* entry) { return ClickEntry(entry, point) && state; };
  if (toggled(t->random)) {
    state->session.options.randomBoards = StateOf(t->random) != 0;
  } else if (toggled(t->difficulty)) {
    state->session.options.difficulty = ClampDifficulty(StateOf(t->difficulty));
  } else if (toggled(t->repeat)) {
    state->session.options.repeatBoards = StateOf(t->repeat) != 0;
  } else if (toggled(t->timeLimit)) {
    state->session.options.timeLimit = ClampTimeLimit(StateOf(t->timeLimit));
  } else if (ClickEntry(t->ok, point)) {
    Close(1);
    return 1;
  } else if (ClickEntry(t->cancel, point)) {
    Close(2);
    return 1;
  } else {
    return 0;
  }
  // Reached only after one of the four toggles changed an option; OK, Cancel and misses have
  // returned by now.
  if (state && t->wiring.settings) OptionsToSettings(state->session.options, *t->wiring.settings);
  return 1;
}

int CVEntityGameOptionsScene::KeyPress(int32_t key) {
  if (ZGEntity2DScene::KeyPress(key)) return 1;
  const int32_t result = DialogResultForKey(key);
  if (result != 0) Close(result);
  return result != 0 ? 1 : 0;
}
