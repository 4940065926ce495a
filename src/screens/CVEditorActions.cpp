// The editor's ways in and out: saving, the test game, opening another set, leaving.
#include "base/Log.h"
#include "editor/EditorFiles.h"
#include "files/ZGFileSystem.h"
#include "gameplay/BoardSetTitles.h"
#include "gameplay/CVBoardFiles.h"
#include "gameplay/CVCachePlayMedia.h"
#include "gameplay/CVGameState.h"
#include "gui/ZGEntityDialogBox.h"
#include "screens/CVEditorScene.h"
#include "settings/CVSettings.h"

namespace {

const char* const kLeaveText = "Leave the editor?\r\n\r\nYour changes to this set are not saved.";
const char* const kOpenText =
    "Open another set?\r\n\r\nYour changes to this set are not saved and will be lost.";

// The full path of a shipped image list, as the board-set loader finds it.
std::string FindList(ZGFileSystem* files, const char* name) {
  CVFileSystemBoardFiles boardFiles(files);
  std::vector<std::string> found;
  boardFiles.FindFiles(name, found);
  return PickLiteralMatch(found, name);
}

}  // namespace

void CVEntityEditorScene::Save(bool checked) {
  (void)checked;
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
  if (taken >= 0 && state.boardSets[static_cast<size_t>(taken)]->filePath != base + ".bds") {
    ShowMessageBox(
        "Another set is called \"" + set.title + "\".\r\nChoose another title (\"Set\").", kMessage,
        kButtonsOK);
    return;
  }
  if (state.ownBoardFolder.empty()) {
    ShowMessageBox("There is no board folder to save into.", kMessage, kButtonsOK);
    return;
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
  s->savedRevision = s->editor->Revision();
  s->everSaved = true;
  SetStatus("Saved into your board folder.");
}

void CVEntityEditorScene::TestPlay() {
  CVEntityEditorSceneType* t = EditorType();
  CVEditorSession* s = Session();
  if (!t || !s || !s->editor || !t->wiring.state || painting_) return;
  CommitName();
  const CVEditorSet& set = s->editor->Set();
  auto played = std::make_unique<CVBoardSet>();
  played->title = set.title.empty() ? "Test" : set.title;
  played->version = EditorFileVersion(set);
  played->geometry = GeometryForVersion(played->version);
  played->brickListPath =
      FindList(Services().Files(), set.wide ? kEditorBrickList16 : kEditorBrickList30);
  played->backgroundListPath = FindList(Services().Files(), kEditorBackgroundList);
  played->pack = kOtherPack;
  const CVBoardSetFile file = ToBoardSetFile(set, EditorFileBase(set.title));
  played->boards.push_back(file.boards[static_cast<size_t>(s->editor->CurrentBoard())]);
  s->testSets.clear();
  s->testSets.push_back(std::move(played));
  CVGameSession& test = s->testSession;
  test = CVGameSession{};
  test.options = t->wiring.state->session.options;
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

void CVEntityEditorScene::Leave() {
  CVEditorSession* s = Session();
  if (s && s->Unsaved()) {
    ShowMessageBox(kLeaveText, kLeaveBox, kButtonsYes | kButtonsNo);
    return;
  }
  CVEntityEditorSceneType* t = EditorType();
  if (!t) return;
  if (t->wiring.state) t->wiring.state->editor.reset();
  t->wiring.SaveSettings();
  t->wiring.Queue("CVStdGameMenu", "stdgamemenu", SceneType() ? SceneType()->transType : -1);
}

void CVEntityEditorScene::OpenChoice(int32_t choice) {
  CVEntityEditorSceneType* t = EditorType();
  CVEditorSession* s = Session();
  if (!t || !s || !t->wiring.state) return;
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
    const bool wasCached = source.IsCached();
    source.Cache(t->wiring.media);  // for its description text
    CVEditorSet copy = EditorSetFromBoardSet(source, IsVersusSet(source.title));
    if (!wasCached) source.Release();
    // A copy of a shipped set needs a title of its own before it can be saved.
    if (BoardSetId(copy.title) != 0)
      copy.title = copy.title.substr(0, editor_limits::kTitle - 8) + " (mine)";
    fresh = std::make_shared<CVEditorSession>();
    fresh->editor = std::make_unique<CVBoardEditor>(std::move(copy));
    fresh->savedRevision = fresh->editor->Revision();
  } else {
    return;
  }
  t->wiring.state->editor = fresh;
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
        if (CVEditorSession* s = Session()) s->savedRevision = s->editor->Revision();
        Leave();
      }
      break;
    case kOpenUnsavedBox:
      if (result == kDialogYes) OpenChoice(pendingChoice_);
      pendingChoice_ = -1;
      break;
    default:
      break;
  }
  Refresh();
  return true;
}
