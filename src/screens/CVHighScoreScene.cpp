/*
 * Runs the local side of the high-score screen: browsing board sets by pack and title, loading a
 * set's table from disk, filling the ten rows and playing a row's replay. The scene type looks the
 * named elements up once, and the scene reaches them through ScoreType(). tableTitle_ names the
 * table shown, while the rows themselves live in the shared ZGHighScores, so a new title needs a
 * new load. Think refreshes the rows and buttons on each frame without an open dialog. Leaving
 * completes a waiting name, writes the run's table and then queues the menu.
 */
#include "screens/CVHighScoreScene.h"

#include <algorithm>

#include "base/Log.h"
#include "engine/ZGGame.h"
#include "files/ZGDefinitionBlock.h"
#include "gameplay/BoardSetTitles.h"
#include "gameplay/CVGameState.h"
#include "gameplay/CVStdHighScore.h"
#include "gameplay/ReplayStore.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntity2DGUIFont.h"
#include "gui/ZGEntityDialogBox.h"
#include "screens/ScoreWords.h"
#include "screens/WorldScores.h"
#include "settings/ZGSettingsManager.h"

namespace {
std::string Numbered(const char* prefix, int i) {
  return prefix + std::to_string(i);
}

}  // namespace

// The base type gets a pointer to the high scores inside the game state, or null when there is no
// state. That is why the methods below test HighScores() before they use it.
CVEntityHighScoreSceneType::CVEntityHighScoreSceneType(ZGDefinitionBlock* block,
                                                       ZGEntityRegistry& registry,
                                                       const CVScoreScreensWiring& wiring)
    : ZGEntityHighScoreSceneType(block, registry,
                                 wiring.state ? &wiring.state->highScores : nullptr),
      wiring_(wiring) {
  // Element names count from 1 and the arrays from 0: row 0 is "BoardsPlayed1" and row 9 is
  // "BoardsPlayed10".
  for (int i = 0; i < kRows; ++i) {
    const auto row = static_cast<size_t>(i);
    boardsPlayed[row] = AddNamedElement(Numbered("BoardsPlayed", i + 1), block);
    difficulty[row] = AddNamedElement(Numbered("Difficulty", i + 1), block);
    random[row] = AddNamedElement(Numbered("Random", i + 1), block);
    repeat[row] = AddNamedElement(Numbered("Repeat", i + 1), block);
    timeLimit[row] = AddNamedElement(Numbered("TimeLimit", i + 1), block);
    watch[row] = AddNamedElement(Numbered("Watch", i + 1), block);
  }
  for (int p = 0; p < kPacks; ++p)
    packButtons[static_cast<size_t>(p)] =
        AddNamedElement("Pack" + std::to_string(p + 1) + "Btn", block);
  boardPacksBig = AddNamedElement("BoardPacksBig", block);
  boardList = AddNamedElement("BoardList", block);
  world = AddNamedElement("World", block);
  worldStatus = AddNamedElement("WorldStatus", block);
  worldStatus2 = AddNamedElement("WorldStatus2", block);
  const char* headings[] = {"DifficultyHead", "RandomHead", "RepeatHead", "TimeLimitHead"};
  for (size_t i = 0; i < localHeadings.size(); ++i)
    localHeadings[i] = AddNamedElement(headings[i], block);
  // Both widths are optional. A missing key leaves the 0 from the header, which FitName takes as
  // no limit.
  if (block && block->FindKey("NameWidth")) block->GetInt(nameWidth);
  if (block && block->FindKey("WorldStatusWidth")) block->GetInt(worldStatusWidth);
}

ZGEntityBase* CVEntityHighScoreSceneType::CreateEntity() {
  return new CVEntityHighScoreScene(this);
}

CVEntityHighScoreScene::CVEntityHighScoreScene(ZGEntityBaseType* type)
    : ZGEntityHighScoreScene(type) {
  CVEntityHighScoreSceneType* t = ScoreType();
  if (!t) return;
  // The order matters: the title decides the pack, the pack decides what the list holds, and the
  // title is selected last because filling the list clears it first.
  const std::string selected = SelectedSetTitle();
  currentPack_ = BoardSetPack(selected);
  FillBoardList();
  PressPackButton(currentPack_);
  if (ZGEntity2DGUIElement* list = t->boardList->instance.get())
    list->SetString(kPropListSelectText, selected);
  // With a new entry the table in memory stays as it is. Reading the file here could drop the
  // entry, which FinishNameEntry has yet to write.
  if (auto* entry = dynamic_cast<const CVStdHighScore*>(NewEntry())) {
    // The table the finished game was entered into is the played set's.
    tableTitle_ = entry->boardSetTitle;
  } else {
    // Opened without a new entry: the selected set's table, as it is on disk.
    tableTitle_ = selected;
    if (ZGHighScores* scores = HighScores()) {
      // ShowRows and FindReplays cast the rows to CVStdHighScore, so the table is loaded with a
      // prototype of that kind.
      CVStdHighScore prototype;
      scores->table.Load(ScoreFilePath(tableTitle_), prototype);
    }
  }
  // The Watch buttons are right from the first frame.
  FindReplays();
  ShowWatchButtons();
  // Without a name to ask for, a finished game goes to its world table as it was played.
  if (!IsEnteringName()) SubmitFinishedGame(nullptr);
  // Back from a world entry's replay: the world table again.
  if (ShowsWorld()) AskWorldTable();
  ShowWorldView();
}

CVEntityHighScoreSceneType* CVEntityHighScoreScene::ScoreType() const {
  return dynamic_cast<CVEntityHighScoreSceneType*>(GetType());
}

// Gives an empty title when there is no state or the chosen index lies outside boardSets. With 5
// sets, both -1 and 5 give an empty title.
std::string CVEntityHighScoreScene::SelectedSetTitle() const {
  CVEntityHighScoreSceneType* t = ScoreType();
  const CVGameState* state = t ? t->Wiring().state : nullptr;
  if (!state) return {};
  const int32_t selected = state->session.options.selectedBoardSet;
  if (selected < 0 || static_cast<size_t>(selected) >= state->boardSets.size()) return {};
  return state->boardSets[static_cast<size_t>(selected)]->title;
}

std::string CVEntityHighScoreScene::ScoreFilePath(const std::string& title) const {
  ZGHighScores* scores = HighScores();
  // Folder and file name are joined as they are, so the folder has to bring its own trailing
  // separator. Without a store the path is the bare file name.
  const std::string folder =
      scores && scores->store ? scores->store->GetCommonDataFolder("") : std::string();
  return folder + ScoreFileBaseName(title);
}

bool CVEntityHighScoreScene::IsBrowsingLocked() const {
  return IsEnteringName() || IsInputPending() || OpenDialogCount() > 0;
}

void CVEntityHighScoreScene::FillBoardList() {
  CVEntityHighScoreSceneType* t = ScoreType();
  ZGEntity2DGUIElement* list = t ? t->boardList->instance.get() : nullptr;
  if (!list) return;
  list->SetUInt(kPropListClear, 1);
  // Title ids run from 1 up to and including kBoardSetTitleCount. The list comes from the title
  // table and not from the loaded board sets, so a listed title may have no set behind it; the
  // lookups by title allow for that.
  for (int32_t id = 1; id <= kBoardSetTitleCount; ++id) {
    const std::string title = BoardSetTitle(id);
    if (BoardSetPack(title) == currentPack_) list->SetString(kPropListAdd, title);
  }
}

// Makes the pack buttons act as one group: each button is written on every call, so pressing one
// releases the others. The pack number is also the frame of the big pack picture.
void CVEntityHighScoreScene::PressPackButton(int32_t pack) {
  CVEntityHighScoreSceneType* t = ScoreType();
  if (!t) return;
  for (int p = 0; p < CVEntityHighScoreSceneType::kPacks; ++p)
    if (ZGEntity2DGUIElement* button = t->packButtons[static_cast<size_t>(p)]->instance.get())
      button->SetInt(kPropButtonPressed, p == pack ? 1 : 0);
  if (ZGEntity2DGUIElement* big = t->boardPacksBig->instance.get()) big->SetInt(kPropFrame, pack);
}

void CVEntityHighScoreScene::ChoosePack(int32_t pack) {
  // Done before the early return, so that a click on the current pack's own button still leaves it
  // pressed.
  PressPackButton(pack);
  if (pack == currentPack_) return;
  currentPack_ = pack;
  FillBoardList();
  CVEntityHighScoreSceneType* t = ScoreType();
  // Filling the list cleared it, so its first title is selected here for LoadSelectedTable to read
  // back.
  if (ZGEntity2DGUIElement* list = t ? t->boardList->instance.get() : nullptr)
    list->SetUInt(kPropListSelect, 0);
  LoadSelectedTable();
}

// The load replaces the table in memory, and with it an entry still waiting for its name. Browsing
// therefore has to be ruled out by IsBrowsingLocked before this is reached, as MouseUp and
// MouseWheel do.
void CVEntityHighScoreScene::LoadSelectedTable() {
  CVEntityHighScoreSceneType* t = ScoreType();
  ZGEntity2DGUIElement* list = t ? t->boardList->instance.get() : nullptr;
  ZGHighScores* scores = HighScores();
  if (!list || !scores) return;
  std::string title;
  // Read as a string, the selection is the title; MouseWheel reads the same property as a number
  // and gets the row. tableTitle_ is set before AskWorldTable, which asks for the title found
  // there.
  list->GetString(kPropListSelect, title);
  tableTitle_ = title;
  CVStdHighScore prototype;
  scores->table.Load(ScoreFilePath(title), prototype);
  AskWorldTable();
}

// ShowRows calls this for its cells on every frame, so a text that is already shown is not set
// again.
void CVEntityHighScoreScene::SetText(ZGSceneEntry* entry, const std::string& text) {
  ZGEntity2DGUIElement* element = entry ? entry->instance.get() : nullptr;
  if (!element) return;
  std::string shown;
  element->GetString(kPropGetText, shown);
  if (shown != text) element->SetString(kPropText, text);
}

void CVEntityHighScoreScene::ShowRows() {
  CVEntityHighScoreSceneType* t = ScoreType();
  ZGHighScores* scores = HighScores();
  if (!t) return;
  if (ShowsWorld()) return ShowWorldRows();
  for (int i = 0; i < CVEntityHighScoreSceneType::kRows; ++i) {
    const auto row = static_cast<size_t>(i);
    // A row past the end of the table has no entry and its cells are set to empty texts, which
    // wipes what a longer table left there.
    const ZGHighScore* entry =
        scores && row < scores->table.Size() ? &scores->table.At(row) : nullptr;
    // The cast gives null for a missing entry as well as for one of another kind. In the second
    // case name and score still show and the other columns stay empty.
    const auto* full = dynamic_cast<const CVStdHighScore*>(entry);
    ZGEntity2DGUIElement* nameCell = t->names[row]->instance.get();
    SetText(
        t->names[row],
        entry ? FitName(entry->name, nameCell ? nameCell->GetFont() : nullptr, t->nameWidth) : "");
    SetText(t->scores[row], entry ? std::to_string(entry->score) : "");
    SetText(t->boardsPlayed[row], full ? std::to_string(full->boardsReached) : "");
    SetText(t->difficulty[row], full ? DifficultyWord(full->difficulty) : "");
    SetText(t->repeat[row], full ? OnOffWord(full->repeatBoards) : "");
    SetText(t->random[row], full ? OnOffWord(full->randomBoards) : "");
    SetText(t->timeLimit[row], full ? TimeLimitWord(full->timeLimit) : "");
  }
  if (ZGEntity2DGUIElement* arrow = t->arrow->instance.get()) {
    // A negative index means that no row of this table is new, and the arrow is hidden.
    const int32_t index = scores ? scores->table.IndexOfNew() : -1;
    const bool show = index >= 0;
    if (show != arrow->IsVisible()) arrow->Invalidate();
    arrow->SetVisible(show);
    if (show) {
      // The new entry at index 3 puts the arrow at y = 227 + 15 * 3 = 272.
      const ZGPoint at{kArrowX, kArrowTop + kRowSpacing * index};
      if (arrow->GetPosition() != at) {
        // Invalidated before and after the move, so that both the place it leaves and the place it
        // reaches are repainted.
        arrow->Invalidate();
        arrow->SetPosition(at);
        arrow->Invalidate();
      }
    }
  }
}

int CVEntityHighScoreScene::Think(float elapsed) {
  // The report was stored in an earlier frame or by an event since then. It is cleared as soon as
  // the box is asked for, so it is told once.
  if (!unsavedReport_.empty()) {
    ShowMessageBox(unsavedReport_, kSaveFailedId, kButtonsOK);
    unsavedReport_.clear();
  }
  TakeWorldReplay();
  // While a dialog is open the rows and buttons stay as they were. FindReplays comes before
  // ShowWatchButtons because the buttons go by the paths it finds.
  if (OpenDialogCount() == 0) {
    ShowRows();
    FindReplays();
    ShowWatchButtons();
    ShowWorldView();
    // A damaged table met while loading: told at the next frame, over the rows it kept,
    // once a new entry has its name (the name dialog comes first).
    if (ZGHighScores* scores = HighScores();
        scores && unsavedReport_.empty() && !IsBrowsingLocked())
      unsavedReport_ = scores->table.TakeDamageReport();
  }
  return ZGEntityHighScoreScene::Think(elapsed);
}

// Returns whether a name was completed, not whether it was saved: a failed save still returns true
// and is kept in entrySaveFailed_, which Leave checks.
bool CVEntityHighScoreScene::FinishNameEntry() {
  // Reset first, so that Leave does not act on the failure of an earlier call.
  entrySaveFailed_ = false;
  // Taken before the base class completes the entry, so the name can be sent on whatever
  // NewEntry() gives afterwards.
  ZGHighScore* entry = NewEntry();
  if (!ZGEntityHighScoreScene::FinishNameEntry()) return false;
  // The name typed is the one the world table shows.
  if (entry) SubmitFinishedGame(&entry->name);
  ZGHighScores* scores = HighScores();
  if (!scores) return true;
  const std::string path = ScoreFilePath(tableTitle_);
  entrySaveFailed_ = !scores->table.Save(path);
  if (entrySaveFailed_) {
    LogF("*** The high scores could not be written to %s.", path.c_str());
    // Told at the next frame: the key that completed the name is still being handed on
    // and would close the message at once.
    unsavedReport_ = "Your high score could not be saved: " + path + " cannot be written.";
  }
  return true;
}

int CVEntityHighScoreScene::MouseUp(ZGPoint point, int32_t button) {
  // Decided before the click completes a waiting name: that click must not also browse.
  const bool locked = IsBrowsingLocked();
  if (ZGEntityHighScoreScene::MouseUp(point, button)) return 1;
  CVEntityHighScoreSceneType* t = ScoreType();
  if (!t) return 0;
  // Tested before the lock: the player may leave while a name is still waiting, and Leave
  // completes it.
  if (ClickEntry(t->done, point)) {
    Leave();
    return 1;
  }
  if (locked) return 0;
  if (ClickEntry(t->world, point)) {
    ToggleWorld();
    return 1;
  }
  for (int row = 0; row < CVEntityHighScoreSceneType::kRows; ++row) {
    // The replay test comes first, so a row without a replay never reacts to a click where its
    // button would be.
    if (RowHasReplay(row) && ClickEntry(t->watch[static_cast<size_t>(row)], point)) {
      if (ShowsWorld()) {
        WatchWorld(row);
      } else {
        Watch(row);
      }
      return 1;
    }
  }
  for (int p = 0; p < CVEntityHighScoreSceneType::kPacks; ++p)
    if (ClickEntry(t->packButtons[static_cast<size_t>(p)], point)) {
      ChoosePack(p);
      return 1;
    }
  ZGEntity2DGUIElement* list = t->boardList->instance.get();
  if (list) {
    std::string before;
    list->GetString(kPropListSelect, before);
    if (list->Click(point)) {
      std::string after;
      list->GetString(kPropListSelect, after);
      // The second test covers a click that keeps the selection while another title's table is
      // shown. That can happen after a finished game, where the list starts on the selected set
      // and the table is the played set's.
      if (after != before || after != tableTitle_) LoadSelectedTable();
      return 1;
    }
  }
  return 0;
}

int CVEntityHighScoreScene::MouseWheel(int32_t delta) {
  if (ZGEntity2DScene::MouseWheel(delta)) return 1;
  if (IsBrowsingLocked() || delta == 0) return 1;
  CVEntityHighScoreSceneType* t = ScoreType();
  ZGEntity2DGUIElement* list = t ? t->boardList->instance.get() : nullptr;
  if (!list) return 0;
  uint32_t count = 0, selected = 0;
  list->GetUInt(kPropListCount, count);
  list->GetUInt(kPropListSelect, selected);
  if (count == 0) return 1;
  // A list without a selection may report 0xFFFFFFFF, which becomes -1 here; the wheel then goes
  // to the first title in either direction.
  const auto current = static_cast<int32_t>(selected);
  // Away from the player moves up the list.
  int32_t next = delta > 0 ? current - 1 : current + 1;
  if (current < 0) next = 0;
  // Kept within the list: with 8 titles and row 7 selected, a step down gives 8, is cut back to 7
  // and so loads nothing.
  next = std::max(0, std::min(next, static_cast<int32_t>(count) - 1));
  if (next != current) {
    list->SetUInt(kPropListSelect, static_cast<uint32_t>(next));
    LoadSelectedTable();
  }
  return 1;
}

int CVEntityHighScoreScene::KeyPress(int32_t key) {
  // The base class sees the key first, so Escape leaves the screen only when it was not taken
  // there.
  if (const int taken = ZGEntityHighScoreScene::KeyPress(key)) return taken;
  if (key == kGuiKeyEscape) {
    Leave();
    return 1;
  }
  return 0;
}

bool CVEntityHighScoreScene::OnDialogClosed(ZGEntityDialogBox& box) {
  switch (box.GetDialogId()) {
    case kConfirmLeaveId:
      if (box.GetResult() == kDialogYes) {
        FinishNameEntry();
        Leave();
      }
      return true;
    case kLeaveSaveFailedId:
      // Goes straight to the menu. Calling Leave again would repeat the save that has just failed
      // and could open the same box over and over.
      QueueMenu();
      return true;
    default:
      return ZGEntityHighScoreScene::OnDialogClosed(box);
  }
}

void CVEntityHighScoreScene::Leave() {
  // A name still waiting is completed first: leaving must not lose the new entry.
  if (FinishNameEntry() && entrySaveFailed_) return;  // the player reads what went wrong
  CVEntityHighScoreSceneType* t = ScoreType();
  ZGHighScores* scores = HighScores();
  if (scores) {
    const std::string folder =
        scores->store ? scores->store->GetCommonDataFolder("") : std::string();
    const std::string path = folder + kRunTableFile;
    // A failure stops the way out here; closing the message box then queues the menu through
    // OnDialogClosed.
    if (!scores->table.Save(path)) {
      LogF("*** The high scores could not be written to %s.", path.c_str());
      ShowMessageBox("The high scores could not be saved: " + path + " cannot be written.",
                     kLeaveSaveFailedId, kButtonsOK);
      return;
    }
  }
  if (t && t->hourglass->instance) {
    t->hourglass->instance->SetVisible(true);
    t->hourglass->instance->Invalidate();
  }
  QueueMenu();
}

void CVEntityHighScoreScene::QueueMenu() {
  CVEntityHighScoreSceneType* t = ScoreType();
  // The screen opens on this computer's table next time (a replay watched from the world
  // table comes back to it, but leaving the screen ends it).
  if (CVWorldScores* world = World()) world->worldShown = false;
  if (t && t->Wiring().game)
    t->Wiring().game->QueueScene("CVStdGameMenu", "stdgamemenu", t->transType);
}

// Drops characters from the end until the rest and "..." fit together. At 10 pixels a character
// and a width of 80, "Alexandra" takes 90 and becomes "Alexa...". A width too small even for the
// dots gives "..." alone.
std::string FitName(const std::string& name, ZGEntity2DGUIFont* font, int32_t width) {
  if (!font || width <= 0 || font->TextWidth(name) <= width) return name;
  std::string cut = name;
  while (!cut.empty() && font->TextWidth(cut + "...") > width) cut.pop_back();
  return cut + "...";
}

std::string CVEntityHighScoreScene::ReplayOfRow(int row) const {
  if (row < 0 || row >= CVEntityHighScoreSceneType::kRows) return {};
  return replays_[static_cast<size_t>(row)];
}

// Called on every frame, so it first builds a text from the title and the rows' figures and stops
// when that equals the text of the last search. A row with score 1200, 4 boards, difficulty 2,
// time limit 0, random on and repeat off adds "1200 4 2 0 1 0". Names are left out, so typing one
// starts no new search.
void CVEntityHighScoreScene::FindReplays() {
  ZGHighScores* scores = HighScores();
  std::string shown = tableTitle_;
  for (size_t i = 0; scores && i < scores->table.Size(); ++i) {
    const auto* e = dynamic_cast<const CVStdHighScore*>(&scores->table.At(i));
    if (!e) continue;
    shown += '\n' + std::to_string(e->score) + ' ' + std::to_string(e->boardsReached) + ' ' +
             std::to_string(e->difficulty) + ' ' + std::to_string(e->timeLimit) + ' ' +
             std::to_string(e->randomBoards) + ' ' + std::to_string(e->repeatBoards);
  }
  if (shown == replaysOf_) return;
  replaysOf_ = shown;
  // Emptied before the check for a store, so that no row keeps a replay of the table shown before.
  replays_.fill({});
  if (!scores || !scores->store) return;
  const CVReplayStore store(scores->store->GetUserDataFolder("Replays"),
                            scores->store->GetCommonDataFolder(""));
  // One list is handed to all the calls from the top row down, so what a row gets can depend on
  // the rows above it.
  std::vector<std::string> taken;
  for (size_t i = 0; i < scores->table.Size() && i < replays_.size(); ++i)
    replays_[i] = store.ReplayFor(tableTitle_, scores->table.At(i), &taken);
}

void CVEntityHighScoreScene::ShowWatchButtons() {
  CVEntityHighScoreSceneType* t = ScoreType();
  if (!t) return;
  for (size_t row = 0; row < replays_.size(); ++row) {
    ZGEntity2DGUIElement* button = t->watch[row] ? t->watch[row]->instance.get() : nullptr;
    if (!button) continue;
    // RowHasReplay answers for the table on screen, local or world, so the same loop serves both.
    const bool show = RowHasReplay(static_cast<int>(row));
    if (show != button->IsVisible()) {
      button->SetVisible(show);
      button->Invalidate();
    }
  }
}

// The row must be one RowHasReplay accepted, as in MouseUp: the index is not checked again here.
void CVEntityHighScoreScene::Watch(int row) {
  PlayReplay(replays_[static_cast<size_t>(row)]);
}

// Used for local and world replays alike. The path and the scene to come back to are left in the
// game state before the replay scene is queued.
void CVEntityHighScoreScene::PlayReplay(const std::string& path) {
  CVEntityHighScoreSceneType* t = ScoreType();
  CVGameState* state = t ? t->Wiring().state : nullptr;
  if (!state || !t->Wiring().game) return;
  state->replayToWatch = path;
  state->replayReturnClass = "CVHighScore";
  state->replayReturnType = "highscores";
  // The table shown is the one the screen opens with again after the replay.
  const int index = FindBoardSetByTitle(state->boardSets, tableTitle_);
  // This also changes the set chosen in the options. A title without a loaded set gives -1 and
  // leaves the choice alone.
  if (index >= 0) state->session.options.selectedBoardSet = index;
  t->Wiring().game->QueueScene("CVReplay", "replay", t->transType);
}
