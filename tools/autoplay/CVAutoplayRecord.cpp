/*
 * Plays one autoplay game while a recorder notes each frame, and returns the replay, or an empty
 * one when the game does not start.
 */
#include "CVAutoplayRecord.h"

#include "boardproof/CVAutoplayPaddle.h"
#include "gameplay/ReplayRecorder.h"
#include "util/Random.h"

CVReplay RecordAutoplayGame(CVBoardSetList& sets, int32_t index, const CVAutoplayOptions& options,
                            bool jitter, int32_t timeLimit, bool repeatBoards) {
  ZGRandom random;
  random.Seed(options.seed);
  CVGameSession session;
  session.options.selectedBoardSet = index;
  session.options.difficulty = options.difficulty;
  session.options.randomBoards = options.randomBoards;
  session.options.timeLimit = timeLimit;
  session.options.repeatBoards = repeatBoards;
  session.players.resize(1);
  session.players[0].name = "Autoplay";
  CVGameplay game(session, sets, random, options.devices);
  game.SetPointerConfined(true);
  CVReplayRecorder recorder;
  // The recorder gets the same seed as the game's generator, before NewGame can draw from it.
  recorder.BeginNewGame(session, *sets[static_cast<size_t>(index)], options.seed, true, 0);
  if (!game.NewGame(false)) return {};
  recorder.RecordFrame(game, 0.0f);
  game.Step(0.0f);
  ZGRandom wander;
  // Jitter has its own generator, so its draws leave the game's random sequence alone.
  wander.Seed(options.seed + 1);
  const float limit = options.maxGameMinutes * 60000.0f;
  for (int64_t frame = 0; game.Clock() < limit; ++frame) {
    SteerAutoplayPaddle(game, frame);
    float ms = options.frameMs;
    // Works in tenths: 16 ms and a draw of 3 give 163 * 0.1 = 16.3 ms.
    if (jitter) ms = static_cast<float>((static_cast<int>(ms * 10) + wander.Int(7)) * 0.1);
    recorder.RecordFrame(game, ms);
    if (game.Step(ms) == -1) break;
  }
  recorder.Finish(game);
  return recorder.Replay();
}
