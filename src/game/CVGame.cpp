#include "game/CVGame.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "base/Log.h"
#include "base/Systems.h"
#include "entity/ZGEntityRegistry.h"
#include "gameroom/ZGLobbyCallback.h"
#include "gfx/ZGResourceCache.h"
#include "gfx/ZGScreen2D.h"
#include "gui/ZGEntity2DGUIFont.h"
#include "gui/ZGEntity2DScene.h"
#include "screens/WorldScores.h"
#include "sound/ZGSoundManager.h"

CVGame::CVGame() {
  state_.random.Seed(static_cast<uint32_t>(std::time(nullptr)));
}

CVGame::~CVGame() {
  // The board sets give their pictures back through the media, so they go first.
  state_.boardSets.clear();
  // Takes back only the pointer this object installed; media set by another owner stays in place.
  if (Systems().playMedia == playMedia_.get()) Systems().playMedia = nullptr;
}

void CVGame::TracePoint::Hit(const char* text) {
  if (passes >= 5) return;
  ++passes;
  Trace("%s", text);
}

// Only one request is kept, so a second call before the switch replaces the first. A transition of
// -1 draws one of four directions at random; any other value is used as given.
void CVGame::QueueScene(const std::string& className, const std::string& typeName,
                        int32_t transition) {
  pendingClassName_ = className;
  pendingTypeName_ = typeName;
  sceneSwitchPending_ = true;
  transitionDirection_ = transition == -1 ? static_cast<int32_t>(state_.random.Int(4)) : transition;
}

bool CVGame::QueueSceneOfType(const std::string& typeName) {
  ZGEntityRegistry* registry = Systems().entityRegistry;
  const ZGEntityRef ref = registry ? registry->FindTypeNamed(typeName, kKindScene) : ZGEntityRef{};
  if (ref.IsEmpty()) {
    LogF("*** No scene of type %s.", typeName.c_str());
    return false;
  }
  QueueScene(ref.className, ref.typeName, 0);
  return true;
}

void CVGame::DoFrame(ZGGameEventQueue& queue) {
  tracePoints_[kTraceEnter].Hit("DoFrame - Enter Function");
  f1Pressed_ = false;

  // Events posted between frames come after what the window sent. Handlers may append
  // (directly or through PostEvent) while this runs; those events are consumed too.
  for (const ZGGameEvent& event : posted_) queue.push_back(event);
  posted_.clear();
  drainingQueue_ = &queue;
  while (!queue.empty()) {
    const ZGGameEvent event = queue.front();
    queue.pop_front();
    HandleEvent(event);
  }
  drainingQueue_ = nullptr;
  tracePoints_[kTraceMessageLoop].Hit("DoFrame - Completed Message Loop");

  RecoverFromWindowRemake();
  ClampMouseInFullScreen();

  if (ZGSoundManager* sound = Systems().soundManager) sound->Update(10.0f);
  tracePoints_[kTracePulsedAudio].Hit("DoFrame - Pulsed Audio");

  CheckMusic();
  tracePoints_[kTraceCheckedMusic].Hit("DoFrame - Checked Music");

  if (ZGLobbyCallback* lobby = Systems().lobbyCallback) lobby->Pulse(frameTime_);
  if (worldScores_) worldScores_->Pump(frameTime_);
  tracePoints_[kTracePulsedNetwork].Hit("DoFrame - Pulsed Network");

  SwitchScene();
  tracePoints_[kTraceSwitchScene].Hit("DoFrame - Switch Scene");

  StepF1();

  if (scene_ && !DrawTransition(frameTime_)) {
    scene_->Think(frameTime_);
    tracePoints_[kTraceSceneThink].Hit("DoFrame - SceneThink");
    ZGScreen2D* screen = Systems().screen;
    if (showFrameRate_ && screen) screen->AddDirtyRect(kFrameRateRect, true);
    scene_->Draw();
    tracePoints_[kTraceSceneDraw].Hit("DoFrame - SceneDraw");
    if (showFrameRate_) DrawFrameRate();
    if (repaintCheck_) CheckRepaint();
  }
  ++frameCount_;

  if (ZGScreen2D* screen = Systems().screen) screen->BufferUpdate();
  tracePoints_[kTraceBufferUpdate].Hit("DoFrame - BufferUpdate\r\nDoFrame - Exit Function");
}

void CVGame::HandleEvent(const ZGGameEvent& event) {
  ZGScreen2D* screen = Systems().screen;
  // Held keys and the pad; a press during a page turn is swallowed, like a click.
  input_.Apply(event, !transitionActive_);
  switch (event.type) {
    case kEventFrameTick:
      frameTime_ = static_cast<float>(event.value * 0.1);
      break;
    case kEventMouseMove:
      mouse_ = {MouseXOf(event.value), MouseYOf(event.value)};
      break;
    case kEventLeftDown:
      leftButtonHeld_ = true;
      if (!transitionActive_ && scene_) scene_->MouseDown(mouse_, kMouseButtonLeft);
      break;
    case kEventLeftUp:
      leftButtonHeld_ = false;
      if (!transitionActive_ && scene_) scene_->MouseUp(mouse_, kMouseButtonLeft);
      break;
    case kEventRightDown:
    case kEventRightUp:
      if (!transitionActive_ && scene_ && scene_->WantsRightButton()) {
        if (event.type == kEventRightDown)
          scene_->MouseDown(mouse_, kMouseButtonRight);
        else
          scene_->MouseUp(mouse_, kMouseButtonRight);
      }
      break;
    case kEventKey:
      HandleFunctionKey(static_cast<int32_t>(event.value));
      if (scene_) scene_->KeyPress(static_cast<int32_t>(event.value));
      break;
    case kEventDeactivated:
      if (!inactive_ && !(screen && screen->IsFullScreenSwitchInProgress())) {
        inactive_ = true;
        ApplyPointerHold();
        if (screen) {
          screen->ShowSystemCursor(true);
          if (screen->IsFullScreen()) screen->Minimize(true);
        }
      }
      break;
    case kEventActivated:
      // A deactivation ignored during a full-screen switch left the flag clear; the switch
      // still ends here, or every later deactivation would be ignored too.
      if (screen) screen->EndFullScreenSwitch();
      if (inactive_) {
        inactive_ = false;
        ApplyPointerHold();
        if (screen) {
          screen->ShowSystemCursor(false);
          if (screen->IsFullScreen()) screen->Minimize(false);
          screen->ClearDirtyRects();
          screen->AddDirtyRect({0, 640, 0, 480}, true);
        }
      }
      break;
    case kEventMouseWheel:
      if (scene_) scene_->MouseWheel(static_cast<int16_t>(event.value & 0xFFFF));
      break;
    default:  // right and middle buttons are not used
      break;
  }
}

void CVGame::ClampMouseInFullScreen() {
  ZGScreen2D* screen = Systems().screen;
  if (!screen || !screen->IsFullScreen()) return;
  const ZGPoint clamped{std::clamp(mouse_.x, 0, screen->GetWidth()),
                        std::clamp(mouse_.y, 0, screen->GetHeight())};
  // The system cursor is moved only when clamping changed the position, not in every frame.
  if (clamped == mouse_) return;
  mouse_ = clamped;
  screen->SetCursorPos(mouse_);
}

bool CVGame::TakeSnapshot(ZGFrameSnapshot& snapshot) {
  ZGScreen2D* screen = Systems().screen;
  ZGLockInfo info;
  if (!screen || !screen->Lock(info)) return false;
  snapshot.bytesPerPixel = info.bytesPerPixel;
  snapshot.width = info.width;
  snapshot.height = info.height;
  snapshot.pitch = info.pitch;
  // Copies whole rows with their padding, so the stored pitch still finds each row. 480 rows at a
  // pitch of 1280 make 614400 elements. The copy must be finished before Unlock.
  snapshot.pixels.assign(info.pixels, info.pixels + static_cast<size_t>(info.height) * info.pitch);
  screen->Unlock();
  return true;
}

// Pictures and flag go together, because DrawTransition relies on both pictures while the flag is
// set.
void CVGame::FreeSnapshots() {
  oldFrame_ = {};
  newFrame_ = {};
  transitionActive_ = false;
}

void CVGame::SwitchScene() {
  if (!sceneSwitchPending_) return;
  sceneSwitchPending_ = false;
  if (transitionActive_) FreeSnapshots();

  ZGScreen2D* screen = Systems().screen;
  const bool haveOld = TakeSnapshot(oldFrame_);
  if (screen) screen->Repaint();

  // Empty names ask for the page to turn on the current scene (a new life or turn): the
  // normal path, so neither a scene is looked for nor a line logged.
  const bool pageTurn = pendingClassName_.empty() && pendingTypeName_.empty();
  ZGEntityRegistry* registry = Systems().entityRegistry;
  std::unique_ptr<ZGEntityBase> entity =
      registry && !pageTurn
          ? registry->CreateEntity(pendingClassName_, pendingTypeName_, kKindUnknown)
          : nullptr;
  // The registry was asked for any kind; only a scene can become current.
  auto* scene = dynamic_cast<ZGEntity2DScene*>(entity.get());
  if (scene) {
    entity.release();
    ZGEntityBaseType* newType = scene->GetType();
    ZGEntityBaseType* oldType = scene_ ? scene_->GetType() : nullptr;
    if (newType) newType->Load(false);
    // The new scene shares the old scene's type when a screen is re-entered: unloading it
    // would destroy the elements the new scene is about to show.
    if (oldType && oldType != newType) oldType->Unload();
    scene_.reset(scene);
    // A new screen starts with the pointer free; a scene that steers with it asks again.
    SetPointerHeld(false);
  } else if (!pageTurn) {
    LogF(
        "*** Cannot show the scene %s of class %s: no such scene type; staying on the current "
        "scene.",
        pendingTypeName_.c_str(), pendingClassName_.c_str());
  }

  if (scene_) {
    scene_->Think(0.0f);
    scene_->Draw();
  }

  const bool haveNew = TakeSnapshot(newFrame_);
  if (!haveOld || !haveNew) {
    FreeSnapshots();
    return;
  }
  transitionActive_ = true;
  curlBand_ = kPageCurlBand;
  transitionDuration_ = kTransitionMs;
  transitionElapsed_ = 0.0f;
  framesToHold_ = kTransitionHoldFrames;
}

bool CVGame::DrawTransition(float frameTime) {
  if (!transitionActive_) return false;
  ZGScreen2D* screen = Systems().screen;
  if (!screen) {
    FreeSnapshots();
    return false;
  }
  screen->Repaint();
  if (framesToHold_ != 0) {
    --framesToHold_;
  } else {
    transitionElapsed_ += frameTime;
  }
  // With 16 ms frames the time stands at 992 after 62 steps, and the 63rd reaches 1008 and ends
  // the curl. Progress handed to DrawPageCurl therefore stays below 1.
  if (!(transitionElapsed_ < transitionDuration_)) {
    FreeSnapshots();
    return false;
  }
  ZGLockInfo info;
  if (!screen->Lock(info)) return false;
  // Pictures of another size or depth are not drawn, but the transition still runs out its time.
  if (info.bytesPerPixel == 2 && info.width == oldFrame_.width && info.height == oldFrame_.height &&
      info.width == newFrame_.width && info.height == newFrame_.height) {
    const ZGFrameTarget target{info.pixels, info.width, info.height, info.pitch};
    DrawPageCurl(target, oldFrame_, newFrame_, transitionDirection_,
                 transitionElapsed_ / transitionDuration_, curlBand_);
  }
  screen->Unlock();
  return true;
}

void CVGame::DrawFrameRate() {
  ZGEntity2DGUIFont* font = scene_ ? scene_->GetDefaultFont() : nullptr;
  if (!font || frameTime_ <= 0.0f) return;
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", 1000.0 / frameTime_);
  font->DrawText(text, kFrameRatePosition.x, kFrameRatePosition.y, kJustifyLeft, 255);
}

void CVGame::RecoverFromWindowRemake() {
  ZGScreen2D* screen = Systems().screen;
  if (!screen || screen->GetRemakeCount() == seenRemakes_) return;
  seenRemakes_ = screen->GetRemakeCount();
  // Loaded in place, the pictures draw at the first try: a failed draw would reload its
  // type and mark its area again, and an area marked with clearing goes black over what
  // was already drawn there.
  if (ZGResourceCache* cache = Systems().resourceCache) cache->ReloadLostImages();
  screen->Repaint();
}
