#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "util/Guid.h"

class ZGSettingsManager;

// A login this copy remembers for a room.
struct ZGRememberedLogin {
  ZGGuid room;
  std::string roomName;
  int32_t playerId = 0;
  std::string playerName;
  std::string password;
};

// Remembered logins: the room name, player ID and name under "Logins\<room>\<player ID>" in
// the settings store, the passwords in a separate file readable only by the user (0600),
// never in the settings file. A password an older copy left in the settings is still read.
class ZGLoginStore {
 public:
  // Either may be missing (null, empty path): then nothing is remembered there.
  ZGLoginStore(ZGSettingsManager* settings, std::string passwordFile);

  bool Save(const ZGRememberedLogin& login);
  std::vector<ZGRememberedLogin> List(const ZGGuid& room) const;
  void Forget(const ZGGuid& room, int32_t playerId);

 private:
  struct Secret {
    std::string room;
    int32_t playerId;
    std::string password;
  };
  // `replaceable`, when given, is false when the file exists but could not be read (or
  // its unreadable lines could not be kept aside): then it must not be written over.
  std::vector<Secret> ReadSecrets(bool* replaceable = nullptr) const;
  bool WriteSecrets(const std::vector<Secret>& secrets) const;

  ZGSettingsManager* settings_;
  std::string passwordFile_;
};
