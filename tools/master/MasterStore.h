#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "net/ZGRoomList.h"

struct sqlite3;
struct sqlite3_stmt;

// One room report as a hosting copy posts it.
struct MasterReport {
  ZGGuid guid;
  std::string name;
  std::string location;
  std::string notes;
  uint16_t port = 0;
  uint32_t totalPlayers = 0;
  uint32_t onlinePlayers = 0;
  bool active = true;
};

// A listed room and when it last reported (seconds of calendar time).
struct MasterRoom {
  ZGListedRoom room;
  int64_t lastSeen = 0;
};

struct MasterLimits {
  // A room that has not reported for longer is no longer listed (and later removed).
  int64_t expireSeconds = 300;
  // Rooms one address may have listed at once.
  int roomsPerAddress = 16;
};

// The rooms the master server lists, kept in an SQLite file so a restart loses nothing. A
// room is one GUID at one address: a report can only change or remove the room of the
// address it comes from. Not thread-safe: the server holds one lock around it.
class MasterStore {
 public:
  enum class Outcome { kStored, kRemoved, kTooManyRooms, kFailed };

  MasterStore();
  ~MasterStore();
  MasterStore(const MasterStore&) = delete;
  MasterStore& operator=(const MasterStore&) = delete;

  // Opens (creating when missing) the database; `error` says why on failure.
  bool Open(const std::string& path, MasterLimits limits, std::string& error);
  // Stores a report from `address` (dotted IPv4) at time `now`; an inactive report removes
  // that address's room.
  Outcome Report(const MasterReport& report, const std::string& address, int64_t now);
  // The rooms heard from within the expiry time, oldest report first.
  std::vector<MasterRoom> List(int64_t now);
  int64_t ExpireSeconds() const { return limits_.expireSeconds; }
  // Removes rooms long expired; the number removed.
  int Purge(int64_t now);

 private:
  bool Exec(const char* sql);
  sqlite3* db_ = nullptr;
  MasterLimits limits_;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* remove_ = nullptr;
  sqlite3_stmt* exists_ = nullptr;
  sqlite3_stmt* countAddress_ = nullptr;
  sqlite3_stmt* list_ = nullptr;
  sqlite3_stmt* purge_ = nullptr;
};

// Reads a report from the form fields of the request ("id", "name", "location", "notes",
// "port", "totalplayers", "onlineplayers", "active"); false on a missing or bad field.
// Texts are cut to 255 bytes.
class MasterFields {
 public:
  virtual ~MasterFields() = default;
  virtual bool Has(const std::string& key) const = 0;
  virtual std::string Get(const std::string& key) const = 0;
};
bool ReadMasterReport(const MasterFields& fields, MasterReport& report, std::string& error);
