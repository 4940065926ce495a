#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/PageCurl.h"
#include "engine/ZGGame.h"
#include "gameplay/CVGameState.h"

class CVPlayMedia;
class CVWorldScores;
class ZGEntityRegistry;

// The game's application object: the frame (DoFrame), the scene switch with its page-curl
// transition, start-up and shut-down, and the game's reactions to function keys and music.
class CVGame : public ZGGame {
 public:
  // Seeds the game's random generator from the calendar time.
  CVGame();
  ~CVGame() override;

  int StartGame() override;
  void DoFrame(ZGGameEventQueue& queue) override;
  void ShutDown() override;
  void QueueScene(const std::string& className, const std::string& typeName,
                  int32_t transition) override;
  // Queues the scene whose type has this name (any scene class); false when none does.
  bool QueueSceneOfType(const std::string& typeName);

  // The session, board sets, high scores and random generator of the run.
  CVGameState& State() { return state_; }
  // The cache-backed media the board sets are loaded with (null before start-up).
  CVPlayMedia* PlayMedia() const { return playMedia_.get(); }

  // Index of the first loaded board set with this exact name / identifier, else -1.
  int FindBoardSetByName(const std::string& name) const;
  int FindBoardSetById(uint32_t id) const;

  static constexpr float kTransitionMs = 1000.0f;
  static constexpr int kTransitionHoldFrames = 2;
  // The frame-rate readout's area.
  static constexpr ZGRect kFrameRateRect{0, 100, 0, 30};

  bool IsTransitionActive() const { return transitionActive_; }
  int32_t GetTransitionDirection() const { return transitionDirection_; }
  float GetTransitionElapsed() const { return transitionElapsed_; }
  bool IsScenePending() const { return sceneSwitchPending_; }
  float GetFrameTime() const { return frameTime_; }
  bool IsShowingFrameRate() const { return showFrameRate_; }

  // The repaint check (for tests and scripted runs): after every frame the frame built
  // from dirty rectangles is compared with a full redraw of the same scene, and every
  // difference is logged and kept, naming the screen, the frame and the rectangle. The
  // frame shown is the one built from dirty rectangles, so the check changes nothing else.
  void SetRepaintCheck(bool on) { repaintCheck_ = on; }
  bool IsRepaintCheckOn() const { return repaintCheck_; }
  const std::vector<std::string>& RepaintFaults() const { return repaintFaults_; }
  // Frames run so far.
  uint64_t FrameCount() const { return frameCount_; }
  void SetShowFrameRate(bool show) { showFrameRate_ = show; }

 protected:
  // Function keys, before the key reaches the scene.
  virtual void HandleFunctionKey(int32_t key);
  // Background-mode cycling of F1, once a frame.
  virtual void StepF1();
  // Music rotation, once a frame.
  virtual void CheckMusic();
  // Adds every "*.zga" archive of the working folder to the file system.
  void MountArchives();
  // Writes the settings record to the settings store.
  void SaveSettings();
  // Reads "ShowFPS" and "HighPriorityClass" from "config.cfg" when there is one.
  void ReadConfig();
  // Fills the playlist with the songs found at start-up.
  virtual void LoadSongs();
  // Installs the cache-backed play media and loads every board set the file system finds.
  void LoadBoardSets();
  // The registry StartGame creates, registers the entity classes with and reads every
  // entity definition into.
  virtual std::unique_ptr<ZGEntityRegistry> CreateEntityRegistry();

 private:
  // Calls the trace hook for the first five passes of each frame milestone.
  struct TracePoint {
    int passes = 0;
    void Hit(const char* text);
  };
  enum TraceId {
    kTraceEnter,
    kTraceMessageLoop,
    kTracePulsedAudio,
    kTraceCheckedMusic,
    kTracePulsedNetwork,
    kTraceSwitchScene,
    kTraceSceneThink,
    kTraceSceneDraw,
    kTraceBufferUpdate,
    kTraceCount
  };

  void HandleEvent(const ZGGameEvent& event);
  void ClampMouseInFullScreen();
  void SwitchScene();
  bool DrawTransition(float frameTime);
  void FreeSnapshots();
  bool TakeSnapshot(ZGFrameSnapshot& snapshot);
  void DrawFrameRate();
  // After the window was made anew: every picture is loaded again and the whole frame
  // drawn and presented.
  void RecoverFromWindowRemake();
  void CheckRepaint();

 public:
  // Where the frame-rate readout (F12) is drawn, in the scene's default font.
  static constexpr ZGPoint kFrameRatePosition{4, 466};

 private:
  bool transitionActive_ = false;
  ZGFrameSnapshot oldFrame_;
  ZGFrameSnapshot newFrame_;
  float transitionDuration_ = 0.0f;
  float transitionElapsed_ = 0.0f;
  int32_t curlBand_ = kPageCurlBand;
  int32_t transitionDirection_ = 0;
  int32_t framesToHold_ = 0;
  float frameTime_ = 0.0f;
  std::string pendingClassName_;
  std::string pendingTypeName_;
  bool sceneSwitchPending_ = false;
  bool showFrameRate_ = false;
  bool repaintCheck_ = false;
  std::vector<std::string> repaintFaults_;
  uint64_t frameCount_ = 0;
  uint32_t seenRemakes_ = 0;
  std::vector<int32_t> playlist_;  // song handles of the sound manager
  int32_t playlistIndex_ = 0;
  float f1Accumulator_ = 0.0f;
  bool f1Pressed_ = false;
  std::array<TracePoint, kTraceCount> tracePoints_{};
  std::unique_ptr<ZGEntityRegistry> entityRegistry_;
  std::unique_ptr<CVPlayMedia> playMedia_;
  // Submissions to the score server and fetches from it, moved on every frame.
  std::unique_ptr<CVWorldScores> worldScores_;
  // After the media: the board sets give their pictures back to it when they go.
  CVGameState state_;
};
