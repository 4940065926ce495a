#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gameroom/LobbyTypes.h"
#include "gameroom/PasswordHash.h"
#include "gameroom/ZGLobbyGame.h"
#include "gameroom/ZGLobbyPlayer.h"
#include "util/Guid.h"

// The in-memory picture of one game room: identity, players, hosted games, chat rooms, news
// and banned installation codes. The server's copy is authoritative and saved in the room
// folder; a client keeps its own copy in the same format.
class ZGLobby {
 public:
  enum LoadResult { kLoaded = 0, kMissing = 1, kCorrupted = 2 };

  struct Options {
    std::string folder;  // the "GameRooms" folder, with or without a trailing slash
    bool server = false;
    ZGPasswordCost passwordCost = ZGPasswordCost::Interactive();
    // The record new players are made from (a ZGLobbyPlayer when null).
    std::unique_ptr<ZGLobbyPlayer> playerPrototype;
    // Receives every room-log line too (the tools print them); may be empty.
    std::function<void(const std::string&)> logSink;
  };

  ZGLobby(const ZGGuid& guid, std::string name, Options options);
  virtual ~ZGLobby();
  ZGLobby(const ZGLobby&) = delete;
  ZGLobby& operator=(const ZGLobby&) = delete;

  virtual void RemoveGame(int32_t gameId);
  // Gives the game the next game ID.
  virtual ZGLobbyGame* AddGame(std::unique_ptr<ZGLobbyGame> game);
  // Keeps the game's ID; refuses a duplicate.
  virtual ZGLobbyGame* AddGameKeepId(std::unique_ptr<ZGLobbyGame> game);
  virtual void ReservedA() {}
  virtual void ReservedB() {}
  virtual void RemoveChatRoom(int32_t chatRoomId);
  virtual bool SaveRoomFile();
  virtual int LoadRoomFile();
  virtual bool SavePlayerNews(const ZGLobbyPlayer& player);
  virtual bool LoadPlayerNews(ZGLobbyPlayer& player);

  // Lookups. Names compare case-insensitively.
  ZGLobbyPlayer* FindPlayer(int32_t id) const;
  ZGLobbyPlayer* FindPlayerByName(const std::string& name) const;
  ZGLobbyPlayer* FindPlayerOnConnection(int32_t connection) const;
  ZGLobbyGame* FindGame(int32_t id) const;
  ZGLobbyChatRoom* FindChatRoom(int32_t id) const;

  // Gives the player the next player ID.
  ZGLobbyPlayer* AddPlayer(std::unique_ptr<ZGLobbyPlayer> player);
  // Keeps the player's ID (client copies); refuses a duplicate.
  ZGLobbyPlayer* AddPlayerKeepId(std::unique_ptr<ZGLobbyPlayer> player);
  // Takes back a player just added (its record could not be saved); the ID is used again.
  void TakeBackPlayer(int32_t id);
  ZGLobbyChatRoom* AddChatRoom(std::unique_ptr<ZGLobbyChatRoom> room);
  // The ID of a new news item: above every item held.
  int32_t TakeNewsId();
  std::unique_ptr<ZGLobbyPlayer> MakePlayer() const { return prototype_->MakeNew(); }

  bool NameIsFree(const std::string& name) const { return !FindPlayerByName(name); }
  // Players not deleted that use `code`.
  int CountPlayersWithCode(const std::string& code,
                           std::vector<ZGLobbyPlayer*>* players = nullptr) const;

  void BanCode(const std::string& code);
  void UnbanCode(const std::string& code);
  bool IsCodeBanned(const std::string& code) const;

  // Rates and ranks every player (server only), then saves the room file.
  void RankPlayers();

  // Reads "<guid>.ban"; only lines of exactly 15 characters, upper-cased.
  int LoadBanFile(bool skipDuplicates = true);
  // The same from the bytes of a ban file.
  int ReadBanText(const std::string& bytes, bool skipDuplicates = true);
  // Loads the room from the bytes of a room file (what LoadRoomFile does after reading).
  int LoadRoomBytes(const std::string& bytes);
  // Reads a personal news file's bytes into the player's mailbox.
  bool ReadPlayerNews(const std::string& bytes, ZGLobbyPlayer& player) const;
  std::string StatisticsText() const;

  void SetLogging(bool on);
  bool IsLogging() const { return logging_; }
  void LogLine(const std::string& line);

  // Every connection binding is dropped and the session bits cleared (a reopened room).
  void ClearSessions();
  // Hashes a plain password into the stored form (false when hashing fails).
  bool HashForStorage(const std::string& plain, std::string& stored) const;

  std::string FilePath(const std::string& extension) const;
  std::string GuidText() const { return GuidToString(guid); }
  bool IsServer() const { return options_.server; }
  const std::string& Folder() const { return options_.folder; }
  // Where a file that failed its checks was kept aside (empty when none was).
  const std::string& CorruptCopy() const { return corruptCopy_; }

  ZGGuid guid;
  std::string name;
  std::string hostKey;
  std::string notes;
  std::string location;
  std::string serverAddress;
  uint16_t serverPort = lobby::kDefaultServerPort;
  uint32_t updateNumber = 0;
  uint32_t playerChanges = 0;
  uint32_t gameChanges = 0;
  uint32_t chatRoomChanges = 0;
  int maxConnections = lobby::kMaxConnections;
  int32_t nextPlayerId = 1;
  int32_t lastLoginId = 0;
  bool isPublic = false;
  bool serving = false;
  std::vector<std::string> bannedCodes;
  std::vector<ZGLobbyNewsItem> news;
  int32_t nextNewsId = 1;
  // In rank order after RankPlayers.
  std::vector<std::unique_ptr<ZGLobbyPlayer>> players;
  std::vector<std::unique_ptr<ZGLobbyGame>> games;
  int32_t nextGameId = 1;
  std::vector<std::unique_ptr<ZGLobbyChatRoom>> chatRooms;
  int32_t nextChatRoomId = 1;
  // Told when the room file was found corrupt, with the text for the user.
  std::function<void(const std::string&)> onCorruption;

 protected:
  // Keeps the file at `path` aside as "<guid>.corrupt" (or "<guid>.corrupt-N").
  void KeepCorruptAside(const std::string& bytes);
  void ReportCorruption();

  Options options_;
  std::unique_ptr<ZGLobbyPlayer> prototype_;
  std::map<int32_t, ZGLobbyPlayer*> byId_;
  std::string corruptCopy_;
  bool logging_ = false;
  FILE* logFile_ = nullptr;

 private:
  void Index();
};

// Writes a ban file: one code a line, each ending "\r\n" (used by the room tool only).
bool WriteBanFile(const std::string& path, const std::vector<std::string>& codes);

// The game's room: removing a game clears the references to it first, loading reads the ban
// file before the room file.
class CVLobby : public ZGLobby {
 public:
  using ZGLobby::ZGLobby;

  void RemoveGame(int32_t gameId) override;
  int LoadRoomFile() override;

  // Told before a game is destroyed (the engine drops its own references).
  std::function<void(ZGLobbyGame*)> onGameRemoved;
};
