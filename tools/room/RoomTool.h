#pragma once
#include <string>
#include <vector>

#include "gameroom/RoomLimits.h"

// Options of `corvent-room`.
struct RoomToolOptions {
  std::string name = "Corvent Room";
  std::string guid;  // the game's default room when empty
  int port = 25121;
  std::string dataFolder;  // the per-user data folder when empty
  bool isPublic = false;
  std::string master;             // master server "host[:port]"
  std::string logLevel = "info";  // quiet, info or debug
  int saveEveryMs = 60000;
  bool salvage = false;
  bool statistics = false;
  ZGRoomLimits limits;
};

// Runs the room until SIGINT or SIGTERM; the process exit code.
int RunRoomHost(const RoomToolOptions& options);
// `corvent-room admin ...`: changes a stopped room's files; the process exit code.
int RunRoomAdmin(const RoomToolOptions& options, const std::vector<std::string>& words);

// "<data>/GameRooms/" for the options.
std::string RoomFolderFor(const RoomToolOptions& options);
// Holds the room's lock file while the host runs: false when another process holds it.
class RoomLock {
 public:
  explicit RoomLock(const std::string& path);
  ~RoomLock();
  bool Held() const { return fd_ >= 0; }
  // False when the lock file could not even be opened (the folder cannot be written).
  bool Opened() const { return openError_ == 0; }
  int OpenError() const { return openError_; }

 private:
  int fd_ = -1;
  int openError_ = 0;
};
