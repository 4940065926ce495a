#pragma once
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

// One verified world score.
struct WorldScore {
  std::string id;  // the submission's id
  std::string title;
  std::string setHash;
  std::string name;
  uint32_t score = 0;
  int32_t boards = 0;
  int64_t acceptedAt = 0;  // seconds of calendar time
};

struct WorldRank {
  int64_t rank = 0;  // 1 is the best
  int64_t of = 0;    // entries in the set's table
  std::string title;
  std::string setHash;
};

// The verified world scores, in their own table of the master's SQLite file, each with
// the replay that proved it. A set's table is ordered by score, then boards reached, then
// who came first. Only accepted submissions are written. Thread-safe: one lock around the
// connection.
class ScoreStore {
 public:
  enum class Added { kAdded, kSameGame, kFailed };

  ScoreStore();
  ~ScoreStore();
  ScoreStore(const ScoreStore&) = delete;
  ScoreStore& operator=(const ScoreStore&) = delete;

  bool Open(const std::string& path, std::string& error);
  // Adds an entry with its replay bytes; kSameGame (with that entry's id in `existing`) when
  // the same game (`gameKey`) is already in.
  Added Add(const WorldScore& entry, const std::string& gameKey, const std::string& replay,
            std::string& existing);
  std::optional<WorldRank> RankOf(const std::string& id);
  // The best `count` entries of a set, best first.
  std::vector<WorldScore> Top(const std::string& title, const std::string& setHash, int count);
  std::optional<std::string> Replay(const std::string& id);
  // Every set with an entry: title and hash.
  std::vector<std::pair<std::string, std::string>> Sets();

 private:
  bool Exec(const char* sql);
  std::mutex mutex_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* byGame_ = nullptr;
  sqlite3_stmt* entry_ = nullptr;
  sqlite3_stmt* better_ = nullptr;
  sqlite3_stmt* count_ = nullptr;
  sqlite3_stmt* top_ = nullptr;
  sqlite3_stmt* replay_ = nullptr;
  sqlite3_stmt* sets_ = nullptr;
};
