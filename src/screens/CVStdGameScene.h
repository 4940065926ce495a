#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "gui/ZGEntity2DScene.h"
#include "screens/PlayFieldRedraw.h"
#include "screens/PlayTextBands.h"
#include "screens/StdGameRecording.h"
#include "screens/StdGameWiring.h"
#include "screens/SteeringFeed.h"
#include "util/Random.h"

class CVGameplay;

// The screen a standard game (one player or hot seat) is played on: it embeds one play
// engine, starts or resumes the game, feeds it time, mouse and keys, shows its texts,
// pauses, offers quitting with a saved game and moves on when the game is over.
class CVEntityStdGameSceneType : public ZGEntity2DSceneType {
 public:
  static constexpr size_t kTextCount = kPlayTextCount;
  CVEntityStdGameSceneType(ZGDefinitionBlock* block, ZGEntityRegistry& registry);
  ZGEntityBase* CreateEntity() override;

  // The text elements, in the order of kTextKeys (each may be absent).
  std::array<ZGSceneEntry*, kTextCount> texts{};
  static const std::array<const char*, kTextCount> kTextKeys;
  CVStdGameWiring wiring;
};

class CVEntityStdGameScene : public ZGEntity2DScene {
 public:
  // Dialog ids.
  enum : int32_t { kQuitBox = 5, kSaveFailedBox = 6 };
  static constexpr float kPauseGuardMs = 1000.0f;

  explicit CVEntityStdGameScene(ZGEntityBaseType* type);
  ~CVEntityStdGameScene() override;

  int Think(float elapsed) override;
  int Draw() override;
  int MouseUp(ZGPoint point, int32_t button) override;
  int KeyPress(int32_t key) override;
  bool OnDialogClosed(ZGEntityDialogBox& box) override;

  CVGameplay* Gameplay() const { return gameplay_.get(); }
  bool IsStarted() const { return started_; }
  bool IsOver() const { return over_; }
  bool IsPauseRequested() const { return pauseRequest_; }
  float PauseTimer() const { return pauseTimer_; }
  // The text each of the 19 elements shows now, in the order of the type's keys.
  std::string TextFor(size_t index) const;
  // The replay of this game (null when the scene has no game state).
  const CVStdGameRecording* Recording() const { return recording_.get(); }

 private:
  CVEntityStdGameSceneType* GameType() const;
  const CVStdGameWiring& Wiring() const;
  void ShowTexts();
  void HandlePause(float elapsed);
  void GameOver();
  // Quits to the menu, writing the saved game unless the set was finished; false when the
  // save failed (the player is told and chooses).
  bool QuitWithSave();
  void LeaveToMenu();
  // Writes the pending result into the set's table and the score files when no
  // high-score screen will.
  void RecordScoresHere();
  void HoldPointer(bool hold);

  // The play draws its chances from a generator of its own, seeded from the game's at the
  // start, so the replay knows the seed.
  ZGRandom playRandom_;
  std::unique_ptr<CVStdGameRecording> recording_;
  std::unique_ptr<CVGameplay> gameplay_;
  CVPlayFieldRedraw fieldRedraw_;
  bool started_ = false;
  bool over_ = false;
  // A board of the editor played as a test: no replay, saved game or score; the end of
  // the game and Escape go back to the editor.
  bool testPlay_ = false;
  void BackToEditor();
  bool pauseRequest_ = false;
  float pauseTimer_ = 0.0f;
  // The window remakes seen (-1: none yet): a remade window lost the play field's pictures.
  int64_t seenRemakes_ = -1;
  // The keys or the gamepad, when they steer instead of the mouse (null: the mouse).
  std::unique_ptr<CVSteeringFeed> steering_;
};
