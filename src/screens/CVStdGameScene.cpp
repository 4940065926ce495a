/*
 * Plays one standard game, or a test game from the editor, as a scene around a CVGameplay. The
 * constructor seeds the random numbers, starts or resumes the play and deletes the saved game once
 * that worked. Each Think then passes on the input, records it, steps the play once and acts on
 * the result, while Draw paints the field below the GUI. A game ends through GameOver, through the
 * quit dialog, which saves it for later, or through BackToEditor. over_ tells the destructor
 * whether the pending score is still needed by the next scene.
 */
#include "screens/CVStdGameScene.h"

#include "base/Log.h"
#include "engine/ZGGame.h"
#include "gameplay/CVGameState.h"
#include "gameplay/CVGameplay.h"
#include "gameplay/CVSavedGame.h"
#include "gameplay/CVStdHighScore.h"
#include "gfx/ZGScreen2D.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntityDialogBox.h"
#include "screens/CVEditorSession.h"
#include "screens/PlayTextBands.h"
#include "screens/PlayTexts.h"

namespace {

const char* const kQuitText =
    "Are you sure you want to quit?\r\n\r\nIf you choose 'Yes' your game will be\r\nsaved so "
    "that you may resume it later.";
// Used once the whole set is finished, when QuitWithSave writes no file.
const char* const kQuitFinishedText =
    "Are you sure you want to quit?\r\n\r\nYour game cannot be saved at this point.\r\nIf you "
    "choose 'Yes' you will not be able to resume this game.";
// Shown after a failed write. Yes leaves without a second attempt; any other answer returns to the
// game.
const char* const kSaveFailedText =
    "Your game could not be saved.\r\n\r\nIf you choose 'Yes' you will leave this game\r\nand "
    "will not be able to resume it.\r\nQuit anyway?";

// How each text is justified, in the order of the type's keys.
constexpr std::array<int32_t, CVEntityStdGameSceneType::kTextCount> kJustify = {
    kJustifyLeft,  kJustifyCentre, kJustifyCentre, kJustifyCentre, kJustifyRight,
    kJustifyRight, kJustifyCentre, kJustifyLeft,   kJustifyLeft,   kJustifyLeft,
    kJustifyLeft,  kJustifyLeft,   kJustifyLeft,   kJustifyLeft,   kJustifyLeft,
    kJustifyLeft,  kJustifyLeft,   kJustifyLeft,   kJustifyLeft};

}  // namespace

// The position of a key is its text number everywhere: in the type's texts, in kJustify and in
// PlayTextFor. Index 4, NumPaddles, is right-justified because kJustify[4] says so. Inserting a
// key means changing all of them together.
const std::array<const char*, CVEntityStdGameSceneType::kTextCount>
    CVEntityStdGameSceneType::kTextKeys = {
        "Score",           "DispText1",        "DispText2",         "BoardName",
        "NumPaddles",      "PlayerName",       "TimeLimit",         "BoardBonus",
        "BoardBallLeft",   "BoardPerfectBall", "BoardPerfectBrick", "BoardTotal",
        "BoardContinue",   "SetBonus",         "SetPaddle",         "SetPerfectBall",
        "SetPerfectBrick", "SetTotal",         "SetContinue"};

CVEntityStdGameSceneType::CVEntityStdGameSceneType(ZGDefinitionBlock* block,
                                                   ZGEntityRegistry& registry)
    : ZGEntity2DSceneType(block, registry), wiring(CVStdGameWiring::FromSystems()) {
  for (size_t i = 0; i < kTextCount; ++i) texts[i] = AddNamedElement(kTextKeys[i], block);
}

ZGEntityBase* CVEntityStdGameSceneType::CreateEntity() {
  return new CVEntityStdGameScene(this);
}

// Builds the play in a fixed order: devices, seed, recording, start. If no play can be started,
// the scene still exists with started_ false, and the first Think without a dialog leaves it.
CVEntityStdGameScene::CVEntityStdGameScene(ZGEntityBaseType* type) : ZGEntity2DScene(type) {
  if (CVEntityStdGameSceneType* t = GameType()) t->wiring.FillGaps();
  const CVStdGameWiring& w = Wiring();
  if (!w.state) return;
  CVPlayDevices devices;
  devices.screen = w.screen;
  devices.sound = w.sound;
  devices.media = w.media;
  devices.pointer = w.screen;
  devices.highScores = &w.state->highScores;
  // A test play uses the editor's own session and sets. It makes no recording, gets no high scores
  // and returns before the saved game is touched, so the player's real game is unaffected.
  if (CVEditorSession* editor = w.state->editor.get(); editor && editor->testPlaying) {
    testPlay_ = true;
    devices.highScores = nullptr;
    playRandom_.Seed(w.state->random.Next());
    gameplay_ =
        std::make_unique<CVGameplay>(editor->testSession, editor->testSets, playRandom_, devices);
    started_ = gameplay_->NewGame(false);
    // A step of zero time lets the play update once before the first frame without moving the
    // clock.
    if (started_) gameplay_->Step(0.0f);
    return;
  }
  CVGameSession& session = w.state->session;
  // --- Replay: seed the play and start recording ---
  recording_ = std::make_unique<CVStdGameRecording>(w);
  // The same seed goes to the play and to the recording, and it must be set before NewGame or
  // ResumeGame can draw a number; otherwise the recorded seed would not match the play.
  const uint32_t seed = recording_->DrawSeed();
  playRandom_.Seed(seed);
  recording_->Begin(session.resumeRequested, seed, devices.pointer != nullptr);
  // --- end replay ---
  gameplay_ =
      std::make_unique<CVGameplay>(w.state->session, w.state->boardSets, playRandom_, devices);
  started_ = session.resumeRequested ? gameplay_->ResumeGame() : gameplay_->NewGame(false);
  // Cleared only after both the recording and the start have read it, so the next game does not
  // resume by mistake.
  session.resumeRequested = false;
  if (started_) {
    recording_->Started();
    // Recorded before the step it belongs to, in the same order as in Think.
    recording_->Frame(*gameplay_, 0.0f);
    // A saved game can be resumed once: it goes as soon as the game it held (or a new one
    // in its place) is really under way, never before.
    DeleteSavedGame(w.SavedGamePath());
    gameplay_->Step(0.0f);
    // May yield nothing, in which case Think uses the mouse position unchanged.
    steering_ = MakeSteeringFeed(w.game, w.settings);
    if (steering_) steering_->Start(*gameplay_);
  } else {
    LogF("*** The game could not start (board set %d, %zu players)",
         session.options.selectedBoardSet, session.players.size());
  }
}

// The recording is closed while the play still exists and before EndGame changes it. over_ is true
// after GameOver, and the pending score then stays for the scene that enters it.
CVEntityStdGameScene::~CVEntityStdGameScene() {
  HoldPointer(false);
  if (recording_ && gameplay_ && started_) recording_->Abandon(*gameplay_);
  if (gameplay_) gameplay_->EndGame();
  // A game left before its end takes its pending score along: it is made again from the
  // saved game when that game is resumed, and never entered into another table.
  if (!over_ && Wiring().state) Wiring().state->highScores.shared.pendingScore.reset();
}

CVEntityStdGameSceneType* CVEntityStdGameScene::GameType() const {
  return dynamic_cast<CVEntityStdGameSceneType*>(GetType());
}

const CVStdGameWiring& CVEntityStdGameScene::Wiring() const {
  static const CVStdGameWiring none;
  CVEntityStdGameSceneType* t = GameType();
  return t ? t->wiring : none;
}

// Does nothing without a game object, so callers need no check of their own.
void CVEntityStdGameScene::HoldPointer(bool hold) {
  if (ZGGame* game = Wiring().game) game->SetPointerHeld(hold);
}

std::string CVEntityStdGameScene::TextFor(size_t index) const {
  return gameplay_ ? PlayTextFor(*gameplay_, index) : std::string();
}

// Writes every text anew on each ordinary frame; elements missing from the definition are skipped.
void CVEntityStdGameScene::ShowTexts() {
  CVEntityStdGameSceneType* t = GameType();
  if (!t) return;
  for (size_t i = 0; i < CVEntityStdGameSceneType::kTextCount; ++i) {
    ZGSceneEntry* entry = t->texts[i];
    if (!entry || !entry->instance) continue;
    entry->instance->SetUInt(kPropJustify, static_cast<uint32_t>(kJustify[i]));
    entry->instance->SetString(kPropText, TextFor(i));
  }
}

// Carries out a pause request once pauseTimer_ has passed kPauseGuardMs. A request made too early
// is kept, not dropped, and several made meanwhile count as one. The timer restarts when the play
// pauses, so lifting the pause has to wait, while pausing again soon after does not.
void CVEntityStdGameScene::HandlePause(float elapsed) {
  pauseTimer_ += elapsed;
  if (!pauseRequest_ || !(pauseTimer_ > kPauseGuardMs)) return;
  gameplay_->SetPaused(!gameplay_->IsPaused());
  if (gameplay_->IsPaused()) pauseTimer_ = 0.0f;
  pauseRequest_ = false;
}

// One frame of the game. The early returns are ordered: an open dialog freezes the play, a play
// that never started leaves the scene, and a finished one is not stepped again while the next
// scene is awaited.
int CVEntityStdGameScene::Think(float elapsed) {
  const CVStdGameWiring& w = Wiring();
  ZGScreen2D* screen = w.screen;
  // A negative seenRemakes_ means there is no earlier count to compare with. With 3 seen before, a
  // count of 4 is a remake; the new count is stored at once, so each remake is handled once.
  const bool remade = screen && seenRemakes_ >= 0 && screen->GetRemakeCount() != seenRemakes_;
  if (screen) seenRemakes_ = screen->GetRemakeCount();
  if (remade && gameplay_) {
    // The window is being made anew and its pictures are gone; they load again at the next
    // update.
    gameplay_->UnloadResources();
    screen->Repaint();
  }
  // No step is made here, so game time stands still, and the pointer is let go so that the player
  // can reach the buttons.
  if (OpenDialogCount() != 0) {
    if (screen) screen->ShowSystemCursor(true);
    HoldPointer(false);
    if (steering_) steering_->Forget();  // presses meant for the dialog
    return ZGEntity2DScene::Think(elapsed);
  }
  const int32_t transition = SceneType() ? SceneType()->transType : -1;
  if (!started_ || !gameplay_) {
    HoldPointer(false);
    if (testPlay_) {
      BackToEditor();
      return 1;
    }
    w.Queue("CVStdGameMenu", "stdgamemenu", transition);
    return 1;
  }
  if (over_) return ZGEntity2DScene::Think(elapsed);
  if (screen) screen->ShowSystemCursor(false);
  const bool inactive = w.game && w.game->IsInactive();
  // Set on every inactive frame, so a pause request cannot keep the play running in the
  // background. Nothing here lifts the pause when the window becomes active again; that takes a
  // new request.
  if (inactive) gameplay_->SetPaused(true);
  ZGPoint mouse = Services().MousePosition();
  if (steering_) {
    // Keys or a gamepad steer: their pointer and launch are the input the engine sees.
    const CVSteeringOrders orders = steering_->Steer(*gameplay_, elapsed);
    mouse = orders.pointer;
    if (orders.launch) gameplay_->Click();
    if (orders.pause) pauseRequest_ = true;
  }
  // The pointer and any launch must reach the play before the frame is recorded, and the recording
  // comes before the step. Moving one of these calls would make the recording differ from what was
  // played.
  gameplay_->SetMouse(mouse.x, mouse.y);
  if (recording_) recording_->Frame(*gameplay_, elapsed);  // the input the step sees
  const int result = gameplay_->Step(elapsed);
  // A result of -1 ends the game, 1 marks a new life or turn, and anything else is an ordinary
  // frame. The recording is finished first, before GameOver queues the next scene.
  if (result == -1) {
    if (recording_) recording_->GameOver(*gameplay_);
    GameOver();
    return 1;
  }
  if (result == 1) {
    HoldPointer(!inactive && !gameplay_->IsPaused());
    // No scene has empty names: the frame loop keeps this scene and turns the page from the
    // last frame to the next, so every life and turn begins with the page effect.
    if (w.game) w.game->QueueScene("", "", -1);
    return 1;
  }
  ShowTexts();
  HandlePause(elapsed);
  // The window holds the pointer only while the paddle follows it.
  HoldPointer(!inactive && !gameplay_->IsPaused());
  return ZGEntity2DScene::Think(elapsed);
}

// Setting over_ stops further steps while the editor scene is awaited. No score or saved game is
// involved on this path.
void CVEntityStdGameScene::BackToEditor() {
  over_ = true;
  HoldPointer(false);
  const CVStdGameWiring& w = Wiring();
  if (ZGScreen2D* screen = w.screen) screen->ShowSystemCursor(true);
  w.Queue("CVEditor", "editor", SceneType() ? SceneType()->transType : -1);
}

// Chooses the next scene: the set's text page if it has a description, else the high scores, each
// only if its scene type exists. The pending score is left in the shared state for them. Failing
// both, the result is recorded here and the menu follows.
void CVEntityStdGameScene::GameOver() {
  if (testPlay_) {
    BackToEditor();
    return;
  }
  over_ = true;
  HoldPointer(false);
  const CVStdGameWiring& w = Wiring();
  if (ZGScreen2D* screen = w.screen) screen->ShowSystemCursor(true);
  const int32_t transition = SceneType() ? SceneType()->transType : -1;
  if (w.state) {
    ZGHighScoreShared& shared = w.state->highScores.shared;
    shared.congratulation1 = gameplay_->CongratulationLine();
  }
  const CVBoardSet* set = gameplay_->BoardSet();
  const bool hasText = set && !set->descriptionText.empty();
  if (hasText && w.HasSceneType("CVTextPage", "textpage")) {
    w.Queue("CVTextPage", "textpage", transition);
    return;
  }
  if (w.HasSceneType("CVHighScore", "highscores")) {
    w.Queue("CVHighScore", "highscores", transition);
    return;
  }
  LogF("*** No high-score screen: the result is recorded without one");
  RecordScoresHere();
  LeaveToMenu();
}

void CVEntityStdGameScene::RecordScoresHere() {
  const CVStdGameWiring& w = Wiring();
  if (!w.state) return;
  ZGHighScores& scores = w.state->highScores;
  // The cast gives null both when no score is pending and when it is of another kind; neither is
  // recorded.
  auto* pending = dynamic_cast<CVStdHighScore*>(scores.shared.pendingScore.get());
  if (!pending) return;
  const std::string folder = w.ScoreFolder();
  scores.table.Insert(*pending, true);
  // The score is already in the table, which is written twice: to the file of its set, which the
  // menu's high-score button loads, and to Scores.cv2. A failed write is logged and does not stop
  // the other.
  if (!scores.table.Save(folder + ScoreFileBaseName(pending->boardSetTitle)))
    LogF("*** The scores of \"%s\" could not be written", pending->boardSetTitle.c_str());
  if (!scores.table.Save(folder + "Scores.cv2")) LogF("*** Scores.cv2 could not be written");
  scores.shared.pendingScore.reset();
}

int CVEntityStdGameScene::Draw() {
  if (gameplay_ && started_) {
    // The field counts as clear only when no dialog, tooltip or cursor is drawn over it.
    const bool fieldClear = OpenDialogCount() == 0 && !IsToolTipShown() && !IsCursorShown();
    const std::vector<ZGRect> bands =
        GameType() ? PlayTextBands(*gameplay_, GameType()->texts) : std::vector<ZGRect>{};
    if (fieldRedraw_.Mark(*gameplay_, Wiring().screen, fieldClear, bands)) KeepDirtyPartsApart();
    // The order sets what covers what: the field first, then the text bands, then the GUI elements
    // drawn by the base class.
    gameplay_->Draw();
    if (ZGScreen2D* screen = Wiring().screen)
      if (CVEntityStdGameSceneType* t = GameType())
        DrawPlayTextBands(*screen, *gameplay_, t->texts);
  }
  return ZGEntity2DScene::Draw();
}

int CVEntityStdGameScene::MouseUp(ZGPoint point, int32_t button) {
  if (ZGEntity2DScene::MouseUp(point, button)) return 1;
  if (gameplay_) gameplay_->Click();
  return ZGEntity2DScene::MouseUp(point, kMouseButtonLeft);
}

int CVEntityStdGameScene::KeyPress(int32_t key) {
  if (ZGEntity2DScene::KeyPress(key)) return 1;
  if (!gameplay_ || !started_ || over_) return 0;
  CVGameplay& g = *gameplay_;
  if (key == kGuiKeyEscape && testPlay_) {
    BackToEditor();
    return 1;
  }
  if (key == kGuiKeyEscape) {
    // Escape is used up but opens nothing while a life, turn or board is changing, or within the
    // guard time.
    if (g.IsDying() || g.IsTurnChangePending() || g.IsBoardFinished() ||
        !(pauseTimer_ > kPauseGuardMs))
      return 1;
    // The timer stands still while the dialog is open. After a No, another Escape or a pending
    // pause must wait for the full guard time again.
    pauseTimer_ = 0.0f;
    HoldPointer(false);
    ShowMessageBox(g.IsSetFinished() ? kQuitFinishedText : kQuitText, kQuitBox,
                   kButtonsYes | kButtonsNo);
    return 1;
  }
  if (key == 'P' || key == 'p') {
    // Only notes the wish; HandlePause switches the pause after the next step.
    pauseRequest_ = true;
    return 1;
  }
  if (key == 274) {  // F7 also switches full screen: the game stops at once
    g.SetPaused(true);
    return 1;
  }
  return 0;
}

// Brings the session up to date and writes it to the saved-game file. False means only that the
// write failed; a finished set is not written and still gives true, so the caller can leave.
bool CVEntityStdGameScene::QuitWithSave() {
  const CVStdGameWiring& w = Wiring();
  CVGameplay& g = *gameplay_;
  if (recording_) recording_->Quit(g);  // the replay ends with the last step played
  const bool setFinished = g.IsSetFinished();
  if (g.IsBoardFinished()) g.LeaveBonusPhase();
  g.SaveCurrentPlayer();
  if (w.state) {
    CVGameSession& session = w.state->session;
    session.currentPlayer = g.CurrentPlayerIndex();
    // A random order is stored so that the resumed game meets the same boards; otherwise an order
    // left from an earlier game is removed.
    if (session.options.randomBoards)
      session.rememberedBoardOrder = g.BoardOrder();
    else
      session.rememberedBoardOrder.reset();
    if (!setFinished && !WriteSavedGame(session, w.state->boardSets, w.SavedGamePath())) {
      LogF("*** The game could not be saved to %s", w.SavedGamePath().c_str());
      return false;
    }
    // Comes after the successful write, so a recording is never kept for a saved game that does
    // not exist.
    if (!setFinished && recording_) recording_->KeepWithSavedGame();
  }
  return true;
}

// Does not set over_: after a quit it is still false, and the destructor then drops the pending
// score.
void CVEntityStdGameScene::LeaveToMenu() {
  const CVStdGameWiring& w = Wiring();
  HoldPointer(false);
  w.SaveSettings();
  w.Queue("CVStdGameMenu", "stdgamemenu", SceneType() ? SceneType()->transType : -1);
}

// Any answer but Yes just closes the box, and the play goes on with the next Think.
bool CVEntityStdGameScene::OnDialogClosed(ZGEntityDialogBox& box) {
  if (!gameplay_) return true;
  if (box.GetDialogId() == kQuitBox && box.GetResult() == kDialogYes) {
    if (QuitWithSave()) {
      LeaveToMenu();
    } else {
      // Never lose the game without a word: the player decides.
      ShowMessageBox(kSaveFailedText, kSaveFailedBox, kButtonsYes | kButtonsNo);
    }
  } else if (box.GetDialogId() == kSaveFailedBox && box.GetResult() == kDialogYes) {
    LeaveToMenu();
  }
  return true;
}
