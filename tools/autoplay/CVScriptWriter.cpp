#include "CVScriptWriter.h"

#include <cstdio>
#include <memory>
#include <utility>
#include <vector>

#include "boardproof/CVAutoplayPaddle.h"
#include "engine/FrameLoop.h"
#include "engine/HeadlessPlatform.h"
#include "game/CVGame.h"
#include "game/Entry.h"
#include "gameplay/CVGameplay.h"
#include "screens/CVStdGameScene.h"

namespace {

// Every steering click and move happens at this height: the middle of the field, clear of
// the scene's texts and buttons.
constexpr int32_t kSteerY = 300;
constexpr int32_t kLeftEdge = 20;
constexpr int32_t kRightEdge = 620;
// Frames the bonus screen of a cleared board stays before the click that leaves it.
constexpr int32_t kBonusLookFrames = 200;

// Steers the game from outside, one decision after each frame. A decision made after the
// frame at script time F goes into the queue at the next pump and is carried out by the
// next frame; in the written script it stands at F + 1 ms, which the replaying run pumps
// between the same two frames.
class SteeringEvents : public ZGEventSource {
 public:
  SteeringEvents(std::unique_ptr<ZGEventSource> inner, CVGame& game, ZGClock& clock,
                 const CVScriptWriterOptions& options, int64_t menuEndMs,
                 CVScriptWriterResult& result)
      : inner_(std::move(inner)),
        game_(game),
        clock_(clock),
        options_(options),
        result_(result),
        menuEndMs_(menuEndMs) {}

  void PumpEvents(ZGGameEventQueue& queue) override {
    if (!started_) {
      start_ = clock_.NowMicroseconds();
      started_ = true;
    }
    inner_->PumpEvents(queue);
    if (!pending_.empty()) {
      for (const ZGGameEvent& event : pending_) queue.push_back(event);
      pending_.clear();
    }
  }
  void WaitForEvents(double timeoutMs) override { inner_->WaitForEvents(timeoutMs); }
  void HoldPointer(bool held, ZGPoint at) override { inner_->HoldPointer(held, at); }

  void AfterFrame() override {
    inner_->AfterFrame();
    const int64_t now = Now();
    if (gameOver_) return;
    if (now > options_.maxGameMs) {
      result_.error = "the game was not over after " + std::to_string(now) + " ms";
      game_.Quit();
      return;
    }
    auto* scene = dynamic_cast<CVEntityStdGameScene*>(game_.GetScene());
    CVGameplay* play = scene ? scene->Gameplay() : nullptr;
    if (!play) {
      if (result_.gameStartMs >= 0) {
        // The game scene is gone: the game is over.
        gameOver_ = true;
        result_.gameOverMs = now + 1;
        game_.Quit();
      }
      return;
    }
    // The menu lines may play a game of their own first (to leave a saved game, say).
    if (game_.IsTransitionActive() || now <= menuEndMs_) return;
    if (result_.gameStartMs < 0) result_.gameStartMs = now;
    result_.score = play->Score();
    if (play->IsBoardFinished() && !boardFinished_) {
      ++result_.boardsCleared;
      bonusFrames_ = 0;
    }
    boardFinished_ = play->IsBoardFinished();
    // A look at the first bonus screen once its lines have been counted up.
    if (boardFinished_ && ++bonusFrames_ == kBonusLookFrames - 20 && result_.boardsCleared == 1)
      Line(now + 1, "screenshot board-cleared.png");
    Steer(*play, now + 1);
    ++frame_;
  }

 private:
  int64_t Now() const { return static_cast<int64_t>((clock_.NowMicroseconds() - start_) / 1000); }

  void Steer(CVGameplay& play, int64_t at) {
    CVAutoplayAim aim = AimAutoplayPaddle(play, frame_);
    // The bonus screen stays for a look before a click leaves it.
    if (play.IsBoardFinished() && bonusFrames_ < kBonusLookFrames) aim.click = false;
    int32_t x = aim.x;
    if (result_.boardsCleared >= options_.boardsToClear && !play.IsBoardFinished()) {
      // Keep away from the lowest ball so the game ends soon: the paddle goes to the far
      // side while the ball is high and stays there while it falls.
      const CVPlayObject* lowest = nullptr;
      for (const CVPlayObject& o : play.Objects()) {
        if (o.dead || o.kind != kObjBall || o.IsHeld()) continue;
        if (!lowest || o.y > lowest->y) lowest = &o;
      }
      if (lowest && lowest->y < 250.0f) awayX_ = lowest->x < 320.0f ? kRightEdge : kLeftEdge;
      x = awayX_;
    }
    if (x < 0) x = 0;
    if (x > 639) x = 639;
    if (aim.click) {
      pending_.push_back({kEventMouseMove, PackMousePosition(x, kSteerY)});
      pending_.push_back({kEventLeftDown, 0});
      pending_.push_back({kEventLeftUp, 0});
      Line(at, "click " + std::to_string(x) + " " + std::to_string(kSteerY));
      lastX_ = x;
    } else if (x != lastX_) {
      pending_.push_back({kEventMouseMove, PackMousePosition(x, kSteerY)});
      Line(at, "move " + std::to_string(x) + " " + std::to_string(kSteerY));
      lastX_ = x;
    }
  }

  void Line(int64_t at, const std::string& command) {
    result_.script += std::to_string(at) + " " + command + "\n";
    ++result_.lines;
  }

  std::unique_ptr<ZGEventSource> inner_;
  CVGame& game_;
  ZGClock& clock_;
  const CVScriptWriterOptions& options_;
  CVScriptWriterResult& result_;
  ZGGameEventQueue pending_;
  uint64_t start_ = 0;
  bool started_ = false;
  bool gameOver_ = false;
  bool boardFinished_ = false;
  int64_t menuEndMs_ = 0;
  int32_t bonusFrames_ = 0;
  int64_t frame_ = 0;
  int32_t lastX_ = -1;
  int32_t awayX_ = kLeftEdge;
};

class SteeringPlatform : public ZGHeadlessPlatform {
 public:
  SteeringPlatform(ZGRunScript run, const CVScriptWriterOptions& options, int64_t menuEndMs,
                   CVScriptWriterResult& result)
      : ZGHeadlessPlatform(std::move(run)),
        options_(options),
        menuEndMs_(menuEndMs),
        result_(result) {}

  std::unique_ptr<ZGEventSource> CreateEventSource(ZGGame& game, ZGScreen2D& screen) override {
    auto* cvGame = dynamic_cast<CVGame*>(&game);
    auto inner = ZGHeadlessPlatform::CreateEventSource(game, screen);
    if (!cvGame) return inner;
    return std::make_unique<SteeringEvents>(std::move(inner), *cvGame, Clock(), options_,
                                            menuEndMs_, result_);
  }

 private:
  const CVScriptWriterOptions& options_;
  int64_t menuEndMs_;
  CVScriptWriterResult& result_;
};

}  // namespace

CVScriptWriterResult WriteGameScript(const CVScriptWriterOptions& options) {
  CVScriptWriterResult result;
  ZGRunScript run;
  std::string error;
  if (!ParseHeadlessScript(options.menuScript, run.script, error)) {
    result.error = "menu script: " + error;
    return result;
  }
  ZGHeadlessScript after;
  if (!ParseHeadlessScript(options.afterScript, after, error)) {
    result.error = "closing script: " + error;
    return result;
  }
  const int64_t menuEndMs = run.script.commands.empty() ? 0 : run.script.commands.back().timeMs;
  // The menu lines alone would end the run after their last command; the steering ends it.
  ZGScriptCommand keepRunning;
  keepRunning.timeMs = kScriptMaxTimeMs;
  keepRunning.kind = ZGScriptCommand::Kind::kEnd;
  run.script.commands.push_back(keepRunning);
  run.hasScript = true;
  // The menu's screenshots are taken when the written script is played, not now.
  std::erase_if(run.script.commands, [](const ZGScriptCommand& command) {
    return command.kind == ZGScriptCommand::Kind::kScreenshot;
  });

  SteeringPlatform platform(std::move(run), options, menuEndMs, result);
  RunGame(platform, "", nullptr, "", options.seed);
  const std::string steering = std::exchange(result.script, {});
  if (!result.error.empty()) return result;
  if (result.gameStartMs < 0) {
    result.error = "the menu lines never started a game";
    return result;
  }
  if (result.gameOverMs < 0) {
    result.error = "the run ended before the game was over";
    return result;
  }
  result.script = "# Written by corvent-autoplay-script --seed " + std::to_string(options.seed) +
                  ": play it with corvent --headless --seed " + std::to_string(options.seed) +
                  " --script FILE\n# The menu\n" + options.menuScript;
  if (!result.script.empty() && result.script.back() != '\n') result.script += '\n';
  result.script += "# The game: the mouse follows the ball for " +
                   std::to_string(options.boardsToClear) + " board(s), then keeps away from it\n" +
                   steering;
  result.script += "# The game is over\n" + std::to_string(result.gameOverMs) + " move 320 470\n" +
                   options.afterScript;
  if (result.script.back() != '\n') result.script += '\n';
  // The closing lines must follow the game's end (relative times), never go back before it.
  ZGHeadlessScript whole;
  if (!ParseHeadlessScript(result.script, whole, error)) {
    result.error =
        "the written script does not read back (closing lines must start with a "
        "relative time): " +
        error;
    return result;
  }
  result.ok = true;
  return result;
}
