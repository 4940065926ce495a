// The headless room host: the room engine in server mode on a real UDP socket, a plain log
// on standard error, the room saved and closed on SIGINT and SIGTERM.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "RoomTool.h"
#include "gameroom/LobbyNames.h"
#include "gameroom/ZGHttpMasterServerReport.h"
#include "gameroom/ZGLobbyCallback.h"
#include "net/ZGConnectionManager.h"
#include "os/Clock.h"
#include "files/AtomicFile.h"
#include "os/Folders.h"
#include "os/RegularFile.h"
#include "settings/CVSettings.h"

namespace {

// Set by the signal handler and read by the loop in RunRoomHost. The C++ standard lets a handler
// write a variable of this type, so the handler does nothing more and the saving and closing
// happen on the main thread.
volatile std::sig_atomic_t gStop = 0;

void OnSignal(int) {
  gStop = 1;
}

// Pairs go first, so "a\r\nb" becomes "a / b" and a lone break, as in "a\nb", becomes a space.
// With the two loops swapped, each pair would end up as two spaces and the mark would be lost.
std::string OneLine(std::string text) {
  for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, " / ");
  for (char& c : text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// Everything the room has to say, as plain lines on standard error.
class LogUi : public ZGLobbyUi {
 public:
  // Without verbose_ the status, dialog and chat room lines are dropped, while message boxes and
  // questions are still printed.
  explicit LogUi(bool verbose) : verbose_(verbose) {}
  void Status(const std::string& text) override {
    if (verbose_) Print("status", text);
  }
  void MessageBox(const std::string& text) override { Print("message", text); }
  void YesNoBox(Question, const std::string& text) override { Print("question", text); }
  void OpenDialog(const std::string& dialog, const std::vector<std::string>& lines) override {
    std::string text;
    // The separator is left out while text is still empty, so "a" and "b" give "a | b" with
    // nothing in front.
    for (const auto& line : lines) text += (text.empty() ? "" : " | ") + line;
    if (verbose_) Print(dialog, text);
  }
  void ChatRoomLine(int32_t room, const std::string& text) override {
    if (verbose_) Print("chat room " + std::to_string(room), text);
  }
  bool HasScene() const override { return false; }

  // Static, so that the log sinks set up in RunRoomHost can print without holding a LogUi.
  static void Print(const std::string& kind, const std::string& text) {
    std::fprintf(stderr, "corvent-room: %s: %s\n", kind.c_str(), OneLine(text).c_str());
  }

 private:
  bool verbose_;
};

}  // namespace

std::string RoomFolderFor(const RoomToolOptions& options) {
  std::string data = options.dataFolder;
  // The default is filled in before back() is called, which needs a string that is not empty.
  // "/srv/room" and "/srv/room/" both end as "/srv/room/GameRooms/".
  if (data.empty()) data = PlatformUserDataRoot() + "/Orvane/Corvent";
  if (data.back() != '/') data += '/';
  return data + "GameRooms/";
}

RoomLock::RoomLock(const std::string& path) {
  // The lock belongs to the open file, not to the file's existence, so a lock file left from an
  // earlier run does not stop the next one. O_CLOEXEC keeps a program started from this process
  // from inheriting the descriptor and holding the lock on.
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    openError_ = errno;
    return;
  }
  // LOCK_NB makes a taken lock fail at once instead of waiting for the other host. Here openError_
  // stays 0 and fd_ stays -1, so Opened() is true and Held() false, which is how the caller tells
  // this case from a failed open.
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return;
  }
  fd_ = fd;
}

RoomLock::~RoomLock() {
  // Closing the descriptor releases the lock; the system does the same when the process dies.
  if (fd_ >= 0) close(fd_);
}

int RunRoomHost(const RoomToolOptions& options) {
  ZGGuid guid;
  if (!StringToGuid(options.guid.empty() ? kDefaultLobbyId : options.guid, guid)) {
    std::fprintf(stderr, "corvent-room: \"%s\" is not a GUID\n", options.guid.c_str());
    return 2;
  }
  const std::string folder = RoomFolderFor(options);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error) {
    std::fprintf(stderr, "corvent-room: cannot create %s: %s\n", folder.c_str(),
                 error.message().c_str());
    return 2;
  }
  // File names are built from the parsed GUID rather than the option's text, so the lock file and
  // the room file share one spelling.
  const std::string guidText = GuidToString(guid);
  // Declared before the engine and so destroyed after it: the lock is still held while the room is
  // closed and the engine is torn down.
  RoomLock lock(folder + guidText + ".lock");
  // Has to come before the Held() test: a failed open leaves Held() false too and would be
  // reported as a room that is already hosted.
  if (!lock.Opened()) {
    std::fprintf(stderr, "corvent-room: cannot write the data folder %s: %s\n", folder.c_str(),
                 std::strerror(lock.OpenError()));
    return 2;
  }
  if (!lock.Held()) {
    std::fprintf(stderr, "corvent-room: room %s is already hosted from %s\n", guidText.c_str(),
                 folder.c_str());
    return 2;
  }
  // A room save killed mid-write leaves its temporary file beside the room file.
  RemoveStaleTemporaryFiles(folder);
  const std::string roomFile = folder + guidText + ".cvl";
  if (std::filesystem::exists(roomFile)) {
    // Opened without blocking: a FIFO in its place is refused, not waited on.
    std::FILE* readable = OpenRegularFile(roomFile, "rb");
    if (!readable) {
      std::fprintf(stderr, "corvent-room: cannot read the room file %s\n", roomFile.c_str());
      return 2;
    }
    std::fclose(readable);
  }

  const bool debug = options.logLevel == "debug";
  const bool quiet = options.logLevel == "quiet";
  ZGMonotonicClock clock;
  ZGConnectionManager connections(nullptr, &clock);
  connections.SetLogSink(
      debug ? ZGNetLogSink([](const std::string& line) { LogUi::Print("net", line); })
            : SilentNetLog());
  LogUi ui(!quiet);
  // Declared before the engine: closing the room reports once more, as inactive.
  const std::string masterHost = options.master;
  ZGHttpMasterServerReport masterReport([masterHost] { return masterHost; });
  // What the reports say, and why one failed, at the "info" level (from the HTTP worker
  // too: each line is one write to standard error).
  if (!quiet)
    masterReport.SetLogSink([](const std::string& line) { LogUi::Print("master", line); });
  ZGLobbyEnvironment env;
  if (!masterHost.empty()) env.master = &masterReport;
  env.connections = &connections;
  env.clock = &clock;
  env.ui = &ui;
  env.roomFolder = folder;
  // Steps back out of GameRooms/, so with "--data /srv/room" the statistics land in
  // /srv/room/LobbyStats.txt.
  env.statsFile = folder + "../LobbyStats.txt";
  env.serverBindRetries = 0;
  env.limits = options.limits;
  env.logSink = [debug, quiet](const std::string& line) {
    if (quiet) return;
    // rfind with position 0 tests for a prefix. At "info" the engine's lines pass when they start
    // with "***" or ">>> Login"; "debug" lets all of them through.
    if (debug || line.rfind("***", 0) == 0 || line.rfind(">>> Login", 0) == 0) {
      LogUi::Print("log", line);
    }
  };
  bool corrupt = false;
  ZGLobbyCallback engine(std::move(env));
  engine.SetMode(ZGLobbyCallback::kServer);
  engine.SetPorts(lobby::kDefaultClientPortBase, static_cast<uint16_t>(options.port));
  engine.SetStatistics(options.statistics);
  engine.OpenRoom(guid, options.name, "", static_cast<uint16_t>(options.port));
  ZGLobby* room = engine.Room();
  if (!room->CorruptCopy().empty()) {
    corrupt = true;
    std::fprintf(stderr, "corvent-room: the room file %s failed its checks; it is kept as %s\n",
                 roomFile.c_str(), room->CorruptCopy().c_str());
    // Without --salvage the start ends through AbandonRoom. CloseRoom saves, and that would write
    // the partly read room over the room file.
    if (!options.salvage) {
      std::fprintf(stderr,
                   "corvent-room: start with --salvage to go on with the players that "
                   "could be read\n");
      engine.AbandonRoom();
      return 2;
    }
  }
  room->name = options.name;
  // The key is computed from the name and the GUID, so it must follow the assignment of the name.
  room->hostKey = lobbynames::ComputeHostKey(room->name, room->guid);
  room->isPublic = options.isPublic;
  if (!room->SaveRoomFile()) {
    std::fprintf(stderr, "corvent-room: cannot write the room file %s\n", roomFile.c_str());
    engine.AbandonRoom();
    return 2;
  }
  // A first pulse with no time elapsed comes before the test of the socket. A port that did not
  // open ends with exit code 3, apart from the 2 of the other failed starts.
  engine.Pulse(0);
  if (!connections.IsOpen()) {
    std::fprintf(stderr, "corvent-room: cannot open UDP port %d (is it taken?)\n", options.port);
    engine.CloseRoom();
    return 3;
  }
  if (options.isPublic) {
    LogUi::Print("log", options.master.empty()
                            ? "public room: no master server given, nothing is reported"
                            : "public room: reported to the master server " + options.master +
                                  " every minute");
  }
  LogUi::Print("log", "hosting \"" + room->name + "\" (" + guidText + ") on UDP port " +
                          std::to_string(connections.GetBoundPort()) + ", " +
                          std::to_string(room->players.size()) + " players" +
                          (corrupt ? " (salvaged)" : ""));

  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  // With SIGPIPE ignored, writing to a closed pipe or socket returns an error instead of ending
  // the process, for example when the reader of standard error goes away.
  std::signal(SIGPIPE, SIG_IGN);

  uint64_t last = clock.NowMicroseconds();
  double sinceSave = 0;
  while (!gStop) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const uint64_t now = clock.NowMicroseconds();
    // The clock counts microseconds and Pulse is given milliseconds: a turn of 10250 becomes
    // 10.25. Measuring the turn rather than assuming the 10 ms sleep keeps the engine's time right
    // when a pulse or a save takes long.
    const float elapsed = static_cast<float>(now - last) / 1000.0f;
    last = now;
    engine.Pulse(elapsed);
    sinceSave += elapsed;
    if (sinceSave >= options.saveEveryMs) {
      // Reset before the save is tried, so after a failure the next try comes a full interval
      // later, not at the next pulse.
      sinceSave = 0;
      if (!engine.Room()->SaveRoomFile()) {
        // Printed directly, past the filter in env.logSink, so a failed save shows up at "quiet"
        // as well.
        LogUi::Print("log", "*** cannot write the room file " + roomFile);
      }
    }
  }
  LogUi::Print("log", "stopping: saving and closing the room");
  // Closing saves too, but says nothing when it cannot: the last changes would be lost
  // without a word.
  const bool saved = engine.Room()->SaveRoomFile();
  engine.CloseRoom();
  connections.StopNetworking();
  if (!saved) {
    std::fprintf(stderr,
                 "corvent-room: cannot write the room file %s: the changes since the last "
                 "save are lost\n",
                 roomFile.c_str());
    return 1;
  }
  return 0;
}
