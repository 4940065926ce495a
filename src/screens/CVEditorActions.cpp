// The editor's ways in and out: saving, the test game, opening another set, leaving.
#include <algorithm>

#include "base/Log.h"
#include "editor/BoardRules.h"
#include "editor/EditorFiles.h"
#include "files/ZGFileSystem.h"
#include "gameplay/BoardSetTitles.h"
#include "gameplay/CVBoardFiles.h"
#include "gameplay/CVCachePlayMedia.h"
#include "gameplay/CVGameState.h"
#include "gui/ZGEntityDialogBox.h"
#include "screens/CVEditorPlaySet.h"
#include "screens/CVEditorScene.h"
#include "settings/CVSettings.h"

namespace {

const char* const kLeaveText = "Leave the editor?\r\n\r\nYour changes to this set are not saved.";
const char* const kOpenText =
    "Open another set?\r\n\r\nYour changes to this set are not saved and will be lost.";

}  // namespace

// Starts a background check of the whole set; CollectProof takes in its result. Does nothing while
// a check is running, so there is at most one job a session. The name being typed is committed
// first so that it is part of what gets checked.
void CVEntityEditorScene::Check() {
  CVEntityEditorSceneType* t = EditorType();
  CVEditorSession* s = Session();
  if (!t || !s || !s->editor || s->proof) return;
  CommitName();
  // Lists the boards in their own order, so board b of the play set is board b of the editor. The
  // verdicts, the rule faults and the failed marks are matched by that number.
  std::vector<size_t> all(s->editor->Set().boards.size());
  for (size_t i = 0; i < all.size(); ++i) all[i] = i;
  BoardProofOptions options;
  if (t->wiring.state) options.difficulty = t->wiring.state->session.options.difficulty;
  s->proof = std::make_unique<BoardProofJob>(
      EditorPlaySet(s->editor->Set(), all, Services().Files(), t->wiring.media), options);
  // A copy of the boards as they are now: the player can go on editing during the check, and
  // CollectProof keeps this copy as the state the result belongs to.
  s->provingBoards = s->editor->Set().boards;
  // The rules need no play: they are known at once, the play is proven in the background.
  s->ruleFaults.clear();
  const CVEditorSet& set = s->editor->Set();
  for (const CVBoardFault& f :
       BoardFaults(ToBoardSetDesign(set, EditorFileBase(set.title)), editor_limits::kBackgrounds)) {
    // Keeps the first fault of each board, as a board gets one line in the report.
    const bool known = std::any_of(s->ruleFaults.begin(), s->ruleFaults.end(),
                                   [&](const CVBoardFault& k) { return k.board == f.board; });
    if (!known) s->ruleFaults.push_back(f);
  }
  s->proof->Start();
  SetStatus("Checking that every board can be cleared...");
  Refresh();
}

// Turns the finished or cancelled job into failure lines and marks, drops the job, and then goes
// on with a save that was waiting for it.
void CVEntityEditorScene::CollectProof() {
  CVEditorSession* s = Session();
  if (!s || !s->proof) return;
  // Asked now because the job is gone further down; a cancelled check must not count as proof of
  // the set.
  const bool whole = !s->proof->Cancelled();
  s->verdicts = s->proof->Verdicts();
  // One line a board: a rule it breaks, else why its games could not clear it.
  const CVBoardSet& proven = s->proof->Set();
  s->failures.clear();
  s->failed.assign(proven.boards.size(), false);
  for (size_t b = 0; b < proven.boards.size(); ++b) {
    std::string line;
    for (const CVBoardFault& f : s->ruleFaults)
      if (f.board == b) {
        // Boards are counted from 1 for the player: index 2 named Moon gives: Board 3 "Moon": and
        // then the fault.
        const std::string& name = proven.boards[b].name;
        line = "Board " + std::to_string(b + 1) + (name.empty() ? "" : " \"" + name + "\"") + ": " +
               f.what;
      }
    for (const BoardVerdict& v : s->verdicts)
      if (line.empty() && v.board == b && !v.clearable) line = BoardVerdictLine(proven, v);
    if (line.empty()) continue;
    LogF("The board-set check of \"%s\": %s", proven.title.c_str(), line.c_str());
    s->failed[b] = true;
    s->failures.push_back(line);
  }
  // Released only after the loop, which still reads the set from the job. An empty proof also lets
  // Check start again.
  s->proof.reset();
  s->proved = whole;
  s->provedBoards = std::move(s->provingBoards);
  shownRevision_ = ~0ull;  // the board list marks the boards that failed
  // Asked after proved and provedBoards have been replaced, so that the answer concerns this check
  // and not the one before.
  const bool changed = !s->ProvedAsItIs();
  if (s->failures.empty()) {
    SetStatus(changed ? "Every board could be cleared (before the last change)."
                      : "Every board can be cleared.");
  } else {
    SetStatus(std::to_string(s->failures.size()) + (s->failures.size() == 1
                                                        ? " board cannot be cleared."
                                                        : " boards cannot be cleared."));
  }
  // A waiting save goes on only if the set is still what was checked; otherwise the request lapses
  // and the player has to save again. The flag is cleared before Save is called, because Save may
  // set it anew.
  const bool save = s->saveWhenProved && !changed;
  s->saveWhenProved = false;
  if (save) {
    // Save asks about failed boards itself, so the plain list of failures below is shown only when
    // no save follows.
    Save(false);
  } else if (!s->failures.empty()) {
    std::string text;
    for (const std::string& line : s->failures) text += line + "\r\n";
    ShowMessageBox(text, kMessage, kButtonsOK);
  }
  Refresh();
}

void CVEntityEditorScene::AskBeforeSaving() {
  CVEditorSession* s = Session();
  if (!s) return;
  std::string text = s->failures.size() == 1 ? "A board of this set cannot be cleared:\r\n"
                                             : "Some boards of this set cannot be cleared:\r\n";
  // Limits the box to four lines: with six failures it shows four and then "and 2 more".
  const size_t shown = std::min<size_t>(s->failures.size(), 4);
  for (size_t i = 0; i < shown; ++i) text += s->failures[i] + "\r\n";
  if (shown < s->failures.size())
    text += "and " + std::to_string(s->failures.size() - shown) + " more\r\n";
  ShowMessageBox(text + "\r\nSave the set anyway?", kSaveUncheckedBox, kButtonsYes | kButtonsNo);
}

// Checks the title and the file name, then the boards, and only then writes. `asked` is true once
// the player has agreed to save boards that failed; it skips the board check alone, so the title
// and folder checks run again on that second pass.
void CVEntityEditorScene::Save(bool asked) {
  CVEntityEditorSceneType* t = EditorType();
  CVEditorSession* s = Session();
  if (!t || !s || !s->editor || !t->wiring.state) return;
  CommitName();
  CVGameState& state = *t->wiring.state;
  const CVEditorSet& set = s->editor->Set();
  if (set.title.empty()) {
    ShowMessageBox("Give the set a title first (\"Set\").", kMessage, kButtonsOK);
    return;
  }
  if (BoardSetId(set.title) != 0) {
    ShowMessageBox("\"" + set.title +
                       "\" is the title of a set that comes with the game.\r\nChoose a title "
                       "of your own (\"Set\").",
                   kMessage, kButtonsOK);
    return;
  }
  const std::string base = EditorFileBase(set.title);
  const int taken = FindBoardSetByTitle(state.boardSets, set.title);
  // The same title is fine when it belongs to this set's own file, which is how saving again
  // replaces the earlier save.
  if (taken >= 0 && state.boardSets[static_cast<size_t>(taken)]->filePath != base + ".bds") {
    ShowMessageBox(
        "Another set is called \"" + set.title + "\".\r\nChoose another title (\"Set\").", kMessage,
        kButtonsOK);
    return;
  }
  // Titles that differ only in their other characters share a file name: the file of
  // another set is never written over.
  for (const auto& other : state.boardSets)
    if (other->filePath == base + ".bds" && other->title != set.title) {
      ShowMessageBox("The set \"" + other->title + "\" is saved as " + base +
                         ".bds.\r\nChoose another title (\"Set\").",
                     kMessage, kButtonsOK);
      return;
    }
  if (state.ownBoardFolder.empty()) {
    ShowMessageBox("There is no board folder to save into.", kMessage, kButtonsOK);
    return;
  }
  // The check comes first: a set is saved once its boards are known to be clearable, or
  // when the player says so.
  if (!asked) {
    if (!s->ProvedAsItIs()) {
      // The save ends here for now and CollectProof takes it up again. A check already running is
      // left to finish, and the status is set after Check because Check writes its own.
      s->saveWhenProved = true;
      if (!s->proof) Check();
      SetStatus("Checking the boards before saving...");
      return;
    }
    if (!s->failures.empty()) {
      AskBeforeSaving();
      return;
    }
  }
  CVSavedSetFiles files;
  std::string error;
  if (!SaveEditorSet(state.ownBoardFolder, set, files, error)) {
    LogF("*** The editor could not save \"%s\": %s", set.title.c_str(), error.c_str());
    ShowMessageBox("The set could not be saved.\r\n\r\n" + error, kMessage, kButtonsOK);
    return;
  }
  // The game's list takes the saved set at once, in place of its earlier save.
  CVFileSystemBoardFiles boardFiles(Services().Files());
  // On failure this returns before the settings and savedSet are touched, so the set does not
  // become the new saved state although its files were written.
  if (!LoadOneBoardSet(boardFiles, base + ".bds", state.boardSets,
                       OwnFolderPolicy(state.ownBoardFolder))) {
    LogF("*** The saved set %s does not load", files.setFile.c_str());
    ShowMessageBox("The set was saved but does not load:\r\n" + files.setFile, kMessage,
                   kButtonsOK);
    return;
  }
  if (CVSettings* settings = t->wiring.settings) {
    settings->lastPack = kOtherPack;
    settings->lastBoardSet = set.title;
  }
  // The state later edits are compared with; it moves only after the set has been both written and
  // loaded.
  s->savedSet = s->editor->Set();
  s->everSaved = true;
  SetStatus("Saved into your board folder.");
}

// Plays the current board alone, in a session of its own, so the standard game's session keeps its
// players and options.
void CVEntityEditorScene::TestPlay() {
  CVEntityEditorSceneType* t = EditorType();
  CVEditorSession* s = Session();
  if (!t || !s || !s->editor || !t->wiring.state || painting_) return;
  CommitName();
  s->testSets.clear();
  s->testSets.push_back(EditorPlaySet(s->editor->Set(),
                                      {static_cast<size_t>(s->editor->CurrentBoard())},
                                      Services().Files(), nullptr));
  CVGameSession& test = s->testSession;
  test = CVGameSession{};
  test.options = t->wiring.state->session.options;
  // The test takes over the player's options except these: the set holds one board, so there is
  // nothing to shuffle and no repeat is wanted. It is the only set in testSets, hence index 0.
  test.options.randomBoards = false;
  test.options.repeatBoards = false;
  test.options.selectedBoardSet = 0;
  CVPlayerState player;
  player.name = t->wiring.settings && !t->wiring.settings->player1Name.empty()
                    ? t->wiring.settings->player1Name
                    : "Player1";
  test.players.push_back(std::move(player));
  s->testPlaying = true;
  t->wiring.Queue("CVStdGame", "stdgame", SceneType() ? SceneType()->transType : -1);
}

// Asks first when there are unsaved changes and returns; a Yes comes back through OnDialogClosed,
// which calls this again.
void CVEntityEditorScene::Leave() {
  CVEditorSession* s = Session();
  if (s && s->Unsaved()) {
    ShowMessageBox(kLeaveText, kLeaveBox, kButtonsYes | kButtonsNo);
    return;
  }
  CVEntityEditorSceneType* t = EditorType();
  if (!t) return;
  // Drops the game state's hold on the session, so `s` must not be used from here on.
  if (t->wiring.state) t->wiring.state->editor.reset();
  t->wiring.SaveSettings();
  t->wiring.Queue("CVStdGameMenu", "stdgamemenu", SceneType() ? SceneType()->transType : -1);
}

// Choices 0 and 1 start a new set; from 2 on they name a set to copy, shifted by two, so choice 5
// is sets[3]. A number past the end leaves the current session alone.
void CVEntityEditorScene::OpenChoice(int32_t choice) {
  CVEntityEditorSceneType* t = EditorType();
  CVEditorSession* s = Session();
  if (!t || !s || !t->wiring.state) return;
  // pendingChoice_ is both the choice to resume and the sign that the question was asked: it is
  // still set when OnDialogClosed calls again after a Yes, so the box does not come up twice.
  if (s->Unsaved() && pendingChoice_ < 0) {
    pendingChoice_ = choice;
    ShowMessageBox(kOpenText, kOpenUnsavedBox, kButtonsYes | kButtonsNo);
    return;
  }
  pendingChoice_ = -1;
  const CVBoardSetList& sets = t->wiring.state->boardSets;
  std::shared_ptr<CVEditorSession> fresh;
  if (choice <= 1) {
    fresh = NewEditorSession(choice == 0);
  } else if (static_cast<size_t>(choice - 2) < sets.size()) {
    CVBoardSet& source = *sets[static_cast<size_t>(choice - 2)];
    // Remembered so that the set is released only if it was cached here; one that was cached
    // before stays so for its other users.
    const bool wasCached = source.IsCached();
    source.Cache(t->wiring.media);  // for its description text
    // Copied between Cache and Release, while the description is loaded. A shipped title is then
    // cut to kTitle - 8 characters before the 7 of " (mine)" are added, which keeps it below
    // kTitle.
    CVEditorSet copy = EditorSetFromBoardSet(source, IsVersusSet(source.title));
    if (!wasCached) source.Release();
    // A copy of a shipped set needs a title of its own before it can be saved.
    if (BoardSetId(copy.title) != 0)
      copy.title = copy.title.substr(0, editor_limits::kTitle - 8) + " (mine)";
    fresh = std::make_shared<CVEditorSession>();
    fresh->editor = std::make_unique<CVBoardEditor>(std::move(copy));
    // The untouched copy counts as saved, so leaving it without an edit raises no question.
    fresh->savedSet = fresh->editor->Set();
  } else {
    return;
  }
  t->wiring.state->editor = fresh;
  // A stroke or a name edit under way belonged to the session just replaced and must not carry on
  // in the new one.
  painting_ = false;
  editingName_ = false;
  shownRevision_ = ~0ull;
  SetStatus("");
  Refresh();
}

bool CVEntityEditorScene::OnDialogClosed(ZGEntityDialogBox& box) {
  const int32_t result = box.GetResult();
  switch (box.GetDialogId()) {
    case kLeaveBox:
      if (result == kDialogYes) {
        // Declares the current state saved, without writing it, so that the Leave below does not
        // ask again.
        if (CVEditorSession* s = Session()) s->savedSet = s->editor->Set();
        Leave();
      }
      break;
    case kSaveUncheckedBox:
      if (result == kDialogYes) Save(true);
      break;
    case kOpenUnsavedBox:
      if (result == kDialogYes) OpenChoice(pendingChoice_);
      // Cleared after a No as well; left set, the next OpenChoice would discard unsaved changes
      // without asking.
      pendingChoice_ = -1;
      break;
    default:
      break;
  }
  Refresh();
  return true;
}
