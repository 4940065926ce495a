/*
 * Runs the whole game on a second thread and lets a test step it frame by frame on a manual clock.
 * The constructor prepares a temporary folder and the environment, then starts GameThread, which
 * calls RunGame with a Platform whose event source parks the thread after each frame. Input calls
 * queue events in pending_ and then use RunFrames, which sets framesToRun_ and waits until the
 * game thread has counted it down to zero or ended. mutex_ and changed_ guard that handshake;
 * between calls the game thread is parked, so Game(), Scene() and the other accessors read its
 * objects without locking.
 */
#include "support/LiveGame.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "base/Systems.h"
#include "engine/FrameLoop.h"
#include "engine/HeadlessPlatform.h"
#include "frontend/sdl/SDLEventTranslation.h"
#include "frontend/sdl/ZGSDLScreen2D.h"
#include "game/CVGame.h"
#include "game/Entry.h"
#include "gfx/ZGMemoryScreen2D.h"
#include "gui/ZGEntity2DScene.h"
#include "net/ZGConnectionManager.h"
#include "net/ZGSimulatedNetwork.h"
#include "os/Clock.h"

namespace fs = std::filesystem;

namespace {
fs::path DataFolder() {
  return fs::path(CORVENT_BINARY_DIR) / "data";
}
}  // namespace

// Input comes from the test: the game thread parks after every frame until the test hands
// it more frames; waiting only moves the virtual clock on.
class LiveGame::Source : public ZGEventSource {
 public:
  Source(LiveGame& owner, ZGManualClock& clock, ZGGame& game, ZGScreen2D& screen,
         Neighbour* neighbour)
      : owner_(owner),
        clock_(clock),
        game_(game),
        screen_(screen),
        neighbour_(neighbour),
        lastPulseUs_(clock.NowMicroseconds()) {
    if (auto* window = dynamic_cast<ZGSDLScreen2D*>(&screen))
      translator_ = std::make_unique<ZGSDLEventTranslator>(game, *window);
  }
  void PumpEvents(ZGGameEventQueue& queue) override {
    // The window's own events (exposure, size, focus); the pointer is the test's.
    SDL_Event event;
    while (translator_ && SDL_PollEvent(&event))
      if (event.type == SDL_WINDOWEVENT) translator_->Translate(event, queue);
    // Several remakes since the last pump give a single activation event, queued ahead of the
    // test's input.
    if (screen_.GetRemakeCount() != seenRemakes_) {  // as the headless run does
      seenRemakes_ = screen_.GetRemakeCount();
      queue.push_back({kEventActivated, 0});
    }
    std::lock_guard<std::mutex> lock(owner_.mutex_);
    for (const ZGGameEvent& event : owner_.pending_) queue.push_back(event);
    owner_.pending_.clear();
  }
  // No real time passes here: a 10 ms timeout moves the clock on by 10 ms at once.
  void WaitForEvents(double timeoutMs) override { clock_.AdvanceMilliseconds(timeoutMs); }
  void AfterFrame() override {
    // The neighbour is pulsed on the game thread before it parks, with the virtual time since its
    // last pulse: 25,000 microseconds become 25.0 ms.
    if (neighbour_) {
      const uint64_t now = clock_.NowMicroseconds();
      neighbour_->Pulse(static_cast<float>(now - lastPulseUs_) / 1000.0f);
      lastPulseUs_ = now;
    }
    std::unique_lock<std::mutex> lock(owner_.mutex_);
    ++owner_.frames_;
    // After RunFrames(3) the count goes 2, 1, 0, and only at 0 does the wait below hold the
    // thread. Once a quit is requested the wait no longer holds, and Quit is called from the
    // game's own thread.
    if (owner_.framesToRun_ > 0) --owner_.framesToRun_;
    owner_.changed_.notify_all();
    owner_.changed_.wait(lock, [this] { return owner_.framesToRun_ > 0 || owner_.quitRequested_; });
    if (owner_.quitRequested_) game_.Quit();
  }

 private:
  LiveGame& owner_;
  ZGManualClock& clock_;
  ZGGame& game_;
  ZGScreen2D& screen_;
  Neighbour* neighbour_;
  uint64_t lastPulseUs_;
  uint32_t seenRemakes_ = 0;
  std::unique_ptr<ZGSDLEventTranslator> translator_;
};

class LiveGame::Platform : public ZGHeadlessPlatform {
 public:
  Platform(LiveGame& owner, bool window, Neighbour* neighbour)
      : ZGHeadlessPlatform(ZGRunScript{}), owner_(owner), window_(window), neighbour_(neighbour) {}
  std::unique_ptr<ZGScreen2D> CreateScreen(ZGGame& game) override {
    if (window_) return std::make_unique<ZGSDLScreen2D>(&game);
    return ZGHeadlessPlatform::CreateScreen(game);
  }
  ZGClock& Clock() override { return clock_; }
  ZGManualClock& ManualClock() { return clock_; }
  // The game's sockets are endpoints of a simulated network: nothing leaves the process.
  std::unique_ptr<ZGConnectionManager> CreateConnectionManager() override {
    return std::make_unique<ZGConnectionManager>(network_.CreateEndpoint(0x0A000001), &clock_);
  }
  std::unique_ptr<ZGEventSource> CreateEventSource(ZGGame& game, ZGScreen2D& screen) override {
    return std::make_unique<Source>(owner_, clock_, game, screen, neighbour_);
  }
  ZGSimulatedNetwork& Network() { return network_; }

 private:
  LiveGame& owner_;
  bool window_;
  Neighbour* neighbour_;
  // Must stay declared before network_, whose initialiser takes this clock; members are built in
  // declaration order.
  ZGManualClock clock_;
  ZGSimulatedNetwork network_{clock_, 1};
};

// Check this before building a LiveGame: the constructor changes into the data folder, which
// throws if the folder does not exist.
bool LiveGame::HaveData() {
  return fs::exists(DataFolder() / "common.zga");
}

LiveGame::LiveGame(const Options& options) {
  // Process id and object address keep parallel runs and coexisting objects apart; remove_all
  // clears what an earlier process with the same id may have left.
  folder_ =
      fs::temp_directory_path() / ("corvent-live-" + std::to_string(::getpid()) + "-" +
                                   std::to_string(reinterpret_cast<uintptr_t>(this) & 0xFFFFFF));
  fs::remove_all(folder_);
  fs::create_directories(folder_);
  ::setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);
  ::setenv("XDG_DATA_HOME", folder_.c_str(), 1);
  // Room lists and world tables are asked of servers on this machine where nothing answers, and
  // searches stay on the loopback network.
  fs::create_directories(folder_ / "Orvane" / "Corvent");
  std::ofstream(folder_ / "Orvane" / "Corvent" / "settings.reg")
      << "CORVENT SETTINGS STORE 1\n\n[Software]\n\n[Software\\Orvane]\n\n"
         "[Software\\Orvane\\Corvent]\n\"Master Server\"=\"127.0.0.1:9\"\n"
         "\"Score Server\"=\"127.0.0.1:9\"\n"
         "\"Broadcast Address\"=\"127.0.0.1\"\n\"Finder Address\"=\"127.0.0.1\"\n";
  // The web page opens through a stand-in for xdg-open that notes the address.
  std::ofstream(folder_ / "xdg-open")
      << "#!/bin/sh\necho \"$1\" >> '" << (folder_ / "opened.txt").string() << "'\n";
  fs::permissions(folder_ / "xdg-open", fs::perms::owner_all);
  // Copied before setenv, which may invalidate the pointer from getenv. The temporary folder goes
  // first in PATH so that its xdg-open is found before the system's.
  const char* path = std::getenv("PATH");
  previousPath_ = path ? path : "";
  ::setenv("PATH", (folder_.string() + ":" + (path ? path : "/usr/bin:/bin")).c_str(), 1);
  previousFolder_ = fs::current_path();
  fs::current_path(DataFolder());
  // Set before the thread starts, so the wait below lasts until the first frame is done. With 0 it
  // would return at once. ended_ covers a game that stops before finishing a frame.
  framesToRun_ = 1;
  thread_ = std::thread([this, options] { GameThread(options); });
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return framesToRun_ == 0 || ended_; });
  if (options.repaintCheck) ::unsetenv("CORVENT_REPAINT_CHECK");  // read at start-up
}

LiveGame::~LiveGame() {
  {
    // Setting the flag under the mutex keeps the game thread from missing the wake-up between
    // testing its condition and going to sleep. The join must come before the folder is removed
    // and the members it uses are destroyed.
    std::lock_guard<std::mutex> lock(mutex_);
    quitRequested_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
  ::setenv("PATH", previousPath_.c_str(), 1);
  std::error_code ignored;
  fs::current_path(previousFolder_, ignored);
  fs::remove_all(folder_, ignored);
}

void LiveGame::GameThread(Options options) {
  // The platform lives on this thread's stack and owns the clock and network, so the neighbour is
  // started after it is built and stopped before it goes away.
  Platform platform(*this, options.window, options.neighbour.get());
  if (options.neighbour)
    options.neighbour->Start(platform.Network(), platform.ManualClock(), folder_);
  // Start-up reads the environment's wish; the test's wish goes in before the first frame.
  if (options.repaintCheck) ::setenv("CORVENT_REPAINT_CHECK", "1", 1);
  RunGame(platform, "", nullptr, options.firstScene, options.seed);
  // Its sockets are endpoints of the platform's network.
  if (options.neighbour) options.neighbour->Stop();
  std::lock_guard<std::mutex> lock(mutex_);
  ended_ = true;
  changed_.notify_all();
}

// The count must not be negative: the game thread wakes only for a count above zero, while this
// wait ends only at exactly zero or when the game has ended.
void LiveGame::RunFrames(int frames) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (ended_) return;
  framesToRun_ = frames;
  changed_.notify_all();
  changed_.wait(lock, [this] { return framesToRun_ == 0 || ended_; });
}

// Counts one frame per 10 ms, rounded down but at least one: 25 gives two frames, 5 gives one.
void LiveGame::Wait(int ms) {
  RunFrames(std::max(1, ms / 10));
}

// Returns as soon as no transition or scene change is under way, so ms is only an upper limit: 100
// allows ten frames. It can return with the transition still running.
void LiveGame::Settle(int ms) {
  for (int waited = 0; waited < ms && !ended_; waited += 10) {
    if (!Game().IsTransitionActive() && !Game().IsScenePending()) return;
    RunFrames(1);
  }
}

void LiveGame::Move(ZGPoint p) {
  {
    // The inner block releases the mutex before RunFrames locks it again; holding it across the
    // call would deadlock.
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back({kEventMouseMove, PackMousePosition(p.x, p.y)});
  }
  RunFrames(1);
}

void LiveGame::Press(bool right) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back({right ? kEventRightDown : kEventLeftDown, 0});
  }
  RunFrames(1);
}

void LiveGame::Release(bool right) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back({right ? kEventRightUp : kEventLeftUp, 0});
  }
  RunFrames(1);
}

// Press and Release carry no position, so the move comes first. Each step gets its own frame.
void LiveGame::Click(ZGPoint p) {
  Move(p);
  Press();
  Release();
}

void LiveGame::Key(int32_t key) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back({kEventKey, static_cast<uint32_t>(key)});
  }
  RunFrames(1);
}

CVGame& LiveGame::Game() const {
  return *static_cast<CVGame*>(Systems().game);
}

ZGEntity2DScene* LiveGame::Scene() const {
  return Systems().game ? Systems().game->GetScene() : nullptr;
}

// The cast is unchecked: a screen must be published and really be a ZGMemoryScreen2D.
ZGMemoryScreen2D& LiveGame::Screen() const {
  return *static_cast<ZGMemoryScreen2D*>(Systems().screen);
}

ZGSDLScreen2D* LiveGame::Window() const {
  return dynamic_cast<ZGSDLScreen2D*>(Systems().screen);
}

// An empty list can also mean that no game is published.
std::vector<std::string> LiveGame::RepaintFaults() const {
  return Systems().game ? static_cast<CVGame*>(Systems().game)->RepaintFaults()
                        : std::vector<std::string>{};
}
