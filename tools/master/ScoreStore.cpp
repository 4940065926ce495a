/*
 * Stores accepted games with their replays in SQLite and ranks them within their set. Open creates
 * the table and prepares the statements that the other methods share, so it must succeed first.
 * Those methods each hold mutex_ for their whole run, because a prepared statement has one set of
 * bindings and one cursor. The ranking order is written out in the index, in the top query and in
 * the query that counts better entries, and these must agree.
 */
#include "ScoreStore.h"

#include <sqlite3.h>

#include "MasterDatabase.h"

namespace {

std::string Column(sqlite3_stmt* statement, int column) {
  // Read as a blob so that replay bytes, zeros included, come back unchanged. SQLite gives a null
  // pointer for NULL and for an empty blob, and both become an empty string.
  const void* data = sqlite3_column_blob(statement, column);
  const int bytes = sqlite3_column_bytes(statement, column);
  return data ? std::string(static_cast<const char*>(data), static_cast<size_t>(bytes))
              : std::string();
}

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Resets a statement whatever way its use ends.
class Use {
 public:
  // Declare it after the lock, so that it is destroyed first and the statement is reset while
  // mutex_ is still held.
  explicit Use(sqlite3_stmt* statement) : statement_(statement) { sqlite3_reset(statement_); }
  ~Use() {
    sqlite3_reset(statement_);
    // A reset alone keeps the bound values, so this also lets go of SQLite's copy of a whole
    // replay.
    sqlite3_clear_bindings(statement_);
  }
  sqlite3_stmt* operator*() const { return statement_; }

 private:
  sqlite3_stmt* statement_;
};

// The statement must stand on a row whose columns follow kColumns.
WorldScore ReadEntry(sqlite3_stmt* s) {
  WorldScore e;
  e.id = Column(s, 0);
  e.title = Column(s, 1);
  e.setHash = Column(s, 2);
  e.name = Column(s, 3);
  e.score = static_cast<uint32_t>(sqlite3_column_int64(s, 4));
  e.boards = static_cast<int32_t>(sqlite3_column_int64(s, 5));
  e.acceptedAt = sqlite3_column_int64(s, 6);
  return e;
}

// The order is fixed in three places: here, in the column numbers of ReadEntry, and in the
// parameters 1 to 7 that Add binds.
constexpr const char* kColumns = "id, set_title, set_hash, name, score, boards, accepted_at";

}  // namespace

ScoreStore::ScoreStore() = default;

ScoreStore::~ScoreStore() {
  // SQLite will not close a connection that still has statements, so they are finalized first.
  // Null ones are ignored.
  for (sqlite3_stmt* s : {insert_, byGame_, entry_, better_, count_, top_, replay_, sets_})
    sqlite3_finalize(s);
  if (db_) sqlite3_close(db_);
}

bool ScoreStore::Exec(const char* sql) {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool ScoreStore::Open(const std::string& path, std::string& error) {
  std::lock_guard lock(mutex_);
  db_ = OpenMasterDatabase(path, error);
  if (!db_) return false;
  // The id and the game are both unique, which lets one insert detect a resubmission as well as
  // the same game under another id. The index follows the ranking order, so the best rows of a set
  // can be read without sorting.
  if (!Exec("CREATE TABLE IF NOT EXISTS world_scores ("
            " id TEXT PRIMARY KEY, game TEXT NOT NULL UNIQUE, set_title TEXT NOT NULL,"
            " set_hash TEXT NOT NULL, name TEXT NOT NULL, score INTEGER NOT NULL,"
            " boards INTEGER NOT NULL, accepted_at INTEGER NOT NULL, replay BLOB NOT NULL)") ||
      !Exec("CREATE INDEX IF NOT EXISTS world_scores_ranked ON world_scores"
            " (set_title, set_hash, score DESC, boards DESC, accepted_at, id)")) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  const std::string columns = kColumns;
  // DO NOTHING without a named column covers a clash on either the id or the game. The statement
  // then succeeds without adding a row.
  const std::string insert = "INSERT INTO world_scores (" + columns +
                             ", game, replay) VALUES (?1, ?2, ?3, ?4, ?5, ?6, "
                             "?7, ?8, ?9) ON CONFLICT DO NOTHING";
  const std::string entry = "SELECT " + columns + " FROM world_scores WHERE id = ?1";
  const std::string top = "SELECT " + columns +
                          " FROM world_scores WHERE set_title = ?1 AND set_hash = ?2 ORDER BY "
                          "score DESC, boards DESC, accepted_at, id LIMIT ?3";
  struct Prepared {
    sqlite3_stmt** statement;
    std::string sql;
  };
  // The better_ query spells out the ranking as a comparison: higher score, then more boards, then
  // earlier acceptance, then smaller id. As ids are unique, no two entries of a set share a rank.
  const Prepared statements[] = {
      {&insert_, insert},
      {&byGame_, "SELECT id FROM world_scores WHERE game = ?1"},
      {&entry_, entry},
      {&better_,
       "SELECT COUNT(*) FROM world_scores WHERE set_title = ?1 AND set_hash = ?2 AND (score > ?3 "
       "OR (score = ?3 AND (boards > ?4 OR (boards = ?4 AND (accepted_at < ?5 OR (accepted_at = "
       "?5 AND id < ?6))))))"},
      {&count_, "SELECT COUNT(*) FROM world_scores WHERE set_title = ?1 AND set_hash = ?2"},
      {&top_, top},
      {&replay_, "SELECT replay FROM world_scores WHERE id = ?1"},
      {&sets_,
       "SELECT DISTINCT set_title, set_hash FROM world_scores ORDER BY set_title, set_hash"},
  };
  // SQLite keeps its own copy of the SQL, so these local strings may go when Open returns.
  for (const Prepared& p : statements) {
    if (sqlite3_prepare_v2(db_, p.sql.c_str(), -1, p.statement, nullptr) != SQLITE_OK) {
      error = sqlite3_errmsg(db_);
      return false;
    }
  }
  return true;
}

// Tries the insert first and looks for the earlier entry only if no row was added. The argument
// existing is set only for kSameGame.
ScoreStore::Added ScoreStore::Add(const WorldScore& e, const std::string& gameKey,
                                  const std::string& replay, std::string& existing) {
  std::lock_guard lock(mutex_);
  {
    Use s(insert_);
    BindText(*s, 1, e.id);
    BindText(*s, 2, e.title);
    BindText(*s, 3, e.setHash);
    BindText(*s, 4, e.name);
    sqlite3_bind_int64(*s, 5, e.score);
    sqlite3_bind_int64(*s, 6, e.boards);
    sqlite3_bind_int64(*s, 7, e.acceptedAt);
    BindText(*s, 8, gameKey);
    sqlite3_bind_blob(*s, 9, replay.data(), static_cast<int>(replay.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(*s) != SQLITE_DONE) return Added::kFailed;
    // A clash also ends in SQLITE_DONE, so the row count tells the cases apart: 1 for a new entry,
    // 0 for a clash. The lock keeps another thread from changing the count in between.
    if (sqlite3_changes(db_) == 1) return Added::kAdded;
  }
  Use s(byGame_);
  BindText(*s, 1, gameKey);
  // No row means that the clash was on the id alone, with a different game key, or that the lookup
  // failed.
  if (sqlite3_step(*s) != SQLITE_ROW) return Added::kFailed;
  existing = Column(*s, 0);
  return Added::kSameGame;
}

// Runs three queries under one lock, so no entry can be added through this store between the rank
// and the total. An unknown id gives nullopt.
std::optional<WorldRank> ScoreStore::RankOf(const std::string& id) {
  std::lock_guard lock(mutex_);
  WorldScore e;
  {
    Use s(entry_);
    BindText(*s, 1, id);
    if (sqlite3_step(*s) != SQLITE_ROW) return std::nullopt;
    // The entry is copied out, so its statement can be reset before the next query uses the
    // values.
    e = ReadEntry(*s);
  }
  WorldRank rank;
  rank.title = e.title;
  rank.setHash = e.setHash;
  {
    Use s(better_);
    BindText(*s, 1, e.title);
    BindText(*s, 2, e.setHash);
    sqlite3_bind_int64(*s, 3, e.score);
    sqlite3_bind_int64(*s, 4, e.boards);
    sqlite3_bind_int64(*s, 5, e.acceptedAt);
    BindText(*s, 6, e.id);
    if (sqlite3_step(*s) != SQLITE_ROW) return std::nullopt;
    // Two better entries make this one third. The best entry has none above it and gets rank 1.
    rank.rank = sqlite3_column_int64(*s, 0) + 1;
  }
  Use s(count_);
  BindText(*s, 1, e.title);
  BindText(*s, 2, e.setHash);
  if (sqlite3_step(*s) != SQLITE_ROW) return std::nullopt;
  rank.of = sqlite3_column_int64(*s, 0);
  return rank;
}

// Returns fewer than count entries when the set has fewer, and an empty list for an unknown set.
std::vector<WorldScore> ScoreStore::Top(const std::string& title, const std::string& setHash,
                                        int count) {
  std::lock_guard lock(mutex_);
  std::vector<WorldScore> entries;
  Use s(top_);
  BindText(*s, 1, title);
  BindText(*s, 2, setHash);
  sqlite3_bind_int(*s, 3, count);
  while (sqlite3_step(*s) == SQLITE_ROW) entries.push_back(ReadEntry(*s));
  return entries;
}

std::optional<std::string> ScoreStore::Replay(const std::string& id) {
  std::lock_guard lock(mutex_);
  Use s(replay_);
  BindText(*s, 1, id);
  if (sqlite3_step(*s) != SQLITE_ROW) return std::nullopt;
  return Column(*s, 0);
}

// Lists only sets with at least one entry, as pairs of title and hash.
std::vector<std::pair<std::string, std::string>> ScoreStore::Sets() {
  std::lock_guard lock(mutex_);
  std::vector<std::pair<std::string, std::string>> sets;
  Use s(sets_);
  while (sqlite3_step(*s) == SQLITE_ROW) sets.emplace_back(Column(*s, 0), Column(*s, 1));
  return sets;
}
