/*
 * Runs the screen of a versus game, following the state in the room engine's current game record.
 * Think reads that state on each frame without an open dialog, counts down, starts and steps the
 * gameplay, and writes the playing and ending states back into the record. Draw paints the field
 * only while a started game is playing. Mouse clicks and steering orders go to the gameplay, while
 * the answers to boxes go mostly to the engine. The constructor registers the screen and its
 * gameplay with the engine, and the destructor must withdraw them.
 */
#include "screens/CVEntityNetGameScene.h"

#include <cstdio>

#include "base/Systems.h"
#include "gameplay/CVGameState.h"
#include "gameplay/CVGameplayNet.h"
#include "gameroom/LobbyProtocol.h"
#include "gameroom/ZGLobby.h"
#include "gameroom/ZGLobbyCallback.h"  // the systems record's engine, for the wiring
#include "gameroom/ZGRoomNetGame.h"
#include "gameroom/ZGTimedState.h"
#include "gfx/ZGScreen2D.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntityDialogBox.h"

namespace {

// The game record's states as this screen reads them.
constexpr int32_t kInitializing = 1;
constexpr int32_t kStarting = 2;
constexpr int32_t kPlaying = 3;
constexpr int32_t kEnding = 4;

constexpr int32_t kEscape = 27;
constexpr int32_t kF1 = 268;

}  // namespace

// The order must match the Text enum of the scene, because SetText and TextOf use an enum value as
// the index into the entries made from these names.
const char* const CVEntityNetGameSceneType::kTextNames[kTextCount] = {
    "Score",         "OpponentScore",    "DispText1",         "DispText2",
    "BoardName",     "PlayerName",       "OpponentName",      "BoardBonus",
    "BoardBallLeft", "BoardPerfectBall", "BoardPerfectBrick", "BoardTotal",
    "BoardContinue", "SetBonus",         "SetPerfectBall",    "SetPerfectBrick",
    "SetTotal",      "SetContinue"};

CVNetGameWiring CVNetGameWiring::FromSystems() {
  ZGSystems& systems = Systems();
  CVNetGameWiring w;
  w.engine = systems.lobbyCallback;
  w.state = systems.gameState;
  w.media = systems.playMedia;
  return w;
}

// Pointers already set are kept, so a caller can replace one part and take the rest from the
// systems record.
void CVNetGameWiring::FillGaps() {
  const CVNetGameWiring s = FromSystems();
  if (!engine) engine = s.engine;
  if (!state) state = s.state;
  if (!media) media = s.media;
}

CVEntityNetGameSceneType::CVEntityNetGameSceneType(ZGDefinitionBlock* block,
                                                   ZGEntityRegistry& registry)
    : ZGEntity2DSceneType(block, registry), wiring(CVNetGameWiring::FromSystems()) {
  for (int i = 0; i < kTextCount; ++i) texts[i] = AddNamedElement(kTextNames[i], block);
  // The backdrop shows while no board is drawn (countdown and ending).
  pointer = AddNamedElement("Backdrop", block);
}

ZGEntityBase* CVEntityNetGameSceneType::CreateEntity() {
  return new CVEntityNetGameScene(this);
}

CVEntityNetGameScene::CVEntityNetGameScene(ZGEntityBaseType* type, ZGRoomNetGame* engine)
    : ZGEntity2DScene(type) {
  // The play media are published after the definitions are read: look again now.
  CVNetGameWiring wiring;
  if (auto* t = dynamic_cast<CVEntityNetGameSceneType*>(type)) wiring = t->wiring;
  wiring.FillGaps();
  // An engine passed in wins over the wired one. Both may be null, which is why later uses check
  // engine_ first.
  engine_ = engine ? engine : wiring.engine;
  // Without a game state there is no gameplay; the screen still opens, and the code below tests
  // gameplay_ before using it.
  if (CVGameState* state = wiring.state) {
    CVPlayDevices devices;
    devices.screen = Services().Screen();
    devices.sound = Services().Sound();
    devices.media = wiring.media;
    devices.pointer = devices.screen;
    gameplay_ = std::make_unique<CVGameplayNet>(state->session, state->boardSets, state->random,
                                                devices, engine_ ? engine_->GameLink() : nullptr);
  }
  if (engine_) engine_->SetNetGame(this, gameplay_.get());
}

CVEntityNetGameScene::~CVEntityNetGameScene() {
  // The engine must let go of both pointers before the gameplay ends and the members are
  // destroyed, or it would be left pointing at dead objects.
  if (engine_) engine_->SetNetGame(nullptr, nullptr);
  if (gameplay_) gameplay_->EndGame();
}

CVEntityNetGameSceneType* CVEntityNetGameScene::NetType() const {
  return dynamic_cast<CVEntityNetGameSceneType*>(GetType());
}

int32_t CVEntityNetGameScene::GameState() const {
  ZGLobbyGame* game = engine_ ? engine_->CurrentGame() : nullptr;
  return game ? game->state : 0;
}

void CVEntityNetGameScene::SetText(Text which, const std::string& text, int32_t justify) {
  CVEntityNetGameSceneType* t = NetType();
  ZGSceneEntry* entry = t ? t->texts[which] : nullptr;
  if (!entry || !entry->instance) return;
  // The text is written only when it differs from what the element holds, as Think calls this
  // every frame with mostly unchanged strings. The justification is set each time.
  if (TextOf(which) != text) entry->instance->SetString(kPropText, text);
  entry->instance->SetUInt(kPropJustify, static_cast<uint32_t>(justify));
}

std::string CVEntityNetGameScene::TextOf(Text which) const {
  CVEntityNetGameSceneType* t = NetType();
  ZGSceneEntry* entry = t ? t->texts[which] : nullptr;
  if (!entry || !entry->instance) return {};
  std::string text;
  entry->instance->GetString(kPropGetText, text);
  return text;
}

void CVEntityNetGameScene::ClearTexts() {
  for (int i = 0; i < CVEntityNetGameSceneType::kTextCount; ++i)
    SetText(static_cast<Text>(i), std::string(), kJustifyLeft);
}

int CVEntityNetGameScene::Think(float elapsed) {
  // An open dialog holds back the countdown and the gameplay step on this side; only the base
  // scene goes on thinking.
  if (OpenDialogCount() > 0) {
    SetCursorVisible(true);
    if (steering_) steering_->Forget();  // presses meant for the dialog
    return ZGEntity2DScene::Think(elapsed);
  }
  SetCursorVisible(false);
  CVEntityNetGameSceneType* t = NetType();
  ZGLobbyGame* game = engine_ ? engine_->CurrentGame() : nullptr;
  // No game counts as ending here, whereas GameState() reports 0. It also means the starting and
  // playing branches can rely on a non-null engine and game.
  const int32_t state = game ? game->state : kEnding;
  if (t && t->pointer && t->pointer->instance) t->pointer->instance->SetVisible(state != kPlaying);
  if (state == kInitializing) {
    ClearTexts();
    SetText(kDispText1, "Initializing", kJustifyCentre);
    SetText(kDispText2, "Network Game", kJustifyCentre);
  } else if (state == kStarting) {
    ClearTexts();
    // A reference to the engine's own counter, in milliseconds, so the subtraction below carries
    // over to the next frame.
    float& countdown = engine_->StartCountdown();
    if (countdown > 0) {
      countdown -= elapsed;
      char seconds[16];
      // The cast drops the fraction: 2500 ms shows 2. Under 1000 ms it would show 0, so "Go!" is
      // shown instead.
      std::snprintf(seconds, sizeof seconds, "% d", static_cast<int>(countdown / 1000.0f));
      SetText(kDispText1, "Get Ready!", kJustifyCentre);
      SetText(kDispText2, countdown < 1000.0f ? std::string("Go!") : std::string(seconds),
              kJustifyCentre);
    }
    // Tested anew rather than as an else, so the frame that uses up the countdown also starts the
    // game.
    if (countdown <= 0) {
      if (gameplay_ && gameplay_->NewGame(true)) {
        started_ = true;
        game->state = kPlaying;
        steering_ = MakeSteeringFeed(Systems().game, Systems().settings);
        if (steering_) steering_->Start(*gameplay_);
      } else if (engine_->LocalPlayer()) {
        // Nothing to play with (the set is not installed here): the game is called off.
        game->state = kEnding;
        engine_->FinishGame(engine_->LocalPlayer()->id, game->id, lobbymsg::kEndCancelled);
      }
    }
  } else if (state == kPlaying && gameplay_) {
    ZGPoint mouse = Services().MousePosition();
    if (steering_) {
      // Keys or a gamepad steer: their pointer and launch are the input the engine sees.
      const CVSteeringOrders orders = steering_->Steer(*gameplay_, elapsed);
      // The steering pointer replaces the mouse position for this frame, and a launch order acts
      // as a click before the step runs.
      mouse = orders.pointer;
      if (orders.launch) gameplay_->Click();
    }
    gameplay_->SetMouse(mouse.x, mouse.y);
    // A result of -1 means the game is over and 0 means it goes on; with other results the texts
    // stay as they were.
    const int result = gameplay_->Step(elapsed);
    // The step reports to the room engine, which may already have ended the game.
    game = engine_->CurrentGame();
    if (result == -1 && game) {
      game->state = kEnding;
      if (engine_->LocalPlayer())
        engine_->FinishGame(engine_->LocalPlayer()->id, game->id, lobbymsg::kEndNormal);
    } else if (result == 0) {
      char opponent[16];
      std::snprintf(opponent, sizeof opponent, "%d",
                    static_cast<int>(gameplay_->OpponentDisplayedScore()));
      SetText(kScore, gameplay_->ScoreText(), kJustifyLeft);
      SetText(kOpponentScore, opponent, kJustifyRight);
      SetText(kBoardName, gameplay_->BoardText(), kJustifyCentre);
      SetText(kDispText1, gameplay_->MessageLine1(), kJustifyCentre);
      SetText(kDispText2, gameplay_->MessageLine2(), kJustifyCentre);
      SetText(kPlayerName, engine_->LocalPlayerName(), kJustifyLeft);
      SetText(kOpponentName, engine_->OpponentName(), kJustifyRight);
      const std::vector<std::string> bonus = gameplay_->BoardBonusLines();
      // At most five lines fit, filling kBoardBonus (7) to kBoardTotal (11). The next slot,
      // kBoardContinue, is set separately below.
      for (size_t i = 0; i < bonus.size() && i < 5; ++i)
        SetText(static_cast<Text>(kBoardBonus + static_cast<int>(i)), bonus[i], kJustifyLeft);
      SetText(kBoardContinue, gameplay_->ContinuePrompt(), kJustifyLeft);
    }
  } else {
    // Reached for the ending states, for no game at all, and for a playing state without gameplay.
    ClearTexts();
    SetText(kDispText1, "Ending", kJustifyCentre);
    SetText(kDispText2, "Game", kJustifyCentre);
  }
  return ZGEntity2DScene::Think(elapsed);
}

int CVEntityNetGameScene::Draw() {
  if (GameState() == kPlaying && gameplay_ && started_) {
    // The field counts as clear only when no dialog, tool tip or cursor lies over it.
    const bool fieldClear = OpenDialogCount() == 0 && !IsToolTipShown() && !IsCursorShown();
    if (fieldRedraw_.Mark(*gameplay_, Services().Screen(), fieldClear, {})) KeepDirtyPartsApart();
    // Drawn before the base scene, so that the texts and dialogs come out on top of the field.
    gameplay_->Draw();
  } else {
    // Off the field, the redraw record is dropped, so the next playing frame does not build on an
    // outdated picture.
    fieldRedraw_.Forget();
  }
  return ZGEntity2DScene::Draw();
}

int CVEntityNetGameScene::MouseUp(ZGPoint point, int32_t button) {
  if (ZGEntity2DScene::MouseUp(point, button)) return 1;
  // A click the controls did not take goes to the gameplay wherever it lands.
  if (gameplay_) gameplay_->Click();
  return 1;
}

int CVEntityNetGameScene::KeyPress(int32_t key) {
  if (ZGEntity2DScene::KeyPress(key)) return 1;
  if (key == kEscape) {
    // There is no pause: leaving a running game forfeits it.
    if (GameState() == kPlaying && OpenDialogCount() == 0)
      ShowMessageBox(
          "Are you sure you want to quit?\r\nQuitting now will forfeit the game and\r\ncount as "
          "a loss towards your ranking.",
          kBoxQuit, kButtonsYes | kButtonsNo);
    return 1;
  }
  if (key == kF1 && gameplay_) {
    gameplay_->UnloadResources();  // they come back in the new background mode
    // The whole screen is marked for redrawing, since the resources behind the present picture
    // were just unloaded.
    if (ZGScreen2D* screen = Services().Screen())
      screen->AddDirtyRect(ZGRect{0, screen->GetWidth(), 0, screen->GetHeight()}, false);
    return 1;
  }
  return 0;
}

bool CVEntityNetGameScene::OnDialogClosed(ZGEntityDialogBox& box) {
  if (!engine_) return true;
  ZGLobbyGame* game = engine_->CurrentGame();
  ZGLobbyPlayer* local = engine_->LocalPlayer();
  const ZGTimedState& activity = engine_->ActivityState();
  switch (box.GetDialogId()) {
    case kBoxQuit:
      // Only Yes forfeits; with another answer the game goes on. The record is set to ending
      // before the engine is told.
      if (box.GetResult() == kDialogYes && game && local) {
        game->state = kEnding;
        engine_->FinishGame(local->id, game->id, lobbymsg::kEndQuit);
      }
      break;
    case kBoxOpponentFinished:
      if (gameplay_) gameplay_->AcknowledgeBoardChange();
      break;
    case kBoxNoAcknowledgement:
      if (game) {
        game->state = kEnding;
        // The opponent's id is passed here, not the local player's, so the quit is reported for
        // the side that did not answer.
        engine_->FinishGame(engine_->OpponentId(), game->id, lobbymsg::kEndQuit);
      }
      break;
    case kBoxStartTimedOut: {
      // The game's id comes from the activity's values rather than from the current game. A
      // missing value gives 0, and a game the room cannot find is skipped, though the engine is
      // still told of the cancellation.
      const auto awaited = activity.ints.find(7);
      const int32_t startedId = awaited == activity.ints.end() ? 0 : awaited->second;
      ZGLobbyGame* started = engine_->Room() ? engine_->Room()->FindGame(startedId) : nullptr;
      if (started) started->state = kEnding;
      if (local) engine_->FinishGame(local->id, startedId, lobbymsg::kEndCancelled);
      break;
    }
    case kBoxOpponentLeft:
      engine_->ContinueAfterOpponentLeft();
      break;
    case kBoxServerTimedOut:
      engine_->LeaveGame();
      break;
    default:
      break;
  }
  return true;
}

void CVEntityNetGameScene::ShowGameBox(int32_t id, const std::string& text, bool yesNo,
                                       int32_t timeOutMs) {
  const uint32_t buttons = yesNo ? (kButtonsYes | kButtonsNo) : kButtonsOK;
  // Zero or a negative time means a box that waits for an answer without a limit.
  if (timeOutMs > 0) {
    ShowTimedMessageBox(text, timeOutMs, id, buttons);
  } else {
    ShowMessageBox(text, id, buttons);
  }
}

void CVEntityNetGameScene::CloseGameBox(int32_t id) {
  for (size_t i = 0; i < OpenDialogCount(); ++i) {
    ZGEntityDialogBox* box = OpenDialog(i);
    if (box && box->GetDialogId() == id) {
      // Returning right after the close keeps the loop from walking on through a dialog list that
      // the close may have changed. An id with no open box does nothing.
      box->Close(kDialogOK);
      return;
    }
  }
}
