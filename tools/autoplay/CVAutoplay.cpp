/*
 * Plays one whole game by repeating steer, step and watch until the game ends or its clock reaches
 * the limit. Autoplayer keeps the tallies of the current board and prints its line once, either
 * when the board is finished or when the run stops on it. RunAutoplay owns the session, the
 * generator and the game, and copies the totals into the result before they go out of scope.
 * BeginBoard has to follow a successful NewGame, because it reads the position and the working
 * board.
 */
#include "CVAutoplay.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "boardproof/CVAutoplayPaddle.h"
#include "util/Random.h"

namespace {

class Autoplayer {
 public:
  Autoplayer(CVGameplay& game, std::ostream* out) : game_(game), out_(out) {}

  // Where the paddle goes and whether to click, from the state the last frame left.
  void Steer(int64_t frame) { SteerAutoplayPaddle(game_, frame); }

  void BeginBoard() {
    position_ = game_.Position();
    const std::vector<uint32_t>& order = game_.BoardOrder();
    index_ = position_ >= 0 && static_cast<size_t>(position_) < order.size()
                 ? static_cast<int32_t>(order[static_cast<size_t>(position_)])
                 : 0;
    name_ = game_.WorkingBoard().name;
    start_ = game_.Clock();
    lost_ = 0;
    reported_ = false;
  }

  void Report(const char* state) {
    if (reported_) return;
    reported_ = true;
    if (!out_) return;
    char line[512];
    // An empty state marks a finished board, and the line then ends without a trailing space.
    std::snprintf(line, sizeof line, "board %d \"%s\" score %u time %ld lost %d%s%s\n", index_,
                  name_.c_str(), game_.Score(), static_cast<long>(game_.Clock() - start_), lost_,
                  *state ? " " : "", state);
    *out_ << line;
  }

  // Tracks board changes and lost lives after each frame.
  void Watch(int result) {
    // Counts the change into dying, not the state: a death that lasts 50 frames adds 1. This comes
    // before the report so that a life lost on the finishing frame is in the line.
    if (game_.IsDying() && !wasDying_) ++lost_;
    wasDying_ = game_.IsDying();
    // A board can stay finished for many frames; reported_ lets only the first one print and
    // count.
    if (game_.IsBoardFinished() && !reported_) {
      Report("");
      ++finished_;
    }
    if (result == 1 && !game_.IsTurnChangePending() && game_.Position() != position_) BeginBoard();
  }

  int32_t Finished() const { return finished_; }

 private:
  CVGameplay& game_;
  std::ostream* out_;
  int32_t position_ = -1;
  int32_t index_ = 0;
  std::string name_;
  float start_ = 0;
  int32_t lost_ = 0;
  int32_t finished_ = 0;
  bool reported_ = false;
  bool wasDying_ = false;
};

}  // namespace

CVAutoplayResult RunAutoplay(std::unique_ptr<CVBoardSet> set, const CVAutoplayOptions& options,
                             std::ostream* out) {
  CVBoardSetList sets;
  sets.push_back(std::move(set));
  return RunAutoplay(sets, 0, options, out);
}

CVAutoplayResult RunAutoplay(CVBoardSetList& sets, int32_t index, const CVAutoplayOptions& options,
                             std::ostream* out) {
  CVAutoplayResult result;
  ZGRandom random;
  random.Seed(options.seed);
  CVGameSession session;
  session.options.selectedBoardSet = index;
  session.options.difficulty = options.difficulty;
  session.options.randomBoards = options.randomBoards;
  session.players.resize(1);
  session.players[0].name = "Autoplay";
  CVGameplay game(session, sets, random, options.devices);
  if (!game.NewGame(false)) return result;
  result.started = true;
  Autoplayer player(game, out);
  player.BeginBoard();
  // Minutes of game clock, not of real time: 60 gives 3,600,000 ms.
  const float limit = options.maxGameMinutes * 60000.0f;
  int r = 0;
  while (game.Clock() < limit) {
    player.Steer(result.frames);
    r = game.Step(options.frameMs);
    ++result.frames;
    if (options.afterFrame) options.afterFrame(result.frames, game);
    if (r == -1) break;
    player.Watch(r);
  }
  result.completed = r == -1;
  // Prints nothing if the current board already has its line.
  player.Report(result.completed ? "unfinished" : "stopped");
  result.score = game.Score();
  result.boardsFinished = player.Finished();
  result.gameMilliseconds = game.Clock();
  result.stateHash = game.StateHash();
  if (out) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "final score %u boards %d frames %" PRId64 " time %ld hash %016" PRIx64 "\n",
                  result.score, result.boardsFinished, result.frames,
                  static_cast<long>(result.gameMilliseconds), result.stateHash);
    *out << line;
  }
  return result;
}
