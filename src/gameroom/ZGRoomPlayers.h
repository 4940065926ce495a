#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gameroom/ZGLoginStore.h"

class ZGLobby;
class ZGLobbyPlayer;
struct ZGGuid;

// What the lobby and the player dialogs ask of the room engine about players: new records,
// logins (typed or remembered), edits, deletions and fresher details of a shown player.
class ZGRoomPlayers {
 public:
  virtual ~ZGRoomPlayers() = default;
  // A record of the room's player kind for a player being typed in.
  virtual std::unique_ptr<ZGLobbyPlayer> CreatePlayerRecord() = 0;
  // This copy's installation code (given new players it creates).
  virtual const std::string& InstallationCode() const = 0;
  // False with the reason in `message` when a new player may not take this name.
  virtual bool ValidatePlayerName(const std::string& name, std::string& message) = 0;
  virtual void SetLocalPlayer(ZGLobbyPlayer* player) = 0;
  virtual void SendLogin(const ZGGuid& room, const std::string& name, const std::string& password,
                         const std::string& installationCode, uint32_t version, bool newPlayer,
                         bool remember) = 0;
  virtual std::vector<ZGRememberedLogin> ListLocalLogins(const ZGGuid& room) = 0;
  virtual void Logout(bool stayConnected) = 0;
  virtual void SendPlayerEdit(ZGLobbyPlayer& player, const std::string& password,
                              const std::string& notes) = 0;
  virtual void SendPlayerDelete(int32_t playerId) = 0;
  // Server mode: takes a player out of the room (by the host, or by the player).
  virtual void RemovePlayer(int32_t playerId, bool byPlayer) = 0;
  virtual void RequestPlayerUpdate(int32_t playerId, int32_t updateCount) = 0;
};
