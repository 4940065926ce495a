/*
 * Keeps reported rooms in an SQLite table and turns request fields into reports. ReadMasterReport
 * checks the untyped field texts and fills a MasterReport, which Report then uses to delete,
 * insert or update the row for that GUID and address. Open must succeed before the other calls,
 * because they run the statements it prepares and use the limits it stores. Expiry is judged
 * against the time the caller passes in: List hides silent rooms, and Purge deletes them later.
 */
#include "MasterStore.h"

#include <sqlite3.h>

#include "MasterDatabase.h"

namespace {

constexpr size_t kMaxReportText = 255;

// Accepts plain decimal digits, so signs, spaces and an empty text fail. On failure value is left
// as it was.
bool ParseUnsigned(const std::string& text, uint32_t max, uint32_t& value) {
  // Ten digits are enough for a 32-bit number and at most 9999999999, so the 64-bit sum below
  // cannot wrap before it is compared with max.
  if (text.empty() || text.size() > 10) return false;
  uint64_t result = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    result = result * 10 + static_cast<uint64_t>(c - '0');
  }
  if (result > max) return false;
  value = static_cast<uint32_t>(result);
  return true;
}

std::string Column(sqlite3_stmt* statement, int column) {
  // The text is fetched before its size, so that the byte count belongs to the UTF-8 form returned
  // here. A NULL column becomes an empty string.
  const unsigned char* text = sqlite3_column_text(statement, column);
  const int bytes = sqlite3_column_bytes(statement, column);
  return text ? std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(bytes))
              : std::string();
}

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite take its own copy, so the caller's string may go away before the
  // statement is stepped.
  sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

}  // namespace

MasterStore::MasterStore() = default;

MasterStore::~MasterStore() {
  // Statements go before the connection, since sqlite3_close refuses to close while prepared
  // statements remain. Finalizing a null pointer does nothing, so this also works after an Open
  // that failed halfway.
  for (sqlite3_stmt* statement : {upsert_, remove_, exists_, countAddress_, list_, purge_}) {
    sqlite3_finalize(statement);
  }
  if (db_) sqlite3_close(db_);
}

bool MasterStore::Exec(const char* sql) {
  return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool MasterStore::Open(const std::string& path, MasterLimits limits, std::string& error) {
  limits_ = limits;
  db_ = OpenMasterDatabase(path, error);
  if (!db_) return false;
  // The table must exist before the statements below are prepared, because SQLite resolves table
  // and column names at that point. The primary key of guid and address is also what the upsert's
  // conflict clause relies on.
  if (!Exec("CREATE TABLE IF NOT EXISTS rooms ("
            " guid TEXT NOT NULL, address TEXT NOT NULL, port INTEGER NOT NULL,"
            " name TEXT NOT NULL, location TEXT NOT NULL, notes TEXT NOT NULL,"
            " total INTEGER NOT NULL, online INTEGER NOT NULL, last_seen INTEGER NOT NULL,"
            " PRIMARY KEY (guid, address))") ||
      !Exec("CREATE INDEX IF NOT EXISTS rooms_by_address ON rooms (address)")) {
    error = sqlite3_errmsg(db_);
    return false;
  }
  // Pairs each member pointer with its SQL, so that one loop prepares them all. After a failure
  // the statements already made stay in their members for the destructor.
  struct Prepared {
    sqlite3_stmt** statement;
    const char* sql;
  };
  const Prepared statements[] = {
      {&upsert_,
       "INSERT INTO rooms (guid, address, port, name, location, notes, total, online, "
       "last_seen) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) ON CONFLICT (guid, address) DO "
       "UPDATE SET port = ?3, name = ?4, location = ?5, notes = ?6, total = ?7, online = ?8, "
       "last_seen = ?9"},
      {&remove_, "DELETE FROM rooms WHERE guid = ?1 AND address = ?2"},
      {&exists_, "SELECT 1 FROM rooms WHERE guid = ?1 AND address = ?2"},
      {&countAddress_, "SELECT COUNT(*) FROM rooms WHERE address = ?1 AND last_seen >= ?2"},
      {&list_,
       "SELECT guid, name, location, notes, address, port, total, online, last_seen FROM rooms "
       "WHERE last_seen >= ?1 ORDER BY last_seen, guid, address"},
      {&purge_, "DELETE FROM rooms WHERE last_seen < ?1"},
  };
  for (const Prepared& prepared : statements) {
    if (sqlite3_prepare_v2(db_, prepared.sql, -1, prepared.statement, nullptr) != SQLITE_OK) {
      error = sqlite3_errmsg(db_);
      return false;
    }
  }
  return true;
}

// An inactive report deletes and returns early. An active one checks whether the room is known,
// applies the address limit if it is new, and then writes it.
MasterStore::Outcome MasterStore::Report(const MasterReport& report, const std::string& address,
                                         int64_t now) {
  const std::string guid = GuidToString(report.guid);
  if (!report.active) {
    sqlite3_reset(remove_);
    BindText(remove_, 1, guid);
    BindText(remove_, 2, address);
    // Deleting a room that is not there also ends in SQLITE_DONE, so a repeated goodbye still
    // answers kRemoved.
    return sqlite3_step(remove_) == SQLITE_DONE ? Outcome::kRemoved : Outcome::kFailed;
  }
  sqlite3_reset(exists_);
  BindText(exists_, 1, guid);
  BindText(exists_, 2, address);
  const int known = sqlite3_step(exists_);
  if (known != SQLITE_ROW && known != SQLITE_DONE) return Outcome::kFailed;
  // The limit applies only to a room without a row. One that already has a row may keep reporting
  // while its address is at the limit.
  if (known == SQLITE_DONE) {
    sqlite3_reset(countAddress_);
    BindText(countAddress_, 1, address);
    // Expired rooms do not use up the address's share. With the default 300 seconds and now =
    // 1000, rows last seen at 700 or later count, and once 16 of them exist a further room is
    // refused.
    sqlite3_bind_int64(countAddress_, 2, now - limits_.expireSeconds);
    if (sqlite3_step(countAddress_) != SQLITE_ROW) return Outcome::kFailed;
    if (sqlite3_column_int64(countAddress_, 0) >= limits_.roomsPerAddress) {
      return Outcome::kTooManyRooms;
    }
  }
  sqlite3_reset(upsert_);
  BindText(upsert_, 1, guid);
  BindText(upsert_, 2, address);
  sqlite3_bind_int(upsert_, 3, report.port);
  BindText(upsert_, 4, report.name);
  BindText(upsert_, 5, report.location);
  BindText(upsert_, 6, report.notes);
  sqlite3_bind_int64(upsert_, 7, report.totalPlayers);
  sqlite3_bind_int64(upsert_, 8, report.onlinePlayers);
  sqlite3_bind_int64(upsert_, 9, now);
  return sqlite3_step(upsert_) == SQLITE_DONE ? Outcome::kStored : Outcome::kFailed;
}

// Uses the same inclusive cutoff as the count in Report, so a room seen exactly expireSeconds ago
// is still listed.
std::vector<MasterRoom> MasterStore::List(int64_t now) {
  std::vector<MasterRoom> rooms;
  sqlite3_reset(list_);
  sqlite3_bind_int64(list_, 1, now - limits_.expireSeconds);
  while (sqlite3_step(list_) == SQLITE_ROW) {
    MasterRoom entry;
    // A row whose id does not parse is left out, and the rest of the list still goes through.
    if (!StringToGuid(Column(list_, 0), entry.room.guid)) continue;
    entry.room.name = Column(list_, 1);
    entry.room.location = Column(list_, 2);
    entry.room.notes = Column(list_, 3);
    entry.room.address = Column(list_, 4);
    entry.room.port = static_cast<uint16_t>(sqlite3_column_int(list_, 5));
    entry.room.totalPlayers = static_cast<uint32_t>(sqlite3_column_int64(list_, 6));
    entry.room.onlinePlayers = static_cast<uint32_t>(sqlite3_column_int64(list_, 7));
    entry.lastSeen = sqlite3_column_int64(list_, 8);
    rooms.push_back(std::move(entry));
  }
  return rooms;
}

// Waits twice the expiry time. With 300 seconds and now = 1000, rows last seen before 400 are
// deleted, while those from 400 to 699 stay stored but unlisted. A failed delete counts as 0.
int MasterStore::Purge(int64_t now) {
  sqlite3_reset(purge_);
  // Kept a while past expiry, then removed for good.
  sqlite3_bind_int64(purge_, 1, now - 2 * limits_.expireSeconds);
  if (sqlite3_step(purge_) != SQLITE_DONE) return 0;
  return sqlite3_changes(db_);
}

// Checks the required fields first, then each value. The name, location and notes are not in the
// required list.
bool ReadMasterReport(const MasterFields& fields, MasterReport& report, std::string& error) {
  for (const char* key : {"id", "port", "totalplayers", "onlineplayers", "active"}) {
    if (!fields.Has(key)) {
      error = std::string("missing field ") + key;
      return false;
    }
  }
  // Parsing goes into a local copy, so the caller's report is changed only when every check has
  // passed.
  MasterReport parsed;
  if (!StringToGuid(fields.Get("id"), parsed.guid)) {
    error = "bad id";
    return false;
  }
  uint32_t port = 0, active = 0;
  // Zero parses but is no usable port, hence the extra test. The upper bound makes the later cast
  // to 16 bits lossless.
  if (!ParseUnsigned(fields.Get("port"), 65535, port) || port == 0) {
    error = "bad port";
    return false;
  }
  if (!ParseUnsigned(fields.Get("totalplayers"), 999999, parsed.totalPlayers) ||
      !ParseUnsigned(fields.Get("onlineplayers"), 999999, parsed.onlinePlayers)) {
    error = "bad player count";
    return false;
  }
  if (!ParseUnsigned(fields.Get("active"), 1, active)) {
    error = "bad active flag";
    return false;
  }
  parsed.port = static_cast<uint16_t>(port);
  parsed.active = active != 0;
  parsed.name = fields.Get("name").substr(0, kMaxReportText);
  parsed.location = fields.Get("location").substr(0, kMaxReportText);
  parsed.notes = fields.Get("notes").substr(0, kMaxReportText);
  // The search also gives npos for an empty text, so empty and all-space names are both refused. A
  // report that removes a room needs no name.
  if (parsed.active && parsed.name.find_first_not_of(' ') == std::string::npos) {
    error = "empty name";
    return false;
  }
  report = std::move(parsed);
  return true;
}
