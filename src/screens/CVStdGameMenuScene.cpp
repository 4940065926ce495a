/*
 * Runs the menu from which a standard game is chosen and entered. The scene type looks up the
 * named elements and holds the wiring; each scene made from it lists one pack's sets, and the
 * selected row carries the index of its set. Think copies that selection into the session and the
 * settings on frames without an open dialog, where the next scene finds it. Clicks and keys lead
 * to a queued scene, a dialog or a refilled list. Whether the game scene starts afresh or resumes
 * hangs on session.resumeRequested, which must be set before that scene is built.
 */
#include "screens/CVStdGameMenuScene.h"

#include <algorithm>

#include "entity/ZGEntityRegistry.h"
#include "gameplay/CVGameState.h"
#include "gameplay/CVSavedGame.h"
#include "gameplay/CVStdHighScore.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntityDialogBox.h"
#include "screens/BoardListRows.h"
#include "screens/CVBoardPreview.h"
#include "screens/CentredDialog.h"
#include "settings/CVSettings.h"

namespace {

const char* const kNoSavedGame = "There are no saved games to resume";
// Asked before Start and Hot seat while a saved game exists. A Yes deletes nothing here:
// CVEntityStdGameScene removes the file once its game is under way.
const char* const kOverwrite =
    "Starting a new game will overwrite your saved game!\r\nDo you wish to continue?";

}  // namespace

CVEntityStdGameMenuSceneType::CVEntityStdGameMenuSceneType(ZGDefinitionBlock* block,
                                                           ZGEntityRegistry& registry)
    : ZGEntity2DSceneType(block, registry), wiring(CVStdGameWiring::FromSystems()) {
  back = AddNamedElement("Back", block);
  start = AddNamedElement("Start", block);
  resume = AddNamedElement("Resume", block);
  hotSeat = AddNamedElement("HotSeat", block);
  options = AddNamedElement("Options", block);
  highScore = AddNamedElement("HighScore", block);
  help = AddNamedElement("Help", block);
  editor = AddNamedElement("Editor", block);
  boardList = AddNamedElement("BoardList", block);
  preview = AddNamedElement("BoardSetPreview", block);
  notInstalled = AddNamedElement("NotInstalled", block);
  author = AddNamedElement("BoardSetAuthor", block);
  for (int32_t p = 0; p < kPacks; ++p) {
    // Element names count from 1, the arrays and pack numbers from 0: p = 0 finds Pack1Btn, p = 7
    // finds Pack8Btn.
    packButtons[p] = AddNamedElement("Pack" + std::to_string(p + 1) + "Btn", block);
    disabledPackButtons[p] = AddNamedElement("DisabledPack" + std::to_string(p + 1) + "Btn", block);
  }
  packsBig = AddNamedElement("BoardPacksBig", block);
}

ZGEntityBase* CVEntityStdGameMenuSceneType::CreateEntity() {
  return new CVEntityStdGameMenuScene(this);
}

// The order matters: pack_ and the session's options come from the settings first, and
// FillBoardList runs last because it lists the sets of pack_.
CVEntityStdGameMenuScene::CVEntityStdGameMenuScene(ZGEntityBaseType* type) : ZGEntity2DScene(type) {
  CVEntityStdGameMenuSceneType* t = MenuType();
  if (t) t->wiring.FillGaps();
  const CVStdGameWiring& w = Wiring();
  // A stored pack outside 0..7 is brought into range: 12 becomes 7 and -1 becomes 0.
  pack_ = w.settings ? std::clamp(w.settings->lastPack, 0, CVEntityStdGameMenuSceneType::kPacks - 1)
                     : 0;
  if (w.state) {
    // A request left standing would make the next game scene resume where the player asked for a
    // new game.
    w.state->session.resumeRequested = false;
    if (w.settings) OptionsFromSettings(*w.settings, w.state->session.options);
  }
  CheckSavedGame();
  if (!t) return;
  for (ZGSceneEntry* entry : t->disabledPackButtons)
    if (ZGEntity2DGUIElement* e = Instance(entry)) e->SetVisible(false);
  // With the disabled looks hidden above, one is shown again for each pack that no loaded set
  // belongs to. Without a state that is every pack.
  for (int32_t p = 0; p < CVEntityStdGameMenuSceneType::kPacks; ++p) {
    bool loaded = false;
    if (w.state)
      for (const auto& set : w.state->boardSets) loaded = loaded || set->pack == p;
    if (!loaded)
      if (ZGEntity2DGUIElement* e = Instance(t->disabledPackButtons[p])) e->SetVisible(true);
  }
  FillBoardList();
}

CVEntityStdGameMenuSceneType* CVEntityStdGameMenuScene::MenuType() const {
  return dynamic_cast<CVEntityStdGameMenuSceneType*>(GetType());
}

const CVStdGameWiring& CVEntityStdGameMenuScene::Wiring() const {
  // Static because a reference is returned: callers get an empty wiring that outlives the call,
  // and need to test only its members.
  static const CVStdGameWiring none;
  CVEntityStdGameMenuSceneType* t = MenuType();
  return t ? t->wiring : none;
}

// Sets savedGame_, which decides whether Start and Hot seat ask first, and makes the resume button
// agree with it. The description of the game becomes the button's tooltip.
void CVEntityStdGameMenuScene::CheckSavedGame() {
  const CVStdGameWiring& w = Wiring();
  std::string description;
  savedGame_ = w.state && DescribeSavedGame(description, w.state->boardSets, w.SavedGamePath());
  CVEntityStdGameMenuSceneType* t = MenuType();
  ZGEntity2DGUIElement* button = t ? Instance(t->resume) : nullptr;
  if (!button) return;
  if (savedGame_) {
    button->SetDisabled(false);
    button->SetString(kPropToolTip, description);
  } else {
    DisableResume();
  }
}

// Also clears savedGame_, so that after a failed resume Start and Hot seat no longer warn about
// overwriting.
void CVEntityStdGameMenuScene::DisableResume() {
  savedGame_ = false;
  CVEntityStdGameMenuSceneType* t = MenuType();
  if (ZGEntity2DGUIElement* button = t ? Instance(t->resume) : nullptr) {
    button->SetDisabled(true);
    button->SetString(kPropToolTip, kNoSavedGame);
  }
}

// Rebuilds the list for pack_. The remembered set title must still be in the settings at this
// point, since the next Think replaces it with the title of whatever row is selected here.
void CVEntityStdGameMenuScene::FillBoardList() {
  CVEntityStdGameMenuSceneType* t = MenuType();
  const CVStdGameWiring& w = Wiring();
  ZGEntity2DGUIElement* list = t ? Instance(t->boardList) : nullptr;
  if (ZGEntity2DGUIElement* big = t ? Instance(t->packsBig) : nullptr)
    big->SetInt(kPropFrame, pack_);
  // Stays true when there is no list element, so SelectedSet then answers -1.
  packEmpty_ = true;
  if (!list) return;
  list->SetUInt(kPropListClear, 1);
  uint32_t width = 0;
  list->GetUInt(kPropListWidth, width);
  int32_t selectRow = 0;
  int32_t rows = 0;
  if (w.state) {
    const CVBoardSetList& sets = w.state->boardSets;
    for (size_t i = 0; i < sets.size(); ++i) {
      if (sets[i]->pack != pack_) continue;
      list->SetString(kPropListAdd, StdBoardListRow(sets[i]->title, sets[i]->BoardCount(),
                                                    static_cast<int32_t>(width)));
      // The row keeps the set's index in boardSets, as row numbers count only this pack's sets. If
      // the pack owns sets 2, 5 and 7, row 1 carries 5.
      list->SetUInt(kPropListData, static_cast<uint32_t>(i));
      // Without a match selectRow stays 0 and the first row is selected; if several sets share the
      // title, the last one wins.
      if (w.settings && sets[i]->title == w.settings->lastBoardSet) selectRow = rows;
      ++rows;
    }
  }
  packEmpty_ = rows == 0;
  if (packEmpty_) {
    list->SetString(kPropListLoadFile, "NotInstalled.txt");
  } else {
    list->SetUInt(kPropListSelect, static_cast<uint32_t>(selectRow));
  }
}

// Turns the selected row into an index into boardSets by way of the row's data. Any result other
// than -1 has been checked against the size of the list, so callers index with it directly.
int32_t CVEntityStdGameMenuScene::SelectedSet() const {
  CVEntityStdGameMenuSceneType* t = MenuType();
  ZGEntity2DGUIElement* list = t ? Instance(t->boardList) : nullptr;
  const CVStdGameWiring& w = Wiring();
  // The rows of the "not installed" text carry no set.
  if (!list || packEmpty_ || !w.state) return -1;
  // Preset to the unsigned form of -1, so a property that is not filled in reads as no selection.
  uint32_t selected = 0xFFFFFFFFu;
  list->GetUInt(kPropListSelect, selected);
  if (static_cast<int32_t>(selected) < 0) return -1;
  uint32_t data = 0xFFFFFFFFu;
  list->GetUInt(kPropListData, data);
  const auto index = static_cast<int32_t>(data);
  if (index < 0 || static_cast<size_t>(index) >= w.state->boardSets.size()) return -1;
  return index;
}

// Writes the pack to the settings in memory only; the file is written when a path out of the menu
// calls SaveSettings.
void CVEntityStdGameMenuScene::SelectPack(int32_t pack) {
  pack_ = std::clamp(pack, 0, CVEntityStdGameMenuSceneType::kPacks - 1);
  if (Wiring().settings) Wiring().settings->lastPack = pack_;
  FillBoardList();
}

int CVEntityStdGameMenuScene::Think(float elapsed) {
  CVEntityStdGameMenuSceneType* t = MenuType();
  const CVStdGameWiring& w = Wiring();
  // While a dialog is open, the selection and the elements that depend on it are left as they are.
  if (t && OpenDialogCount() == 0) {
    const int32_t set = SelectedSet();
    const CVBoardSet* chosen =
        set >= 0 && w.state ? w.state->boardSets[static_cast<size_t>(set)].get() : nullptr;
    if (w.state) w.state->session.options.selectedBoardSet = set;
    // An empty pack or a missing selection stores an empty title, so a set remembered from another
    // pack is forgotten after one frame there.
    if (w.settings) w.settings->lastBoardSet = chosen ? chosen->title : std::string();
    // KeyPress leaves Up and Down alone while the pack is empty, and the list's own arrow
    // scrolling is switched on for the text shown instead. With sets listed, KeyPress moves the
    // selection.
    if (ZGEntity2DGUIElement* list = Instance(t->boardList))
      list->SetUInt(kPropListArrowsScroll, packEmpty_ ? 1 : 0);
    if (ZGEntity2DGUIElement* author = Instance(t->author)) {
      author->SetVisible(!packEmpty_);
      if (!packEmpty_) author->SetString(kPropText, chosen ? "By: " + chosen->author : "");
    }
    ZGEntity2DGUIElement* notInstalled = Instance(t->notInstalled);
    auto* preview = dynamic_cast<CVBoardPreview*>(Instance(t->preview));
    if (notInstalled) {
      notInstalled->SetVisible(packEmpty_);
      if (packEmpty_) notInstalled->SetInt(kPropFrame, pack_);
    }
    if (preview) {
      preview->SetVisible(!packEmpty_);
      // The index may be -1 here, when the pack has sets but no row is selected.
      if (!packEmpty_) preview->Show(set);
    }
  }
  return ZGEntity2DScene::Think(elapsed);
}

// Prepares the session for one player and queues the game scene, which reads players and
// resumeRequested in its constructor. Both must therefore be set before this scene is replaced.
void CVEntityStdGameMenuScene::StartSinglePlayer() {
  const CVStdGameWiring& w = Wiring();
  if (!w.state) return;
  CVGameSession& session = w.state->session;
  // The session belongs to the shared state and may still hold the players of an earlier game.
  session.players.clear();
  CVPlayerState player;
  player.name = w.settings && !w.settings->player1Name.empty() ? w.settings->player1Name
                                                               : std::string("Player1");
  session.players.push_back(std::move(player));
  w.SaveSettings();
  session.resumeRequested = false;
  w.Queue("CVStdGame", "stdgame", SceneType() ? SceneType()->transType : -1);
}

void CVEntityStdGameMenuScene::OpenDialogScene(const std::string& typeName, int32_t id) {
  OpenCentredDialogScene(*this, typeName, id);
}

void CVEntityStdGameMenuScene::OpenHotSeat() {
  OpenDialogScene("hotseatbox", kHotSeatDialog);
}

// Copies four options before the dialog opens, so that OnDialogClosed can put them back. A field
// added to the dialog needs a copy here and a line there.
void CVEntityStdGameMenuScene::OpenOptions() {
  const CVStdGameWiring& w = Wiring();
  if (w.state) {
    const CVGameOptions& o = w.state->session.options;
    savedRepeat_ = o.repeatBoards;
    savedRandom_ = o.randomBoards;
    savedTimeLimit_ = o.timeLimit;
    savedDifficulty_ = o.difficulty;
  }
  OpenDialogScene("gameoptionsbox", kOptionsDialog);
}

void CVEntityStdGameMenuScene::ShowHighScores() {
  const CVStdGameWiring& w = Wiring();
  const int32_t set = SelectedSet();
  // Without a chosen set there is no table to show.
  if (set < 0 || !w.state) return;
  // The table is opened to be looked at: no game's result is entered into it.
  w.state->highScores.shared.pendingScore.reset();
  CVStdHighScore prototype;
  // The file name is built from the set's title just as CVEntityStdGameScene::RecordScoresHere
  // builds it, so both reach the same table.
  w.state->highScores.table.Load(
      w.ScoreFolder() + ScoreFileBaseName(w.state->boardSets[static_cast<size_t>(set)]->title),
      prototype);
  w.Queue("CVHighScore", "highscores", SceneType() ? SceneType()->transType : -1);
}

// Loads the saved game into the session and has the game scene continue it. The file is not
// deleted here, so it is still there if that scene cannot start the game.
void CVEntityStdGameMenuScene::Resume() {
  const CVStdGameWiring& w = Wiring();
  if (w.state && LoadSavedGame(w.state->session, w.state->boardSets, w.SavedGamePath())) {
    if (w.settings) {
      // The reverse of the constructor's copy: the loaded game's options and set replace those in
      // the settings, so the menu shows them on its next visit.
      OptionsToSettings(w.state->session.options, *w.settings);
      w.settings->lastBoardSet =
          w.state->boardSets[static_cast<size_t>(w.state->session.options.selectedBoardSet)]->title;
    }
    w.state->session.resumeRequested = true;
    w.Queue("CVStdGame", "stdgame", SceneType() ? SceneType()->transType : -1);
    return;
  }
  // Reached when the load fails: the menu stays open and the button goes dead.
  DisableResume();
}

// The base class has the first say, then the entries are tried in turn and the first one hit ends
// the search. Paths that leave the menu directly save the settings before they queue a scene.
int CVEntityStdGameMenuScene::MouseUp(ZGPoint point, int32_t button) {
  if (ZGEntity2DScene::MouseUp(point, button)) return 1;
  CVEntityStdGameMenuSceneType* t = MenuType();
  if (!t) return 0;
  const CVStdGameWiring& w = Wiring();
  const int32_t transition = t->transType;
  if (ClickEntry(t->back, point)) {
    w.SaveSettings();
    w.Queue("CVMainMenu", "mainmenu", transition);
    return 1;
  }
  if (ClickEntry(t->start, point)) {
    if (savedGame_)
      ShowMessageBox(kOverwrite, kStartOverwrite, kButtonsYes | kButtonsNo);
    else
      StartSinglePlayer();
    return 1;
  }
  if (ClickEntry(t->resume, point)) {
    Resume();
    return 1;
  }
  if (ClickEntry(t->hotSeat, point)) {
    if (savedGame_)
      ShowMessageBox(kOverwrite, kHotSeatOverwrite, kButtonsYes | kButtonsNo);
    else
      OpenHotSeat();
    return 1;
  }
  if (ClickEntry(t->options, point)) {
    OpenOptions();
    return 1;
  }
  if (ClickEntry(t->highScore, point)) {
    ShowHighScores();
    return 1;
  }
  if (ClickEntry(t->help, point)) {
    w.SaveSettings();
    w.Queue("CVTextPage", "helprules", transition);
    return 1;
  }
  if (ClickEntry(t->editor, point)) {
    w.SaveSettings();
    w.Queue("CVEditor", "editor", transition);
    return 1;
  }
  for (int32_t p = 0; p < CVEntityStdGameMenuSceneType::kPacks; ++p) {
    // A pack without sets shows its disabled look on top; a click on it still shows the
    // pack's view, the text that says how to install its sets.
    if (ClickEntry(t->packButtons[p], point)) {
      SelectPack(p);
      return 1;
    }
  }
  return ClickTopElement(point) ? 1 : 0;
}

int CVEntityStdGameMenuScene::MouseWheel(int32_t delta) {
  if (ZGEntity2DScene::MouseWheel(delta)) return 1;
  // The wheel is swallowed while a dialog is open, so the list behind it does not scroll.
  if (OpenDialogCount() != 0) return 1;
  CVEntityStdGameMenuSceneType* t = MenuType();
  if (ZGEntity2DGUIElement* list = t ? Instance(t->boardList) : nullptr)
    list->SetUInt(delta > 0 ? kPropListUp : kPropListDown, 1);
  return 1;
}

// Up and Down move the selection by one row, and the next Think passes the new set on to the
// session, author and preview. Escape does the same as Back.
int CVEntityStdGameMenuScene::KeyPress(int32_t key) {
  if (ZGEntity2DScene::KeyPress(key)) return 1;
  CVEntityStdGameMenuSceneType* t = MenuType();
  if (!t) return 0;
  ZGEntity2DGUIElement* list = Instance(t->boardList);
  if ((key == kGuiKeyUp || key == kGuiKeyDown) && list && !packEmpty_) {
    uint32_t selected = 0;
    list->GetUInt(kPropListSelect, selected);
    const int32_t next = static_cast<int32_t>(selected) + (key == kGuiKeyUp ? -1 : 1);
    // Moving above the first row keeps it selected.
    list->SetUInt(kPropListSelect, static_cast<uint32_t>(std::max(next, 0)));
    return 1;
  }
  if (key == kGuiKeyEscape) {
    Wiring().SaveSettings();
    Wiring().Queue("CVMainMenu", "mainmenu", t->transType);
    return 1;
  }
  return 0;
}

// Continues what the dialog interrupted, chosen by the id it was opened with. Answers not handled
// here leave the menu as it was.
bool CVEntityStdGameMenuScene::OnDialogClosed(ZGEntityDialogBox& box) {
  const CVStdGameWiring& w = Wiring();
  const int32_t result = box.GetResult();
  switch (box.GetDialogId()) {
    case kHotSeatDialog:
      if (result == kDialogOK) {
        w.SaveSettings();
        w.Queue("CVStdGame", "stdgame", SceneType() ? SceneType()->transType : -1);
      }
      break;
    case kOptionsDialog:
      // Result 2 undoes the dialog: the four copied options return to the session and, through
      // OptionsToSettings, to the settings. OK keeps the changes and saves them.
      if (result == 2 && w.state) {
        CVGameOptions& o = w.state->session.options;
        o.repeatBoards = savedRepeat_;
        o.randomBoards = savedRandom_;
        o.timeLimit = savedTimeLimit_;
        o.difficulty = savedDifficulty_;
        if (w.settings) OptionsToSettings(o, *w.settings);
      } else if (result == kDialogOK) {
        w.SaveSettings();
      }
      break;
    case kStartOverwrite:
      if (result == kDialogYes) StartSinglePlayer();
      break;
    case kHotSeatOverwrite:
      if (result == kDialogYes) {
        if (w.state) w.state->session.resumeRequested = false;
        OpenHotSeat();
      }
      break;
    default:
      break;
  }
  return true;
}
