#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gameroom/LobbyTypes.h"

class ZGBitStream;
class RoomFileReader;
class RoomFileWriter;
class ZGLobbyGame;

// One player of a game room: account, statistics and what the server last saw of them.
class ZGLobbyPlayer {
 public:
  virtual ~ZGLobbyPlayer() = default;

  // Recomputes fields that describe this copy of the game (for the local player).
  virtual void RefreshLocalExtras() {}
  virtual int32_t ComputeRating() const { return wins; }
  // A new, empty record of the same class.
  virtual std::unique_ptr<ZGLobbyPlayer> MakeNew() const {
    return std::make_unique<ZGLobbyPlayer>();
  }
  virtual bool IsSaved() const { return true; }
  // The record of the room file at the current version. `server` writes the mailbox.
  virtual void WriteRecord(RoomFileWriter& out, bool server) const;
  // Reads a record of file version `version`; false on a corrupt or short record.
  virtual bool ReadRecord(RoomFileReader& in, uint32_t version, uint32_t gameVersion, bool server);
  virtual const std::string& Name() const { return name; }
  // The game's own fields of PLAYER_DETAILS.
  virtual bool WriteExtras(ZGBitStream&) const { return true; }
  // Reads them; `changed` tells whether anything differed.
  virtual bool ReadExtras(ZGBitStream&, bool& changed) {
    changed = false;
    return true;
  }
  virtual void ClearNews() { news.clear(); }
  virtual void WriteNews(RoomFileWriter& out) const;
  virtual bool ReadNews(RoomFileReader& in);

  // The 8-bit check of the record as written; `server` includes the mailbox.
  uint8_t CheckByte(bool server) const;
  uint8_t NewsCheckByte() const;

  // Raises the update count; it wraps rather than overflows (counts come from files).
  void BumpUpdateCount() {
    updateCount = static_cast<int32_t>(static_cast<uint32_t>(updateCount) + 1u);
  }

  bool IsOnline() const { return (status & lobby::kStatusOnline) != 0; }
  bool IsDeleted() const { return lobby::IsDeleted(status); }
  bool HasRight(uint32_t right) const { return (rights & right) != 0; }

  int32_t id = 0;
  int32_t connection = lobby::kNoConnection;
  int32_t updateCount = 0;
  uint32_t ip = 0;
  uint16_t port = 0;
  uint32_t localIp = 0;
  uint16_t localPort = 0;
  int32_t ping = -1;
  int32_t pingNumber = 0;
  uint32_t pingSentMs = 0;
  int32_t lastBroadcastStatus = -1;
  int32_t lastBroadcastUpdate = -1;
  ZGLobbyTime lastLogin;
  std::vector<ZGLobbyNewsItem> news;
  std::string name;
  std::string installationCode;
  // On a server an Argon2id hash; on a client the local player's password in memory only.
  std::string password;
  std::string notes;
  int32_t wins = 0;
  int32_t losses = 0;
  int32_t quits = 0;
  int32_t rank = -1;
  int32_t rating = 0;
  uint16_t status = 0;
  uint32_t rights = lobby::kDefaultRights;
  ZGLobbyGame* game = nullptr;

 protected:
  virtual void WriteRecordExtras(RoomFileWriter&) const {}
  virtual bool ReadRecordExtras(RoomFileReader&, uint32_t /*gameVersion*/) { return true; }
};

// The game's player: adds the set of built-in board-set packs installed on the player's copy.
class CVLobbyPlayer : public ZGLobbyPlayer {
 public:
  // `installedPacks` tells which packs this copy has (bits 0x01, 0x02, 0x04); may be empty.
  explicit CVLobbyPlayer(std::function<uint8_t()> installedPacks = {})
      : installedPacks_(std::move(installedPacks)) {}

  void RefreshLocalExtras() override {
    if (installedPacks_) packs = installedPacks_();
  }
  // 2 x wins - losses - quits; -1000000 for a player who never finished a game.
  int32_t ComputeRating() const override;
  std::unique_ptr<ZGLobbyPlayer> MakeNew() const override {
    return std::make_unique<CVLobbyPlayer>(installedPacks_);
  }
  bool WriteExtras(ZGBitStream& out) const override;
  bool ReadExtras(ZGBitStream& in, bool& changed) override;

  uint8_t packs = 0;

 protected:
  void WriteRecordExtras(RoomFileWriter& out) const override;
  bool ReadRecordExtras(RoomFileReader& in, uint32_t gameVersion) override;

 private:
  std::function<uint8_t()> installedPacks_;
};

// Writes and reads a news list: a count and the items.
void WriteNewsList(RoomFileWriter& out, const std::vector<ZGLobbyNewsItem>& items);
bool ReadNewsList(RoomFileReader& in, std::vector<ZGLobbyNewsItem>& items);
