#pragma once
#include <memory>
#include <string>

#include "gameplay/ReplayFormat.h"
#include "net/WorldScoreAnswers.h"
#include "net/WorldScoreExchange.h"
#include "net/WorldScoreSubmission.h"

struct CVSettings;

// The game's side of the world high scores, for the whole run: a finished standard game's
// replay is sent to the "Score Server" (when "Submit Scores" is on) once the high-score
// screen knows the name the player typed, and its result is followed; the world table of
// a set and the replay of a world entry are fetched for the high-score screen. Everything
// runs in the background: Pump, called each frame, moves it on and never waits.
class CVWorldScores {
 public:
  // A fetch of a world table or of a world entry's replay.
  struct Fetch {
    enum State { kNone, kLoading, kReady, kFailed };
    State state = kNone;
    std::string text;  // what the player is told while loading or after a failure
  };

  explicit CVWorldScores(const CVSettings* settings, ZGHttpLimits limits = {});
  ~CVWorldScores();

  // Game over of a standard game: with "Submit Scores" on, its replay waits for its name.
  void GameFinished(const CVReplay& replay);
  bool HasGameAwaitingName() const { return awaiting_ != nullptr; }
  // Sends the waiting game, under `name` when one is given (the name typed in the name
  // entry), else under the name it was played with. Nothing without a waiting game.
  void SubmitFinishedGame(const std::string* name);

  // Once a frame, with the frame's time.
  void Pump(float elapsedMs);

  // The latest submission: its set and what the player is told (empty when none).
  const std::string& SubmissionTitle() const { return submissionTitle_; }
  std::string SubmissionText() const;

  // The world table of `title` (the set file's hash names the set exactly): fetched unless
  // it is loading or here already (`again` fetches it anew).
  void AskTable(const std::string& title, const std::string& hash, bool again = false);
  const Fetch& TableFetch() const { return table_; }
  const WorldTable& Table() const { return tableRows_; }
  const std::string& TableTitle() const { return tableTitle_; }

  // A world entry's replay, written to `path` once it is here.
  void AskReplay(const std::string& id, const std::string& path);
  const Fetch& ReplayFetch() const { return replay_; }
  const std::string& ReplayPath() const { return replayPath_; }
  // Forgets a finished replay fetch (the screen has taken it).
  void ForgetReplay() { replay_ = {}; }

  // The high-score screen shows the world table (kept while a world replay plays).
  bool worldShown = false;

 private:
  bool Server(WorldScoreServer& server, std::string& problem) const;
  void PumpTable();
  void PumpReplay();

  const CVSettings* settings_;
  ZGHttpLimits limits_;
  std::unique_ptr<CVReplay> awaiting_;
  std::unique_ptr<WorldScoreSubmission> submission_;
  std::string submissionTitle_;
  std::string submissionProblem_;
  bool submissionSeen_ = false;  // its end was seen (the table is fetched again once)

  WorldScoreExchange tableExchange_;
  Fetch table_;
  WorldTable tableRows_;
  std::string tableTitle_;
  std::string tableHash_;

  WorldScoreExchange replayExchange_;
  Fetch replay_;
  std::string replayPath_;
};

inline constexpr const char* kWorldLoadingText = "Asking the score server ...";
