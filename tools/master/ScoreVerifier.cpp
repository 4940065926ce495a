/*
 * Decides whether a submitted replay is genuine by playing it again and comparing the outcome.
 * Mount loads the data folders first; Verify then refuses overlong games before any play, picks
 * the mount holding the exact board set, and steps a player through the recorded input under a
 * processor-time limit. The final state is checked before the claimed score and boards, and the
 * first failed check supplies the reason. Verify prepares sets inside the shared mounts, which is
 * why one verifier serves one worker.
 */
#include "ScoreVerifier.h"

#include <cstdio>
#include <ctime>

#include "CVAutoplayData.h"
#include "gameplay/ReplayPlayer.h"

namespace {

// Processor time of the calling thread.
double ThreadCpuSeconds() {
  // This clock stands still while the thread sleeps or waits, so a busy machine or other workers
  // don't use up a replay's allowance. Two readings can be compared just when the same thread took
  // both.
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Frames played between two looks at the clock and the stop flag.
constexpr uint64_t kFramesBetweenChecks = 1024;

ScoreVerdict Refused(std::string reason) {
  ScoreVerdict verdict;
  verdict.reason = std::move(reason);
  return verdict;
}

// "1:23" for 83 s.
std::string PlayTime(double ms) {
  // Fractions of a second are cut off and minutes don't roll over into hours: 83900 ms gives
  // "1:23" and 3723000 ms gives "62:03".
  const auto seconds = static_cast<int64_t>(ms / 1000.0);
  char text[32];
  std::snprintf(text, sizeof text, "%lld:%02lld", static_cast<long long>(seconds / 60),
                static_cast<long long>(seconds % 60));
  return text;
}

std::string Quoted(const std::string& text) {
  return "\"" + text + "\"";
}

}  // namespace

ScoreVerifier::ScoreVerifier() = default;
ScoreVerifier::~ScoreVerifier() = default;

bool ScoreVerifier::Mount(const std::vector<std::string>& folders, std::string& error) {
  for (const std::string& folder : folders) {
    auto data = std::make_unique<CVAutoplayData>();
    if (!data->Mount(folder, error)) return false;
    // Mounts keep the order of the folders, and Verify takes the first that matches. After a
    // failure the folders mounted before it stay in the list.
    mounts_.push_back(std::move(data));
  }
  return true;
}

std::vector<std::pair<std::string, std::string>> ScoreVerifier::Sets() const {
  std::vector<std::pair<std::string, std::string>> sets;
  for (const auto& mount : mounts_) {
    for (const auto& set : mount->Sets()) sets.emplace_back(set->title, set->fileHash);
  }
  return sets;
}

ScoreVerdict ScoreVerifier::Verify(const ScoreSubmission& submission, const ScorePlayLimits& limits,
                                   const std::atomic<bool>* stop) {
  const CVReplay& replay = submission.replay;
  double gameMs = 0;
  for (const CVReplaySegment& s : replay.segments) {
    // Each run stands for `count` frames of equal length, so the sum needs no playing. At 120
    // minutes the limit is 7200000 ms: 450000 frames of 16 ms just fit, one more is refused.
    // Doubles keep huge counts from overflowing.
    for (const CVReplayRun& r : s.runs)
      gameMs += static_cast<double>(r.input.milliseconds) * static_cast<double>(r.count);
  }
  if (gameMs > static_cast<double>(limits.gameMinutes) * 60000.0)
    return Refused("The game lasts longer than the " + std::to_string(limits.gameMinutes) +
                   " minutes this server plays.");

  CVAutoplayData* data = nullptr;
  for (const auto& mount : mounts_) {
    const int index = FindBoardSetByTitle(mount->Sets(), submission.title);
    // A title match alone is not enough: a folder with another version of the set has a different
    // file hash, and the search goes on to the next folder.
    if (index >= 0 && mount->Sets()[static_cast<size_t>(index)]->fileHash == submission.setHash) {
      data = mount.get();
      break;
    }
  }
  if (!data)
    return Refused("The board set " + Quoted(submission.title) +
                   " of the replay is not one this server knows (or not that version of it).");
  std::string error;
  if (data->PrepareSet(submission.title, error) < 0)
    return Refused("The board set " + Quoted(submission.title) +
                   " cannot be played on this server.");

  // Read before the player is built, so setting up the replay counts against the limit too.
  const double cpuStart = ThreadCpuSeconds();
  CVReplayPlayer player(replay, data->Sets(), data->Devices());
  CVReplayCheck check;
  if (!player.Start(check)) return Refused(check.message);
  ScoreVerdict verdict;
  while (player.StepFrame()) {
    // Reading the clock for every frame would slow the play, so the stop flag and the time are
    // looked at on frames 1024, 2048 and so on. A stop can therefore take up to 1024 frames to be
    // noticed.
    if (player.FramesPlayed() % kFramesBetweenChecks != 0) continue;
    if (stop && stop->load()) return Refused("The server stopped before the replay was played.");
    if (ThreadCpuSeconds() - cpuStart > static_cast<double>(limits.cpuSeconds))
      return Refused("Playing the replay took longer than the " +
                     std::to_string(limits.cpuSeconds) + " s this server gives one.");
  }
  verdict.frames = player.FramesPlayed();
  verdict.cpuSeconds = ThreadCpuSeconds() - cpuStart;
  CVGameplay* game = player.Gameplay();
  // A negative time means the play never left the recording. This comes first because a departure
  // usually spoils the later comparisons too, and it can name the moment it happened.
  if (player.DepartedAtMilliseconds() >= 0)
    return Refused("The replayed game departs from the recorded one after " +
                   PlayTime(player.DepartedAtMilliseconds()) +
                   " of play (the replay was changed, or made by another engine).");
  // Any last result other than -1 counts as a game still under way, so a replay cut off early
  // can't enter its score so far.
  if (!game || player.LastResult() != -1)
    return Refused("The replay ends before its game is over.");
  verdict.played = game->BestResult();
  if (player.StateHash() != replay.finalHash || !player.SegmentsMatched())
    return Refused("The replayed game does not end in the state the replay states.");
  if (!player.ResumesMatched())
    return Refused("A resumed game of the replay does not start where it was saved.");
  const CVGameResult& claim = submission.claim;
  if (claim.score != verdict.played.score)
    return Refused("The replay claims a score of " + std::to_string(claim.score) +
                   "; the replayed game ends with " + std::to_string(verdict.played.score) + ".");
  if (claim.boardsReached != verdict.played.boardsReached)
    return Refused("The replay claims " + std::to_string(claim.boardsReached) +
                   " boards; the replayed game reached " +
                   std::to_string(verdict.played.boardsReached) + ".");
  // The one place that accepts; every refusal above returns before it.
  verdict.accepted = true;
  return verdict;
}
