#pragma once
// The real program in the test process: RunGame over the shipped data folder with a memory
// screen, silent audio and a virtual clock, its frame loop on a thread of its own. The test
// drives it as a player would, frame by frame: it moves the pointer, presses and lets go of
// the button, presses keys, and looks at the game between frames (the game thread is
// parked after every frame while the test runs, so they never touch the game at once).
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/ZGGameEvent.h"
#include "util/ZGGeometry.h"

class CVGame;
class ZGEntity2DScene;
class ZGManualClock;
class ZGMemoryScreen2D;
class ZGSDLScreen2D;
class ZGSimulatedNetwork;

class LiveGame {
 public:
  // Other copies of the game on the game's simulated network (a room the game connects to,
  // another player in it), run on the game's thread: started before the game starts (its
  // folder and settings may be prepared then), pulsed after every frame with the frame's
  // time, stopped after the game has shut down.
  class Neighbour {
   public:
    virtual ~Neighbour() = default;
    virtual void Start(ZGSimulatedNetwork& network, ZGManualClock& clock,
                       const std::filesystem::path& gameFolder) = 0;
    virtual void Pulse(float elapsedMs) = 0;
    virtual void Stop() = 0;
  };

  struct Options {
    std::string firstScene;                // a scene type to open instead of the main menu
    uint32_t seed = 1;                     // the game's random generator
    bool repaintCheck = false;             // compare every frame with a full redraw
    bool window = false;                   // the real SDL window instead of a memory screen
    std::shared_ptr<Neighbour> neighbour;  // none when null
  };
  // True when the build's data folder exists (the game cannot start without it).
  static bool HaveData();

  // Starts the game in a temporary folder for its settings and files and runs it up to the
  // end of its first frame.
  explicit LiveGame(const Options& options);
  LiveGame() : LiveGame(Options{}) {}
  // Quits the game and waits for it to shut down.
  ~LiveGame();
  LiveGame(const LiveGame&) = delete;
  LiveGame& operator=(const LiveGame&) = delete;

  // Runs frames of 10 ms until `ms` have passed (at least one frame).
  void Wait(int ms);
  // Runs frames until no page turn or scene switch is going on (at most `ms`).
  void Settle(int ms = 3000);
  void Move(ZGPoint p);
  // The left button (the right one with `right`).
  void Press(bool right = false);
  void Release(bool right = false);
  // Move, a frame, press, a frame, release, a frame: a click as the window delivers it.
  void Click(ZGPoint p);
  void Key(int32_t key);

  CVGame& Game() const;
  ZGEntity2DScene* Scene() const;
  // The memory screen (not with `window`).
  ZGMemoryScreen2D& Screen() const;
  // The SDL window of a run with `window` (null otherwise).
  ZGSDLScreen2D* Window() const;
  const std::filesystem::path& Folder() const { return folder_; }
  int Frames() const { return frames_; }
  // Whether the game is still running (it may quit by itself).
  bool Running() const { return !ended_; }
  // What the repaint check found (empty when it found nothing).
  std::vector<std::string> RepaintFaults() const;

 private:
  class Platform;
  class Source;
  // Hands the game `frames` frames with the queued input before the first.
  void RunFrames(int frames);
  void GameThread(Options options);

  std::filesystem::path folder_;
  std::filesystem::path previousFolder_;
  std::string previousPath_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  int framesToRun_ = 0;  // frames the game may run before it parks again
  bool quitRequested_ = false;
  bool ended_ = false;
  int frames_ = 0;
  ZGGameEventQueue pending_;  // input for the next frame
  std::thread thread_;
};
