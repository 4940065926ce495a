// Versus play: the CPU of one networked frame (the player's own simulation, its reports and
// the opponent's updates arriving and being applied) and the bytes each player sends a
// second while playing. A room server and two clients on a simulated network play a shipped
// versus set with the autoplay paddle.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "CVAutoplayData.h"
#include "boardproof/CVAutoplayPaddle.h"
#include "gameplay/BoardSetTitles.h"
#include "gameplay/CVGameplayNet.h"
#include "gameroom/ZGLobbyCallback.h"
#include "net/ZGConnectionManager.h"
#include "net/ZGSimulatedNetwork.h"
#include "os/Clock.h"

namespace {

// Runs a room server and two players on one simulated network, under a manual clock that Pump and
// Frame advance, so waiting costs no real time. VersusRoom builds the three engines, Start takes
// the players through login, hosting and joining, and Frame then plays 16 ms at a time; Start must
// have returned true first. The lobby game's state field controls play: Start sets it to 3,
// PlayerFrame simulates while it is 3 and sets 4 when the game ends. One benchmark sorts the wall
// times of A's frames, the other counts the bytes the network's observer sees.
constexpr uint32_t kServerIp = 0x0A000001;
constexpr float kFrameMs = 16;

// Member order matters: destruction runs backwards, so gameplay goes before the random and session
// it was built on, and engine before the connections it points to. The server's gameplay stays
// null.
struct Player {
  uint32_t ip = 0;
  std::unique_ptr<ZGConnectionManager> connections;
  std::unique_ptr<ZGLobbyCallback> engine;
  CVGameSession session;
  ZGRandom random;
  std::unique_ptr<CVGameplayNet> gameplay;
  int64_t frame = 0;
};

class VersusRoom {
 public:
  explicit VersusRoom(CVAutoplayData& data) : network_(clock_, 5) {
    clock_.Set(1000000);
    // The object's own address is in the name, so rooms alive at the same time in one process do
    // not share a folder.
    folder_ = (std::filesystem::temp_directory_path() /
               ("corvent-versusbench-" + std::to_string(reinterpret_cast<uintptr_t>(this))))
                  .string();
    StringToGuid("5C0E6B2A-8F31-4D7E-9A64-2B17C3D9E0F5", guid_);
    server_.ip = kServerIp;
    Make(server_);
    server_.engine->SetMode(ZGLobbyCallback::kServer);
    server_.engine->OpenRoom(guid_, "Bench Room", "", 25121);
    for (Player* p : {&a_, &b_}) {
      p->ip = p == &a_ ? 0x0A000101u : 0x0A000102u;
      Make(*p);
      // The same address as kServerIp, here as text.
      p->engine->OpenRoom(guid_, "Bench Room", "10.0.0.1", 25121);
      // Seeding from the ip gives the two players different random sequences that repeat from run
      // to run.
      p->random.Seed(p->ip);
      p->gameplay =
          std::make_unique<CVGameplayNet>(p->session, data.Sets(), p->random, CVPlayDevices{});
      p->engine->SetPlaySession(&p->session, &data.Sets());
      p->engine->SetNetGame(nullptr, p->gameplay.get());
    }
  }
  ~VersusRoom() {
    for (Player* p : {&a_, &b_, &server_}) {
      // Detach the play engine before leaving the room: gameplay is destroyed before engine, which
      // must not be left pointing at it.
      if (p->engine) p->engine->SetNetGame(nullptr, nullptr);
      if (p->engine) p->engine->AbandonRoom();
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  // Logs both in, hosts and joins; true when both are past the countdown and playing.
  bool Start(int32_t setNumber) {
    // Gives up waiting after 2000 passes of 10 ms, 20 simulated seconds, and goes on to the login
    // either way.
    for (int i = 0; i < 2000 && (a_.engine->ConnectionState().State() < ZGLobbyCallback::kReady ||
                                 b_.engine->ConnectionState().State() < ZGLobbyCallback::kReady);
         ++i)
      Pump(10);
    int n = 0;
    for (Player* p : {&a_, &b_}) {
      // Fourteen characters and one digit make fifteen, so the substr below keeps the digit that
      // tells the two codes apart.
      const std::string code = "BENCHCODE00000" + std::to_string(n);
      p->engine->SendLogin(guid_, n ? "Bob" : "Alice", "pw", code.substr(0, 15),
                           lobby::kProtocolVersion, true, false);
      ++n;
    }
    Pump(20000);
    a_.engine->HostGame(1, false, 0, setNumber);
    Pump(1000);
    ZGLobbyGame* game = a_.engine->CurrentGame();
    if (!game) return false;
    b_.engine->RequestGameList();
    Pump(1000);
    b_.engine->SendJoinRequest(b_.engine->LocalPlayer()->id, a_.engine->LocalPlayer()->id,
                               game->id);
    Pump(1000);
    // Stands in for the host's player saying yes to the join question; the pump before it lets the
    // request arrive.
    a_.engine->AnswerQuestion(ZGLobbyUi::kJoinRequest, true);
    Pump(1000);
    for (Player* p : {&a_, &b_}) {
      ZGLobbyGame* g = p->engine->CurrentGame();
      // Both sides must have reached state 2 and accept a new game before moving to 3; a failure
      // on either makes Start return false.
      if (!g || g->state != 2 || !p->gameplay->NewGame(true)) return false;
      g->state = 3;
    }
    return true;
  }

  // One frame of the room and both players; `timed` is measured around the first player's
  // own frame (its engine's pulse, which delivers and applies the opponent's updates, and
  // its play engine's step, which simulates and reports).
  double Frame() {
    // Time moves before anyone is pulsed, so the server and both players handle this frame at the
    // same clock reading.
    clock_.AdvanceMilliseconds(kFrameMs);
    server_.engine->Pulse(kFrameMs);
    const auto start = std::chrono::steady_clock::now();
    PlayerFrame(a_);
    const double micros =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    PlayerFrame(b_);
    return micros;
  }

  ZGSimulatedNetwork& Network() { return network_; }
  Player& A() { return a_; }
  Player& B() { return b_; }
  // Looks at A's copy of the game, so an end on B's side counts once A's state has left 3.
  bool Playing() {
    ZGLobbyGame* g = a_.engine->CurrentGame();
    return g && g->state == 3;
  }

 private:
  void PlayerFrame(Player& p) {
    p.engine->Pulse(kFrameMs);
    ZGLobbyGame* g = p.engine->CurrentGame();
    if (!g || g->state != 3) return;
    // The paddle is steered before the step that simulates this frame; the counter advances on
    // played frames only.
    SteerAutoplayPaddle(*p.gameplay, p.frame++);
    // A return of -1 ends the game for this player: with state 4, later frames still pulse the
    // engine but return before steering or stepping.
    if (p.gameplay->Step(kFrameMs) == -1) g->state = 4;
    // The opponent's board box closes at once.
    if (p.engine->ActivityState().State() == ZGLobbyCallback::kBoardChangeShown)
      p.gameplay->AcknowledgeBoardChange();
  }
  // Rounds up to whole 10 ms passes: 1000 makes 100 passes, 25 makes 3.
  void Pump(double ms) {
    for (double t = 0; t < ms; t += 10) {
      clock_.AdvanceMilliseconds(10);
      for (Player* p : {&server_, &a_, &b_}) p->engine->Pulse(10);
    }
  }
  // Needs p.ip set beforehand, since the endpoint, the room folder and the installation code are
  // derived from it.
  void Make(Player& p) {
    p.connections = std::make_unique<ZGConnectionManager>(network_.CreateEndpoint(p.ip), &clock_);
    p.connections->SetLogSink(SilentNetLog());
    ZGLobbyEnvironment env;
    env.connections = p.connections.get();
    env.clock = &clock_;
    env.roomFolder = folder_ + "/" + std::to_string(p.ip);
    env.passwordCost = ZGPasswordCost::Minimal();
    // The number stays between 100000 and 100255, so the code is always fifteen characters; B's ip
    // ends in 2 and gives 100002.
    env.installationCode = "BENCHCODE" + std::to_string(100000 + p.ip % 256);
    env.broadcastIp = kServerIp;
    p.engine = std::make_unique<ZGLobbyCallback>(std::move(env));
  }

  // The clock and network come before the players so that they outlive the engines and connections
  // using them.
  ZGManualClock clock_;
  ZGSimulatedNetwork network_;
  std::string folder_;
  ZGGuid guid_;
  Player server_, a_, b_;
};

// Takes the first versus set and reports its titleId, not its index, as the number for HostGame.
// If that set cannot be prepared, later ones are not tried.
bool PrepareVersusSet(CVAutoplayData& data, int32_t& number, std::string& error) {
  if (!data.Mount(CORVENT_DATA_DIR, error)) return false;
  for (const auto& set : data.Sets()) {
    if (!IsVersusSet(set->title)) continue;
    if (data.PrepareSet(set->title, error) < 0) return false;
    number = set->titleId;
    return true;
  }
  error = "no versus set in the data folder";
  return false;
}

void BM_VersusNetworkedFrame(benchmark::State& state) {
  CVAutoplayData data;
  std::string error;
  int32_t number = 0;
  if (!PrepareVersusSet(data, number, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  // Declared after data because the engines hold a pointer to its sets.
  VersusRoom room(data);
  if (!room.Start(number)) {
    state.SkipWithError("the versus game did not start");
    return;
  }
  std::vector<double> micros;
  for (auto _ : state) {
    if (!room.Playing()) {
      state.SkipWithError("the game ended before the measurement did");
      break;
    }
    micros.push_back(room.Frame());
  }
  std::sort(micros.begin(), micros.end());
  if (!micros.empty()) {
    // With 3000 sorted samples these read indexes 1500, 2970 and 2999.
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    state.counters["max_us"] = micros.back();
  }
}
// 3000 frames of 16 ms need a game that lasts 48 simulated seconds.
BENCHMARK(BM_VersusNetworkedFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_VersusBytesPerSecondEachPlayerSends(benchmark::State& state) {
  CVAutoplayData data;
  std::string error;
  int32_t number = 0;
  if (!PrepareVersusSet(data, number, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  for (auto _ : state) {
    VersusRoom room(data);
    if (!room.Start(number)) {
      state.SkipWithError("the versus game did not start");
      return;
    }
    uint64_t fromA = 0, fromB = 0;
    const uint32_t a = room.A().ip, b = room.B().ip;
    // Set after Start, so login, hosting and joining are not counted. A 100-byte datagram adds
    // 128.
    room.Network().SetObserver(
        [&](const ZGNetAddress& from, const ZGNetAddress&, const uint8_t*, int length) {
          // Bytes on the wire with the IPv4 and UDP headers.
          if (from.ip == a) fromA += static_cast<uint64_t>(length) + 28;
          if (from.ip == b) fromB += static_cast<uint64_t>(length) + 28;
        });
    int frames = 0;
    // At most 3750 frames, which is 60 simulated seconds, or fewer if the game ends; the rates
    // below divide by the time really played.
    for (; frames < 60 * 1000 / 16 && room.Playing(); ++frames) room.Frame();
    const double seconds = frames * kFrameMs / 1000.0;
    state.counters["seconds_played"] = seconds;
    state.counters["alice_bytes_per_s"] = static_cast<double>(fromA) / seconds;
    state.counters["bob_bytes_per_s"] = static_cast<double>(fromB) / seconds;
  }
}
BENCHMARK(BM_VersusBytesPerSecondEachPlayerSends)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
