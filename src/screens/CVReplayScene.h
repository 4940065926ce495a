#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "gameplay/ReplayFormat.h"
#include "gameplay/ReplayPlayer.h"
#include "gui/ZGEntity2DScene.h"
#include "screens/PlayFieldRedraw.h"
#include "screens/PlayTextBands.h"
#include "screens/StdGameWiring.h"

// Plays a replay on the play field (class "CVReplay", type "replay"): the replay named by
// the game state's replayToWatch, at normal speed, with pause, x2 and x4 fast-forward and
// quit keys and an overlay that says what plays. A replay that cannot be played is
// refused with a box that says why. At the end (or on Escape) the scene goes back to the
// scene it came from, or ends the game when it was the first.
//
// Definition keys: the game scene's 19 text keys, "StatusEnt" (the overlay's first line:
// "REPLAY", the speed or "PAUSED", the time) and "KeysEnt" (the keys).
class CVEntityReplaySceneType : public ZGEntity2DSceneType {
 public:
  static constexpr size_t kTextCount = kPlayTextCount;
  CVEntityReplaySceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;

  std::array<ZGSceneEntry*, kTextCount> texts{};
  ZGSceneEntry* status = nullptr;
  ZGSceneEntry* keys = nullptr;
  CVStdGameWiring wiring;
};

class CVEntityReplayScene : public ZGEntity2DScene {
 public:
  enum : int32_t { kRefusedBox = 7 };
  // Recorded frames played at most in one frame of the screen.
  static constexpr int kMaxStepsPerFrame = 64;

  explicit CVEntityReplayScene(ZGEntityBaseType* type);
  ~CVEntityReplayScene() override;

  int Think(float elapsed) override;
  int Draw() override;
  int KeyPress(int32_t key) override;
  bool OnDialogClosed(ZGEntityDialogBox& box) override;

  bool IsPlaying() const { return player_ && player_->Gameplay() && check_.ok(); }
  bool IsPaused() const { return paused_; }
  int Speed() const { return speed_; }
  const CVReplayCheck& Check() const { return check_; }
  const CVReplayPlayer* Player() const { return player_.get(); }
  std::string StatusText() const;
  static const char* KeysText();

 private:
  CVEntityReplaySceneType* ReplayType() const;
  const CVStdGameWiring& Wiring() const;
  void Leave();
  void ShowTexts();
  // The dark band under the overlay's lines (empty without them).
  ZGRect OverlayBand() const;
  void DrawOverlay() const;

  CVReplay replay_;
  CVReplayCheck check_;
  std::unique_ptr<CVReplayPlayer> player_;
  CVPlayFieldRedraw fieldRedraw_;
  double budget_ = 0;
  // The window remakes seen (-1: none yet): a remade window lost the play field's pictures.
  int64_t seenRemakes_ = -1;
  int speed_ = 1;
  bool paused_ = false;
  bool left_ = false;
};
