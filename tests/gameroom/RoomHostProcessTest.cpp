// The real `corvent-room` program: two client engines in this process talk to it over UDP
// on the loopback address; it is stopped by signals, killed during saves, and administered.
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>

#include "gameroom/EngineTestSupport.h"
#include "gameroom/RoomTestSupport.h"

// POSIX leaves it to the program to declare this variable. RoomProcess passes it to posix_spawn so
// that the child runs with the same environment as the test.
extern char** environ;

namespace {

using roomtest::RoomGuid;

const std::string kProgram = std::string(CORVENT_BINARY_DIR) + "/tools/room/corvent-room";

// Owns one child process. pid_ is positive only from a successful spawn until Wait has reaped the
// child, and the destructor kills and reaps what is still running, so a failed ASSERT leaves no
// room holding its port or folder.
class RoomProcess {
 public:
  // Standard error goes to errorFile, which is truncated on each spawn, and standard output is
  // thrown away. The constructor returns as soon as the child is started; a test that needs the
  // room ready has to wait for "hosting" in errorFile.
  RoomProcess(const std::vector<std::string>& args, const std::string& errorFile) {
    std::vector<char*> argv;
    std::vector<std::string> all = {kProgram};
    all.insert(all.end(), args.begin(), args.end());
    // The argv entries point into the strings of `all`, so `all` must be complete before this loop
    // and must outlive the posix_spawn call.
    for (auto& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errorFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // posix_spawn returns an error number rather than setting errno. After a failure the pid is
    // not to be relied on, so it is put back to -1 and Wait then answers -1 at once.
    if (posix_spawn(&pid_, kProgram.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
  }
  ~RoomProcess() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      Wait();
    }
  }
  void Signal(int signal) const { kill(pid_, signal); }
  // The exit code, or 128 + the signal.
  int Wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    waitpid(pid_, &status, 0);
    // Once reaped, the number may be given to another process. Clearing it keeps the destructor
    // from killing a stranger and makes a second Wait return -1 instead of blocking.
    pid_ = -1;
    // A room ended by SIGKILL, which is signal 9, gives 128 + 9 = 137, so it cannot be confused
    // with the small exit codes the tests expect.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

 private:
  pid_t pid_ = -1;
};

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Reads the whole file again every 10 ms, at most 1000 times with the default. A file that does
// not exist yet reads as empty text, so this may be called before the child has created it. Only
// the sleeps are counted, so slow reads stretch the limit.
bool WaitFor(const std::string& file, const std::string& text, int ms = 10000) {
  for (int waited = 0; waited < ms; waited += 10) {
    if (ReadText(file).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// A UDP port the kernel has just handed out, with the one above it free as well; a port drawn
// at random could be held by another test running at the same time.
int FreePort() {
  for (int attempt = 0; attempt < 50; ++attempt) {
    const int probe = socket(AF_INET, SOCK_DGRAM, 0);
    // The zeroed address leaves the port at 0, which asks the kernel to choose one; getsockname
    // then writes the chosen port back into the same struct.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_ANY);  // as the room binds it
    socklen_t length = sizeof address;
    const bool bound = bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                       getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    close(probe);
    const int port = ntohs(address.sin_port);
    // 65535 is refused because the port above it would not fit in 16 bits. Callers use port + 1
    // for a second room, which is why a pair is needed.
    if (!bound || port >= 65535) continue;
    const int above = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in next = address;
    next.sin_port = htons(static_cast<uint16_t>(port + 1));
    const bool aboveFree = bind(above, reinterpret_cast<sockaddr*>(&next), sizeof next) == 0;
    close(above);
    if (aboveFree) return port;
  }
  return 0;
}

// A client engine on a real UDP socket on the loopback address.
struct RealClient {
  // The order of these members matters: connections takes the address of clock, and engine is
  // given pointers to connections, clock and ui. Members are destroyed in reverse, so what engine
  // points to has to be declared before it.
  ZGMonotonicClock clock;
  ZGConnectionManager connections{nullptr, &clock};
  roomtest::RecordingUi ui;
  std::unique_ptr<ZGLobbyCallback> engine;

  // Only asks for the connection. Nothing more happens until PumpAll pulses the engine, so a new
  // client is not ready when the constructor returns.
  RealClient(int roomPort, int clientBase, const std::string& code) {
    connections.SetLogSink(SilentNetLog());
    ZGLobbyEnvironment env;
    env.connections = &connections;
    env.clock = &clock;
    env.ui = &ui;
    env.passwordCost = ZGPasswordCost::Minimal();
    env.installationCode = code;
    env.broadcastIp = kLoopbackIp;
    engine = std::make_unique<ZGLobbyCallback>(std::move(env));
    engine->SetPorts(static_cast<uint16_t>(clientBase), static_cast<uint16_t>(roomPort));
    engine->OpenRoom(RoomGuid(), "", "127.0.0.1", static_cast<uint16_t>(roomPort));
  }
  ~RealClient() {
    // The room is closed while connections, clock and ui still exist, since the engine holds plain
    // pointers to all three.
    engine->CloseRoom();
    engine.reset();
  }
};

// Pulses all the clients in turn on this one thread, up to 2000 rounds of 5 ms by default. It
// checks done before each round, so it returns at once if nothing is left to wait for. Running out
// of time is not reported: the caller has to assert the condition afterwards.
void PumpAll(std::vector<RealClient*> clients, const std::function<bool()>& done, int ms = 10000) {
  for (int waited = 0; waited < ms && !done(); waited += 5) {
    for (RealClient* c : clients) c->engine->Pulse(5);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

class RoomHostProcessTest : public ::testing::Test {
 protected:
  std::vector<std::string> Args(int port, std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"--data", dir_.Path(),    "--port", std::to_string(port),
                                     "--name", "Loopback Room"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }
  std::string RoomFile() const {
    return dir_ / ("GameRooms/" + std::string(roomtest::kRoomGuidText) + ".cvl");
  }

  TempFolder dir_;
  // Built from dir_, so it has to stay declared after it.
  std::string errors_ = dir_ / "stderr.txt";
};

TEST_F(RoomHostProcessTest, TwoClientsLogInAndChatThenTheRoomStopsCleanly) {
  const int port = FreePort();
  RoomProcess room(Args(port), errors_);
  ASSERT_TRUE(WaitFor(errors_, "hosting")) << ReadText(errors_);
  RealClient a(port, port + 100, roomtest::CodeFor(1));
  // The two clients get port bases 100 apart, and both apart from the room's port, because all
  // three bind on the same machine.
  RealClient b(port, port + 200, roomtest::CodeFor(2));
  for (RealClient* c : {&a, &b}) {
    // The wait ends at state 2 or anything above it, while the assertion accepts kReady alone.
    // Both clients are pumped even though one is awaited, so neither connection goes quiet.
    PumpAll({&a, &b}, [&] { return c->engine->ConnectionState().State() >= 2; });
    ASSERT_EQ(c->engine->ConnectionState().State(), ZGLobbyCallback::kReady);
  }
  // The folder is new and holds no players, so both logins ask for the player to be created.
  a.engine->SendLogin(RoomGuid(), "Ann", "pa", roomtest::CodeFor(1), lobby::kProtocolVersion, true,
                      false);
  b.engine->SendLogin(RoomGuid(), "Ben", "pb", roomtest::CodeFor(2), lobby::kProtocolVersion, true,
                      false);
  PumpAll({&a, &b}, [&] {
    return a.engine->ConnectionState().State() == 4 && b.engine->ConnectionState().State() == 4;
  });
  ASSERT_EQ(a.engine->ConnectionState().State(), ZGLobbyCallback::kLoggedIn);
  ASSERT_EQ(b.engine->ConnectionState().State(), ZGLobbyCallback::kLoggedIn);
  a.engine->SendChatMessage(b.engine->LocalPlayer()->id, "over loopback", lobbymsg::kChatNew);
  // Collects the lines afresh from Bob's recorded dialogs on each call, so the same lambda serves
  // as the wait condition and as the final check.
  auto chats = [&] {
    std::vector<std::vector<std::string>> lines;
    for (const auto& [dialog, text] : b.ui.dialogs) {
      if (dialog == "chatmessagebox") lines.push_back(text);
    }
    return lines;
  };
  PumpAll({&a, &b}, [&] { return !chats().empty(); });
  ASSERT_EQ(chats().size(), 1u);
  EXPECT_EQ(chats()[0], (std::vector<std::string>{"Ann", "over loopback"}));

  room.Signal(SIGTERM);
  // Wait returns only after the process has ended, so the error file and the room file read below
  // are final.
  EXPECT_EQ(room.Wait(), 0);
  EXPECT_NE(ReadText(errors_).find("stopping: saving and closing the room"), std::string::npos);
  // A second room object loads the file from disk, so the players found here were really saved and
  // not merely held in the memory of the stopped process.
  auto saved = roomtest::MakeRoom(dir_ / "GameRooms", true, RoomGuid());
  ASSERT_EQ(saved->LoadRoomFile(), ZGLobby::kLoaded);
  EXPECT_NE(saved->FindPlayerByName("Ann"), nullptr);
  EXPECT_NE(saved->FindPlayerByName("Ben"), nullptr);
  EXPECT_FALSE(saved->hostKey.empty());
}

TEST_F(RoomHostProcessTest, KilledDuringSavesTheRoomFileIsAlwaysWhole) {
  // A room of 40 players, saved every millisecond while it runs.
  {
    auto seed = roomtest::MakeRoom(dir_ / "GameRooms", true, RoomGuid());
    for (int i = 0; i < 40; ++i) roomtest::AddPlayer(*seed, "P" + std::to_string(i));
    ASSERT_TRUE(seed->SaveRoomFile());
  }
  // The fixed seed gives the same series of delays on every run.
  std::mt19937 draw(5);
  for (int round = 0; round < 25; ++round) {
    const int port = FreePort();
    RoomProcess room(Args(port, {"--save-every", "1", "--log-level", "quiet"}), errors_);
    // The delay is 30 to 149 ms, so over 25 rounds the kill falls at different moments of starting
    // and saving.
    std::this_thread::sleep_for(std::chrono::milliseconds(30 + draw() % 120));
    room.Signal(SIGKILL);
    // Also proves that the room was still alive when the signal came: one that had ended by itself
    // would give its own exit code instead of 137.
    EXPECT_EQ(room.Wait(), 128 + SIGKILL);
    // Each round starts from the file the previous kill left behind, so damage in one round could
    // not be hidden by a fresh folder in the next.
    auto back = roomtest::MakeRoom(dir_ / "GameRooms", true, RoomGuid());
    ASSERT_EQ(back->LoadRoomFile(), ZGLobby::kLoaded) << "round " << round;
    ASSERT_EQ(back->players.size(), 40u) << "round " << round;
  }
  // A room that finds its file damaged leaves a .corrupt copy, as the next test shows. None here
  // means that no restarted process met a broken file either.
  for (const auto& entry : std::filesystem::directory_iterator(dir_ / "GameRooms")) {
    EXPECT_EQ(entry.path().string().find(".corrupt"), std::string::npos);
  }
}

TEST_F(RoomHostProcessTest, TakenPortAndDamagedRoomFileEndWithAClearMessage) {
  const int port = FreePort();
  RoomProcess first(Args(port), errors_);
  ASSERT_TRUE(WaitFor(errors_, "hosting")) << ReadText(errors_);
  TempFolder other;
  const std::string otherErrors = other / "stderr.txt";
  // Its own data folder leaves the port as the only thing in dispute, which gives exit code 3.
  RoomProcess second({"--data", other.Path(), "--port", std::to_string(port)}, otherErrors);
  EXPECT_EQ(second.Wait(), 3);
  EXPECT_NE(ReadText(otherErrors).find("cannot open UDP port"), std::string::npos);
  // The same room twice from one folder is refused too.
  RoomProcess twin(Args(port + 1), other / "twin.txt");
  EXPECT_EQ(twin.Wait(), 2);
  EXPECT_NE(ReadText(other / "twin.txt").find("already hosted"), std::string::npos);
  // The first room has to be gone before its port is used again below; otherwise the broken room
  // could fail over the port and not over its file.
  first.Signal(SIGINT);
  EXPECT_EQ(first.Wait(), 0);

  static const char kDamaged[] = "\x0f\0\0\0garbage that is no room file";
  // The text has zero bytes inside, so its length must be given: built from the pointer alone, the
  // string would stop after one byte. Subtracting 1 drops just the terminating zero.
  const std::string damaged(kDamaged, sizeof kDamaged - 1);
  other.Write("GameRooms/" + std::string(roomtest::kRoomGuidText) + ".cvl", damaged);
  RoomProcess broken({"--data", other.Path(), "--port", std::to_string(port)}, otherErrors);
  EXPECT_EQ(broken.Wait(), 2);
  EXPECT_NE(ReadText(otherErrors).find("failed its checks"), std::string::npos);
  // The damaged file stays as it was and a copy is put beside it, so refusing to start loses no
  // data.
  EXPECT_EQ(other.Read("GameRooms/" + std::string(roomtest::kRoomGuidText) + ".cvl"), damaged);
  EXPECT_EQ(other.Read("GameRooms/" + std::string(roomtest::kRoomGuidText) + ".corrupt"), damaged);
}

TEST_F(RoomHostProcessTest, PublicRoomWhoseMasterCannotBeReachedSaysWhy) {
  // A loopback TCP port nobody listens on any more.
  const int closed = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a port. The socket never listens and is closed again, so a TCP
  // connection to that port is refused quickly instead of hanging.
  ASSERT_EQ(bind(closed, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  socklen_t length = sizeof address;
  getsockname(closed, reinterpret_cast<sockaddr*>(&address), &length);
  const int masterPort = ntohs(address.sin_port);
  close(closed);
  RoomProcess room(
      Args(FreePort(), {"--public", "--master", "127.0.0.1:" + std::to_string(masterPort)}),
      errors_);
  EXPECT_TRUE(WaitFor(errors_, "corvent-room: master: Updating Master Server: id="));
  EXPECT_TRUE(WaitFor(errors_, "corvent-room: master: Error connecting to server"))
      << ReadText(errors_);
  // An unreachable master does not end the room: it still runs here and stops with code 0.
  room.Signal(SIGINT);
  EXPECT_EQ(room.Wait(), 0);
}

TEST_F(RoomHostProcessTest, AdminGrantsRightsAndBansCodesOfAStoppedRoom) {
  {
    auto seed = roomtest::MakeRoom(dir_ / "GameRooms", true, RoomGuid());
    roomtest::AddPlayer(*seed, "Boss");
    ASSERT_TRUE(seed->SaveRoomFile());
  }
  // Runs one admin command to its end and returns its exit code. Each run truncates errors_, so
  // the file holds the output of the latest command only.
  auto run = [&](std::vector<std::string> args) {
    std::vector<std::string> all = {"admin", "--data", dir_.Path()};
    all.insert(all.end(), args.begin(), args.end());
    RoomProcess p(all, errors_);
    return p.Wait();
  };
  // The player is called "Boss"; the lower-case name finds it, so case does not matter here.
  EXPECT_EQ(run({"grant", "boss"}), 0);
  auto back = roomtest::MakeRoom(dir_ / "GameRooms", true, RoomGuid());
  ASSERT_EQ(back->LoadRoomFile(), ZGLobby::kLoaded);
  EXPECT_TRUE(back->FindPlayerByName("Boss")->HasRight(lobby::kRightAdministrator));
  EXPECT_EQ(run({"revoke", "Boss"}), 0);
  // An unknown player gives 1, while a code of the wrong form, as with "short" below, gives 2.
  EXPECT_EQ(run({"grant", "Nobody"}), 1);
  EXPECT_EQ(run({"ban", "abcdefghijklmno"}), 0);
  EXPECT_EQ(run({"ban", "short"}), 2);
  // The fifteen letters were given in lower case and are stored in capitals, one code to a line
  // ending in CR LF.
  EXPECT_EQ(ReadText(dir_ / ("GameRooms/" + std::string(roomtest::kRoomGuidText) + ".ban")),
            "ABCDEFGHIJKLMNO\r\n");
  EXPECT_EQ(run({"unban", "ABCDEFGHIJKLMNO"}), 0);
  EXPECT_EQ(ReadText(dir_ / ("GameRooms/" + std::string(roomtest::kRoomGuidText) + ".ban")), "");
  // `back` still holds what was loaded before the revoke, so the file has to be loaded again to
  // see its effect.
  back = roomtest::MakeRoom(dir_ / "GameRooms", true, RoomGuid());
  ASSERT_EQ(back->LoadRoomFile(), ZGLobby::kLoaded);
  EXPECT_FALSE(back->FindPlayerByName("Boss")->HasRight(lobby::kRightAdministrator));

  const int port = FreePort();
  // The running room writes to a file of its own, because the admin command below truncates
  // errors_.
  RoomProcess room(Args(port), dir_ / "host.txt");
  ASSERT_TRUE(WaitFor(dir_ / "host.txt", "hosting"));
  EXPECT_EQ(run({"grant", "Boss"}), 2);
  EXPECT_NE(ReadText(errors_).find("stop it first"), std::string::npos);
}

}  // namespace

namespace {

TEST_F(RoomHostProcessTest, AStopWhoseLastSaveFailsSaysSoAndFails) {
  const int port = FreePort();
  RoomProcess room(Args(port), errors_);
  ASSERT_TRUE(WaitFor(errors_, "hosting")) << ReadText(errors_);
  // The room file cannot be replaced any more (as on a full disk).
  std::filesystem::remove(RoomFile());
  // A directory at this path keeps any file from being created there or renamed onto it. This also
  // works for root, whom permissions would not stop.
  std::filesystem::create_directory(RoomFile());
  room.Signal(SIGTERM);
  EXPECT_EQ(room.Wait(), 1);
  EXPECT_NE(ReadText(errors_).find("cannot write the room file"), std::string::npos)
      << ReadText(errors_);
}

TEST_F(RoomHostProcessTest, AReadOnlyDataFolderIsNamedAsSuch) {
  const std::filesystem::path rooms = dir_ / "GameRooms";
  std::filesystem::create_directories(rooms);
  if (geteuid() == 0) {
    // Permissions do not stop root: a lock file that cannot be opened stands in.
    std::filesystem::create_directory(rooms / (std::string(roomtest::kRoomGuidText) + ".lock"));
  } else {
    // The folder can still be listed and entered, but no file can be created in it.
    std::filesystem::permissions(
        rooms, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  }
  RoomProcess room(Args(FreePort()), errors_);
  EXPECT_EQ(room.Wait(), 2);
  // Write permission is given back before the checks, since without it nothing inside the folder
  // could be deleted afterwards.
  std::filesystem::permissions(rooms, std::filesystem::perms::owner_all);
  const std::string said = ReadText(errors_);
  EXPECT_NE(said.find("cannot write the data folder"), std::string::npos) << said;
  // A lock file that cannot be opened must not be reported as one that another room holds.
  EXPECT_EQ(said.find("already hosted"), std::string::npos) << said;
}

}  // namespace
