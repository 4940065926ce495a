/*
 * Runs the create-game dialog on top of the shared session options, which act as its working copy.
 * Opening keeps the old options and settings and fills the list with versus sets; each Think then
 * pushes the options out to the toggles and the selected set to the preview, while a click brings
 * a toggle's new state back into the options and settings. The selected set is read from the list
 * whenever it is needed and reaches the session only through Commit. Closing with OK does not
 * commit by itself: without a Commit before destruction, the destructor puts the kept values back.
 */
#include "screens/CVCreateGameScene.h"

#include <algorithm>

#include "gameplay/BoardSetTitles.h"
#include "gameplay/CVGameState.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntityDialogBox.h"
#include "screens/BoardListRows.h"
#include "screens/CVBoardPreview.h"
#include "screens/DialogKeys.h"
#include "settings/CVSettings.h"

namespace {

ZGEntity2DGUIElement* Instance(ZGSceneEntry* entry) {
  return entry ? entry->instance.get() : nullptr;
}

// The toggle's state, or 0 when the entry has no instance or the element leaves the property
// unanswered.
int32_t StateOf(ZGSceneEntry* entry) {
  uint32_t state = 0;
  if (ZGEntity2DGUIElement* e = Instance(entry)) e->GetUInt(kPropToggleState, state);
  return static_cast<int32_t>(state);
}

}  // namespace

CVEntityCreateGameSceneType::CVEntityCreateGameSceneType(ZGDefinitionBlock* block,
                                                         ZGEntityRegistry& registry)
    : ZGEntity2DSceneType(block, registry), wiring(CVStdGameWiring::FromSystems()) {
  boardList = AddNamedElement("BoardList", block);
  preview = AddNamedElement("BoardSetPreview", block);
  random = AddNamedElement("Random", block);
  difficulty = AddNamedElement("Difficulty", block);
  timeLimit = AddNamedElement("TimeLimit", block);
  ok = AddNamedElement("OK", block);
  cancel = AddNamedElement("Cancel", block);
}

ZGEntityBase* CVEntityCreateGameSceneType::CreateEntity() {
  return new CVEntityCreateGameScene(this);
}

CVEntityCreateGameScene::CVEntityCreateGameScene(ZGEntityBaseType* type) : ZGEntity2DScene(type) {
  CVEntityCreateGameSceneType* t = CreateType();
  if (t) t->wiring.FillGaps();
  // The options are kept before OptionsFromSettings overwrites them below; taken later, the
  // destructor would restore the dialog's starting values and not the standard game's.
  if (t && t->wiring.state) openedOptions_ = t->wiring.state->session.options;
  if (CVSettings* settings = t ? t->wiring.settings : nullptr) {
    openedLastBoardSet_ = settings->lastBoardSet;
    openedSettings_[0] = settings->difficulty;
    openedSettings_[1] = settings->timeLimit;
    openedSettings_[2] = settings->randomBoards;
    openedSettings_[3] = settings->repeatBoards;
  }
  if (t && t->wiring.state && t->wiring.settings)
    OptionsFromSettings(*t->wiring.settings, t->wiring.state->session.options);
  FillList();
}

// Undoes what the toggles wrote while the dialog was open, in the session and in the settings
// alike, since MouseUp changes both. After Commit nothing is put back.
CVEntityCreateGameScene::~CVEntityCreateGameScene() {
  CVEntityCreateGameSceneType* t = CreateType();
  if (committed_ || !t) return;
  if (t->wiring.state) t->wiring.state->session.options = openedOptions_;
  if (CVSettings* settings = t->wiring.settings) {
    settings->lastBoardSet = openedLastBoardSet_;
    settings->difficulty = openedSettings_[0];
    settings->timeLimit = openedSettings_[1];
    settings->randomBoards = openedSettings_[2];
    settings->repeatBoards = openedSettings_[3];
  }
}

void CVEntityCreateGameScene::Commit() {
  CVEntityCreateGameSceneType* t = CreateType();
  if (!t || !t->wiring.state) return;
  // Set even when there are no settings to write, because the session alone is enough to keep the
  // destructor from undoing the choice.
  committed_ = true;
  const int32_t set = SelectedSet();
  CVGameSession& session = t->wiring.state->session;
  session.options.selectedBoardSet = set;
  if (!t->wiring.settings) return;
  OptionsToSettings(session.options, *t->wiring.settings);
  // With no set selected the remembered title becomes empty, which keeps a title from standing
  // beside a selectedBoardSet of -1.
  t->wiring.settings->lastBoardSet =
      set >= 0 ? t->wiring.state->boardSets[static_cast<size_t>(set)]->title : std::string();
}

CVEntityCreateGameSceneType* CVEntityCreateGameScene::CreateType() const {
  return dynamic_cast<CVEntityCreateGameSceneType*>(GetType());
}

// Rebuilds the list from the board sets that are for two players. listEmpty_ starts as true and
// stays so on an early return, so SelectedSet answers -1 when there is no list or no game state.
void CVEntityCreateGameScene::FillList() {
  CVEntityCreateGameSceneType* t = CreateType();
  ZGEntity2DGUIElement* list = t ? Instance(t->boardList) : nullptr;
  listEmpty_ = true;
  if (!list || !t->wiring.state) return;
  list->SetUInt(kPropListClear, 1);
  uint32_t width = 0;
  list->GetUInt(kPropListWidth, width);
  const CVBoardSetList& sets = t->wiring.state->boardSets;
  // The last set chosen when it is one for two players, else the default versus set.
  int32_t rows = 0, lastRow = -1, defaultRow = -1;
  for (size_t i = 0; i < sets.size(); ++i) {
    if (!IsVersusSet(sets[i]->title)) continue;
    list->SetString(kPropListAdd, VersusBoardListRow(sets[i]->title, sets[i]->BoardCount(),
                                                     static_cast<int32_t>(width), sets[i]->pack));
    // A row number is not a set index once other sets are skipped, so the index travels with the
    // row. If only sets 1 and 3 of four are versus sets, rows 0 and 1 carry 1 and 3.
    list->SetUInt(kPropListData, static_cast<uint32_t>(i));
    if (t->wiring.settings && sets[i]->title == t->wiring.settings->lastBoardSet) lastRow = rows;
    if (sets[i]->title == kDefaultVersusSet) defaultRow = rows;
    ++rows;
  }
  // Falls back to the first row when neither the remembered title nor the default set is in the
  // list.
  const int32_t selectRow = lastRow >= 0 ? lastRow : std::max(defaultRow, 0);
  listEmpty_ = rows == 0;
  if (!listEmpty_) list->SetUInt(kPropListSelect, static_cast<uint32_t>(selectRow));
}

// The board-set index stored with the selected row, or -1. The result is checked against the
// current size of the board-set list, so callers may index with it once they have ruled out -1.
int32_t CVEntityCreateGameScene::SelectedSet() const {
  CVEntityCreateGameSceneType* t = CreateType();
  ZGEntity2DGUIElement* list = t ? Instance(t->boardList) : nullptr;
  if (!list || listEmpty_ || !t->wiring.state) return -1;
  // Both start as the bit pattern of -1, so a property the list leaves unanswered reads as no
  // selection.
  uint32_t selected = 0xFFFFFFFFu, data = 0xFFFFFFFFu;
  list->GetUInt(kPropListSelect, selected);
  if (static_cast<int32_t>(selected) < 0) return -1;
  list->GetUInt(kPropListData, data);
  const auto index = static_cast<int32_t>(data);
  return index >= 0 && static_cast<size_t>(index) < t->wiring.state->boardSets.size() ? index : -1;
}

CVCreateGameChoice CVEntityCreateGameScene::Choice() const {
  CVCreateGameChoice choice;
  CVEntityCreateGameSceneType* t = CreateType();
  CVGameState* state = t ? t->wiring.state : nullptr;
  if (!state) return choice;
  const CVGameOptions& o = state->session.options;
  choice.setIndex = SelectedSet();
  if (choice.setIndex >= 0)
    choice.setNumber = state->boardSets[static_cast<size_t>(choice.setIndex)]->titleId;
  // Difficulty and time limit are clamped on the way out, so the caller gets values in range even
  // if the shared options hold others.
  choice.difficulty = ClampDifficulty(o.difficulty);
  choice.randomBoards = o.randomBoards;
  choice.timeLimit = ClampTimeLimit(o.timeLimit);
  return choice;
}

// Copies the options to the toggles each time, so a change made elsewhere shows up too. The
// selection is polled here as well: list clicks and the wheel need not tell the preview anything.
int CVEntityCreateGameScene::Think(float elapsed) {
  CVEntityCreateGameSceneType* t = CreateType();
  if (t && t->wiring.state) {
    CVGameSession& session = t->wiring.state->session;
    const int32_t set = SelectedSet();
    if (ZGEntity2DGUIElement* e = Instance(t->random))
      e->SetUInt(kPropToggleState, session.options.randomBoards ? 1 : 0);
    if (ZGEntity2DGUIElement* e = Instance(t->difficulty))
      e->SetUInt(kPropToggleState, static_cast<uint32_t>(session.options.difficulty));
    if (ZGEntity2DGUIElement* e = Instance(t->timeLimit))
      e->SetUInt(kPropToggleState, static_cast<uint32_t>(session.options.timeLimit));
    if (auto* preview = dynamic_cast<CVBoardPreview*>(Instance(t->preview))) preview->Show(set);
  }
  return ZGEntity2DScene::Think(elapsed);
}

void CVEntityCreateGameScene::Close(int32_t result) {
  if (ZGEntityDialogBox* host = GetHostDialog()) host->Close(result);
}

// The base scene gets the click first, then the entries in turn. The toggle branches fall through
// to the settings update at the end; OK, Cancel and the list return before it because they change
// no option.
int CVEntityCreateGameScene::MouseUp(ZGPoint point, int32_t button) {
  if (ZGEntity2DScene::MouseUp(point, button)) return 1;
  CVEntityCreateGameSceneType* t = CreateType();
  if (!t) return 0;
  CVGameState* state = t->wiring.state;
  if (ClickEntry(t->random, point)) {
    // Read after ClickEntry has passed the click on, so this is the state the toggle holds after
    // the click, which the next Think would otherwise overwrite from the options.
    if (state) state->session.options.randomBoards = StateOf(t->random) != 0;
  } else if (ClickEntry(t->difficulty, point)) {
    if (state) state->session.options.difficulty = ClampDifficulty(StateOf(t->difficulty));
  } else if (ClickEntry(t->timeLimit, point)) {
    if (state) state->session.options.timeLimit = ClampTimeLimit(StateOf(t->timeLimit));
  } else if (ClickEntry(t->ok, point)) {
    Close(1);
    return 1;
  } else if (ClickEntry(t->cancel, point)) {
    Close(2);
    return 1;
  } else if (ClickEntry(t->boardList, point)) {
    return 1;
  } else {
    return 0;
  }
  if (state && t->wiring.settings) OptionsToSettings(state->session.options, *t->wiring.settings);
  return 1;
}

// Scrolls the board list wherever the pointer is, and reports the wheel as handled even when there
// is no list.
int CVEntityCreateGameScene::MouseWheel(int32_t delta) {
  if (ZGEntity2DScene::MouseWheel(delta)) return 1;
  CVEntityCreateGameSceneType* t = CreateType();
  if (ZGEntity2DGUIElement* list = t ? Instance(t->boardList) : nullptr)
    list->SetUInt(delta > 0 ? kPropListUp : kPropListDown, 1);
  return 1;
}

int CVEntityCreateGameScene::KeyPress(int32_t key) {
  if (ZGEntity2DScene::KeyPress(key)) return 1;
  // 0 means the key does not close the dialog; it is then reported as unhandled.
  const int32_t result = DialogResultForKey(key);
  if (result != 0) Close(result);
  return result != 0 ? 1 : 0;
}
