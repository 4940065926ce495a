#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "ScoreSubmission.h"

class CVAutoplayData;

// What playing a submission may take.
struct ScorePlayLimits {
  // Game time the replay may hold (its frame times added up).
  int64_t gameMinutes = 120;
  // Processor time the worker may spend playing it.
  int64_t cpuSeconds = 60;
};

struct ScoreVerdict {
  bool accepted = false;
  std::string reason;  // why not (one line, for the player)
  // The result the replayed game ended with (set when it was played to its end).
  CVGameResult played;
  uint64_t frames = 0;
  double cpuSeconds = 0;
};

// Plays submissions headless with the engine over the server's own copies of the board
// sets: one or more data folders as the game installs them, each mounted as the game
// mounts its own (pictures and all, so brick kinds are the game's). A set is found by its
// title and the hash of its file; several versions of a set live in several folders. Not
// thread-safe: each worker has its own.
class ScoreVerifier {
 public:
  ScoreVerifier();
  ~ScoreVerifier();
  ScoreVerifier(const ScoreVerifier&) = delete;
  ScoreVerifier& operator=(const ScoreVerifier&) = delete;

  // False, with the reason, when a folder cannot be mounted.
  bool Mount(const std::vector<std::string>& folders, std::string& error);
  // Every set of the mounted folders: title and hash.
  std::vector<std::pair<std::string, std::string>> Sets() const;

  // Plays the submission to its end and compares what it states with what the game did:
  // its final state, score and boards. The name is the player's to choose (the one typed
  // for the entry), not a result of play.
  // `stop` ends a verification early (refused) when set.
  ScoreVerdict Verify(const ScoreSubmission& submission, const ScorePlayLimits& limits,
                      const std::atomic<bool>* stop = nullptr);

 private:
  std::vector<std::unique_ptr<CVAutoplayData>> mounts_;
};
