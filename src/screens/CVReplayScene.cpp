/*
 * Steps a recorded game forward against the screen's clock and draws it with a status line and key
 * hints over it. The constructor reads the replay and starts a player; without one the scene has
 * nothing to step and draws a plain background. Think turns elapsed time into recorded frames and
 * then refreshes the texts, Draw paints the state reached, and KeyPress changes the pause flag and
 * speed that the next Think reads. Escape, Q and the closing of the refusal box all end in Leave,
 * which queues the next scene or quits the game.
 */
#include "screens/CVReplayScene.h"

#include <cstdio>

#include "base/Log.h"
#include "engine/ZGGame.h"
#include "gameplay/CVGameState.h"
#include "gfx/ZGScreen2D.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntityDialogBox.h"
#include "screens/CVStdGameScene.h"
#include "screens/PlayTextBands.h"
#include "screens/PlayTexts.h"

namespace {

// Entry i belongs to text i of kTextKeys, as ShowTexts uses one index for both. An entry left out
// at the end would silently become zero.
constexpr std::array<int32_t, CVEntityReplaySceneType::kTextCount> kJustify = {
    kJustifyLeft,  kJustifyCentre, kJustifyCentre, kJustifyCentre, kJustifyRight,
    kJustifyRight, kJustifyCentre, kJustifyLeft,   kJustifyLeft,   kJustifyLeft,
    kJustifyLeft,  kJustifyLeft,   kJustifyLeft,   kJustifyLeft,   kJustifyLeft,
    kJustifyLeft,  kJustifyLeft,   kJustifyLeft,   kJustifyLeft};

// Fractions of a second are cut off and minutes do not roll over into hours: 125900 ms gives
// "02:05" and 3725000 ms gives "62:05".
std::string Clock(double ms) {
  const long seconds = static_cast<long>(ms / 1000.0);
  char text[32];
  std::snprintf(text, sizeof text, "%02ld:%02ld", seconds / 60, seconds % 60);
  return text;
}

}  // namespace

CVEntityReplaySceneType::CVEntityReplaySceneType(ZGDefinitionBlock* block,
                                                 ZGEntityRegistry& registry)
    : ZGEntity2DSceneType(block, registry), wiring(CVStdGameWiring::FromSystems()) {
  for (size_t i = 0; i < kTextCount; ++i)
    texts[i] = AddNamedElement(CVEntityStdGameSceneType::kTextKeys[i], block);
  status = AddNamedElement("Status", block);
  keys = AddNamedElement("Keys", block);
}

ZGEntityBase* CVEntityReplaySceneType::CreateEntity() {
  return new CVEntityReplayScene(this);
}

CVEntityReplayScene::CVEntityReplayScene(ZGEntityBaseType* type) : ZGEntity2DScene(type) {
  if (CVEntityReplaySceneType* t = ReplayType()) t->wiring.FillGaps();
  const CVStdGameWiring& w = Wiring();
  // This early return shows no box. player_ stays null, so the scene idles until Escape or Q, and
  // Leave then quits the game because there is no state to name a return scene.
  if (!w.state) {
    check_ = {CVReplayProblem::kUnreadable, "There is no game to play the replay in."};
    return;
  }
  const std::string path = w.state->replayToWatch;
  check_ = path.empty() ? CVReplayCheck{CVReplayProblem::kUnreadable, "No replay was chosen."}
                        : ReadReplayFile(path, replay_);
  if (check_.ok()) {
    CVPlayDevices devices;
    devices.screen = w.screen;
    devices.sound = w.sound;
    devices.media = w.media;
    player_ = std::make_unique<CVReplayPlayer>(replay_, w.state->boardSets, devices);
    // A player that fails to start is dropped, so elsewhere a non-null player_ means one that has
    // started.
    if (!player_->Start(check_)) player_.reset();
  }
  if (!check_.ok()) {
    LogF("*** The replay %s cannot be played: %s", path.c_str(), check_.message.c_str());
    std::fprintf(stderr, "corvent: %s: %s\n", path.c_str(), check_.message.c_str());
    // OnDialogClosed knows the box by this id and leaves the scene when it closes.
    ShowMessageBox(check_.message, kRefusedBox, kButtonsOK);
  }
}

CVEntityReplayScene::~CVEntityReplayScene() = default;

CVEntityReplaySceneType* CVEntityReplayScene::ReplayType() const {
  return dynamic_cast<CVEntityReplaySceneType*>(GetType());
}

// Falls back to an empty wiring, so callers test its pointers and never the type. The fallback is
// static because a reference to it is returned.
const CVStdGameWiring& CVEntityReplayScene::Wiring() const {
  static const CVStdGameWiring none;
  CVEntityReplaySceneType* t = ReplayType();
  return t ? t->wiring : none;
}

const char* CVEntityReplayScene::KeysText() {
  return "P pause   2 x2   4 x4   1 normal   Esc quit";
}

// The end outranks a pause, and either one hides the speed. At x2, 65 s into a replay of 130 s,
// the line reads "REPLAY  x2  01:05 / 02:10".
std::string CVEntityReplayScene::StatusText() const {
  if (!player_) return "REPLAY";
  std::string text = "REPLAY  ";
  if (player_->IsFinished())
    text += "ENDED";
  else if (paused_)
    text += "PAUSED";
  else
    text += "x" + std::to_string(speed_);
  text += "  " + Clock(player_->MillisecondsPlayed()) + " / " + Clock(player_->TotalMilliseconds());
  return text;
}

void CVEntityReplayScene::Leave() {
  // Several keys and the refusal box lead here; the flag keeps a second call from queueing another
  // scene.
  if (left_) return;
  left_ = true;
  const CVStdGameWiring& w = Wiring();
  if (w.screen) w.screen->ShowSystemCursor(true);
  std::string className, typeName;
  if (w.state) {
    className = w.state->replayReturnClass;
    typeName = w.state->replayReturnType;
    // Cleared once the return scene has been copied out. A replay scene made later without a new
    // choice then reports that none was chosen instead of playing this one again.
    w.state->replayToWatch.clear();
  }
  if (typeName.empty()) {
    if (w.game) w.game->Quit();
    return;
  }
  w.Queue(className, typeName, SceneType() ? SceneType()->transType : -1);
}

void CVEntityReplayScene::ShowTexts() {
  CVEntityReplaySceneType* t = ReplayType();
  if (!t) return;
  const CVGameplay* g = player_ ? player_->Gameplay() : nullptr;
  for (size_t i = 0; i < CVEntityReplaySceneType::kTextCount; ++i) {
    ZGSceneEntry* entry = t->texts[i];
    // A missing element is skipped without shifting the others, since i also picks the
    // justification and the text.
    if (!entry || !entry->instance) continue;
    entry->instance->SetUInt(kPropJustify, static_cast<uint32_t>(kJustify[i]));
    entry->instance->SetString(kPropText, g ? PlayTextFor(*g, i) : std::string());
  }
  if (t->status && t->status->instance) {
    t->status->instance->SetUInt(kPropJustify, kJustifyLeft);
    t->status->instance->SetString(kPropText, StatusText());
  }
  if (t->keys && t->keys->instance) {
    t->keys->instance->SetUInt(kPropJustify, kJustifyRight);
    t->keys->instance->SetString(kPropText, KeysText());
  }
}

int CVEntityReplayScene::Think(float elapsed) {
  // An open dialog holds the replay still: no time is added to the budget, so nothing has to be
  // caught up when it closes.
  if (OpenDialogCount() != 0 || !player_) return ZGEntity2DScene::Think(elapsed);
  ZGScreen2D* screen = Wiring().screen;
  // The first pass finds -1 and just records the count, so a window made before the scene is not
  // taken for a remade one. A remake behind an open dialog is noticed by the first Think after the
  // dialog closes, because the return above leaves the old count in place.
  const bool remade = screen && seenRemakes_ >= 0 && screen->GetRemakeCount() != seenRemakes_;
  if (screen) seenRemakes_ = screen->GetRemakeCount();
  if (remade && player_->Gameplay()) {
    player_->Gameplay()->UnloadResources();
    screen->Repaint();
  }
  if (!paused_ && !player_->IsFinished()) {
    // The recorded frames keep pace with the screen's time, `speed` times as fast.
    budget_ += static_cast<double>(elapsed) * speed_;
    // Time left over carries to the next call. With recorded frames of 10 ms, 16 ms at x2 adds 32,
    // which pays for three steps and leaves 2. The cap grows with the speed, from 64 steps to 256
    // at x4, and also bounds a run of frames that take no time.
    for (int steps = 0; steps < kMaxStepsPerFrame * speed_; ++steps) {
      const float next = player_->NextFrameMilliseconds();
      if (next > budget_ && next > 0.0f) break;
      budget_ -= next;
      if (!player_->StepFrame()) break;
    }
    // A long stall never makes the replay rush afterwards.
    if (budget_ > 200.0) budget_ = 200.0;
  }
  // Comes after the stepping, so the texts and the clock match the frame that Draw will show.
  ShowTexts();
  return ZGEntity2DScene::Think(elapsed);
}

ZGRect CVEntityReplayScene::OverlayBand() const {
  CVEntityReplaySceneType* t = ReplayType();
  if (!t || !t->status) return {};
  // The band is 20 high and starts 3 above the status text: a status at y 10 gives 7 to 27.
  const int32_t top = t->status->y - 3;
  return {8, 632, top, top + 20};
}

void CVEntityReplayScene::DrawOverlay() const {
  ZGScreen2D* screen = Wiring().screen;
  const ZGRect band = OverlayBand();
  if (!screen || band.IsEmpty()) return;
  // A dark glass band across the top of the field, under the overlay's two lines.
  const ZGColor glass = ZGColor::FromRGBA(11, 16, 36, 190);
  const ZGColor rule = ZGColor::FromRGBA(185, 120, 30, 255);
  // Filled, not drawn as lines: a fill keeps to the dirty parts, and the band is repainted
  // only with the texts over it.
  screen->FillRect(band, glass);
  // Both rules lie inside the band, on its first and last rows, so OverlayBand covers everything
  // drawn here except the texts.
  screen->FillRect({band.left, band.right, band.top, band.top + 1}, rule);
  screen->FillRect({band.left, band.right, band.bottom - 1, band.bottom}, rule);
}

int CVEntityReplayScene::Draw() {
  ZGScreen2D* screen = Wiring().screen;
  if (player_ && player_->Gameplay()) {
    const CVGameplay& game = *player_->Gameplay();
    CVEntityReplaySceneType* t = ReplayType();
    const bool fieldClear = OpenDialogCount() == 0 && !IsToolTipShown() && !IsCursorShown();
    const std::vector<ZGRect> bands = t ? PlayTextBands(game, t->texts) : std::vector<ZGRect>{};
    // The overlay's band is repainted whole wherever the field changes under it.
    const ZGRect overlay[] = {OverlayBand()};
    // The changed parts have to be marked before anything is painted. After that the order is back
    // to front: field, play text bands, overlay band, and last the base class's own drawing.
    if (fieldRedraw_.Mark(game, screen, fieldClear, bands)) KeepDirtyPartsApart(overlay);
    game.Draw();
    if (screen && t) DrawPlayTextBands(*screen, game, t->texts);
    DrawOverlay();
  } else if (screen) {
    // Nothing to play: the night-blue of the menus behind the box that says why.
    screen->FillRect({0, 640, 0, 480}, ZGColor::FromRGBA(11, 16, 36, 255));
  }
  return ZGEntity2DScene::Draw();
}

int CVEntityReplayScene::KeyPress(int32_t key) {
  // The base class goes first, and a key it uses does not reach the replay. Choosing a speed while
  // paused does not resume; it takes effect on the time that passes afterwards.
  if (ZGEntity2DScene::KeyPress(key)) return 1;
  switch (key) {
    case kGuiKeyEscape:
    case 'q':
    case 'Q':
      Leave();
      return 1;
    case 'p':
    case 'P':
    case ' ':
      paused_ = !paused_;
      return 1;
    case '1':
      speed_ = 1;
      return 1;
    case '2':
      speed_ = 2;
      return 1;
    case '4':
      speed_ = 4;
      return 1;
    default:
      return 0;
  }
}

bool CVEntityReplayScene::OnDialogClosed(ZGEntityDialogBox& box) {
  // Closing any other box just lets Think go on with the replay.
  if (box.GetDialogId() == kRefusedBox) Leave();
  return true;
}
