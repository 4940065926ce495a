#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ScoreRateLimit.h"
#include "ScoreStore.h"
#include "ScoreVerifier.h"

// Limits of the score service; every one is an option of corvent-master.
struct ScoreServiceLimits {
  // Worker threads that play submissions, each with its own copy of the board sets.
  int workers = 2;
  // Submissions waiting to be played; more are answered "busy".
  size_t queue = 64;
  // A submission's body (one replay file).
  size_t maxBodyBytes = 1u << 20;
  // Submissions one address may send a minute.
  int submissionsPerMinute = 6;
  // Results of refused submissions (and of games sent again) kept in memory for the game
  // to ask about; the oldest are forgotten first.
  size_t resultsKept = 10000;
  ScorePlayLimits play;
};

// An answer of the service: HTTP status and text.
struct ScoreReply {
  int status = 200;
  std::string text;
};

// World high scores that are proved by playing: a submitted replay waits in a bounded queue,
// a worker plays it with the engine over the server's own board sets, and only a game that
// ends as its replay states goes into its set's world table (with the replay). A refusal is
// a log line and a reason the game can ask for, nothing stored. Submit, Result, Table and the
// page are called on the HTTP server's thread and never wait for a worker.
class ScoreService {
 public:
  using LogSink = std::function<void(const std::string&)>;
  using Clock = std::function<int64_t()>;

  // `steadyMs`: a steady clock in milliseconds (rate limits, the time a result takes);
  // `calendarSeconds`: when an entry was accepted. Both default to the system's.
  ScoreService(ScoreStore& store, ScoreServiceLimits limits, LogSink log, Clock steadyMs = {},
               Clock calendarSeconds = {});
  ~ScoreService();
  ScoreService(const ScoreService&) = delete;
  ScoreService& operator=(const ScoreService&) = delete;

  // Mounts the data folders for every worker and starts them; false with the reason.
  bool Start(const std::vector<std::string>& dataFolders, std::string& error);
  // Ends the workers (a replay being played is given up).
  void Stop();

  // POST /scores from `peer` (its address as text).
  ScoreReply Submit(const std::string& body, const std::string& peer);
  // GET /scores/result?id=ID
  ScoreReply Result(const std::string& id);
  // GET /scores?set=TITLE&hash=HEX: the text, shared by every answer until the table changes.
  std::shared_ptr<const std::string> Table(const std::string& title, const std::string& setHash);
  // GET /scores/replay?id=ID: the bytes of an accepted entry's replay.
  std::optional<std::string> Replay(const std::string& id);
  // The page's section: every set the server plays or has entries for, its top ten.
  std::shared_ptr<const std::string> PageSection();

  // Submissions waiting or being played.
  size_t Pending();
  const ScoreServiceLimits& Limits() const { return limits_; }

 private:
  struct Job {
    std::unique_ptr<ScoreSubmission> submission;
    std::string body;
    std::string peer;
  };
  using SetKey = std::pair<std::string, std::string>;

  void Work(ScoreVerifier& verifier);
  void Finish(const Job& job, const ScoreVerdict& verdict, int64_t tookMs);
  // Keeps a result that is not in the store; the oldest go beyond the limit. Under mutex_.
  void Remember(const std::string& id, std::string result);
  // The answer for a known id; nullopt when unknown. Under mutex_.
  std::optional<ScoreReply> Known(const std::string& id);
  std::string AcceptedText(const WorldRank& rank) const;
  // Seconds until a submission at `position` (0: next) is played. Under mutex_.
  int64_t WaitSeconds(size_t position) const;
  void Log(const std::string& line);
  int64_t SteadyMs() const;
  int64_t CalendarSeconds() const;

  ScoreStore& store_;
  ScoreServiceLimits limits_;
  LogSink log_;
  Clock steadyMs_;
  Clock calendarSeconds_;
  ScoreRateLimit rate_;  // the server's thread only

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<Job> queue_;
  std::unordered_map<std::string, size_t> pending_;       // id -> submission number
  size_t submitted_ = 0;                                  // numbers given so far
  size_t started_ = 0;                                    // numbers taken by a worker
  std::unordered_map<std::string, std::string> results_;  // id -> answer text
  std::deque<std::string> resultOrder_;
  double averageMs_ = 1000;  // time a replay takes to play, lately
  std::set<SetKey> sets_;    // the sets that have a table
  std::map<SetKey, std::shared_ptr<const std::string>> tables_;
  std::shared_ptr<const std::string> page_;
  uint64_t changes_ = 0;  // tables changed so far: a text read before a change is not kept

  std::atomic<bool> stop_{false};
  std::vector<std::unique_ptr<ScoreVerifier>> verifiers_;
  std::vector<std::thread> workers_;
};
