// Game rooms: the server's per-frame Pulse with 31 logged-in clients chatting (median and
// 99th percentile), and the bytes per second a room sends to one idle client.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "gameroom/ZGLobbyCallback.h"
#include "net/ZGConnectionManager.h"
#include "net/ZGSimulatedNetwork.h"
#include "os/Clock.h"

namespace {

// Builds a server and its clients inside one process, where time moves only when the manual clock
// is advanced and peers act only when pulsed. The BenchRoom constructor drives the peers through
// connecting and login, so both benchmarks start from a settled room. One then times the server's
// pulse alone under chat load, while the other watches the simulated network and counts what
// reaches a silent client.
constexpr uint32_t kServerIp = 0x0A000001;

// The engine holds a raw pointer to the connections, so it is declared last and destroyed first.
struct BenchPeer {
  std::unique_ptr<ZGConnectionManager> connections;
  std::unique_ptr<ZGLobbyCallback> engine;
};

// A room and `clientCount` logged-in clients on a simulated network.
class BenchRoom {
 public:
  explicit BenchRoom(int clientCount) : network_(clock_, 3) {
    clock_.Set(1000000);
    // The object's own address goes into the folder name, so two rooms alive at once in a process
    // do not share files.
    folder_ = std::filesystem::temp_directory_path() /
              ("corvent-roombench-" + std::to_string(reinterpret_cast<uintptr_t>(this)));
    ZGGuid guid;
    StringToGuid("5C0E6B2A-8F31-4D7E-9A64-2B17C3D9E0F5", guid);
    server_ = MakePeer(kServerIp, "");
    server_.engine->SetMode(ZGLobbyCallback::kServer);
    server_.engine->OpenRoom(guid, "Bench Room", "", 25121);
    for (int i = 0; i < clientCount; ++i) {
      clients_.push_back(MakePeer(0x0A000100u + static_cast<uint32_t>(i + 1), ""));
      clients_.back().engine->OpenRoom(guid, "Bench Room", "10.0.0.1", 25121);
    }
    // Waits at most 2000 steps of 10 ms, which is 20 simulated seconds, and stops as soon as every
    // client is ready.
    for (int i = 0; i < 2000 && !All(ZGLobbyCallback::kReady); ++i) Step(10);
    for (int i = 0; i < clientCount; ++i) {
      // Nine letters and six digits make exactly 15 characters, and the number differs for each
      // client.
      std::string code = "BENCHCODE" + std::to_string(100000 + i);
      clients_[i].engine->SendLogin(guid, "Bench" + std::to_string(i), "pw", code.substr(0, 15),
                                    lobby::kProtocolVersion, true, false);
    }
    for (int i = 0; i < 2000 && !All(ZGLobbyCallback::kLoggedIn); ++i) Step(10);
    Step(20000);  // past the first update broadcasts
  }
  ~BenchRoom() {
    for (auto& c : clients_) c.engine->AbandonRoom();
    server_.engine->AbandonRoom();
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  bool All(int state) const {
    return std::all_of(clients_.begin(), clients_.end(), [&](const BenchPeer& c) {
      return c.engine->ConnectionState().State() == state;
    });
  }
  void StepClients(float ms) {
    for (auto& c : clients_) c.engine->Pulse(ms);
  }
  void Step(double ms) {
    // Works in whole 10 ms ticks, so a length that is no multiple of 10 is rounded up: Step(25)
    // advances 30 ms.
    for (double t = 0; t < ms; t += 10) {
      clock_.AdvanceMilliseconds(10);
      server_.engine->Pulse(10);
      StepClients(10);
    }
  }

  // The network is constructed on this clock, and the peers use both, so the order of declaration
  // matters: clock, network, then peers.
  ZGManualClock clock_;
  ZGSimulatedNetwork network_;
  std::string folder_;
  BenchPeer server_;
  std::vector<BenchPeer> clients_;

 private:
  BenchPeer MakePeer(uint32_t ip, const std::string&) {
    BenchPeer peer;
    peer.connections = std::make_unique<ZGConnectionManager>(network_.CreateEndpoint(ip), &clock_);
    peer.connections->SetLogSink(SilentNetLog());
    ZGLobbyEnvironment env;
    env.connections = peer.connections.get();
    env.clock = &clock_;
    env.roomFolder = folder_ + "/" + std::to_string(ip);
    env.passwordCost = ZGPasswordCost::Minimal();
    env.installationCode = "BENCHCODE" + std::to_string(100000 + ip % 256);
    env.broadcastIp = kServerIp;
    peer.engine = std::make_unique<ZGLobbyCallback>(std::move(env));
    return peer;
  }
};

void BM_RoomServerPulse31ClientsChatting(benchmark::State& state) {
  BenchRoom room(31);
  std::vector<double> micros;
  int frame = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // Every frame three clients write a line to their neighbour.
    for (int k = 0; k < 3; ++k) {
      // The senders rotate through the room: frame 0 uses clients 0, 1 and 2, frame 1 uses 3, 4
      // and 5, and frame 10 uses 30, 0 and 1.
      const int i = (frame * 3 + k) % 31;
      auto& to = room.clients_[(i + 1) % 31];
      room.clients_[i].engine->SendChatMessage(to.engine->LocalPlayer()->id, "a line of chat",
                                               lobbymsg::kChatNew);
    }
    // The clients pulse while the timer is paused, so their own work stays out of the server's
    // figure.
    room.clock_.AdvanceMilliseconds(10);
    room.StepClients(10);
    state.ResumeTiming();
    // A separate stopwatch keeps one sample per frame, which the percentiles need; the library's
    // timer gives only totals.
    const auto start = std::chrono::steady_clock::now();
    room.server_.engine->Pulse(10);
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
    ++frame;
  }
  std::sort(micros.begin(), micros.end());
  if (!micros.empty()) {
    // With 3000 samples the median is element 1500 and the 99th percentile element 2970 of the
    // sorted list.
    state.counters["median_us"] = micros[micros.size() / 2];
    state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
  }
}
BENCHMARK(BM_RoomServerPulse31ClientsChatting)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_RoomBytesPerSecondToAnIdleClient(benchmark::State& state) {
  for (auto _ : state) {
    BenchRoom room(1);
    uint64_t bytes = 0;
    const uint32_t clientIp = 0x0A000101;
    // Set after the room is built, so the connection and login traffic is not counted.
    room.network_.SetObserver(
        [&](const ZGNetAddress& from, const ZGNetAddress& to, const uint8_t*, int length) {
          // Adds 28 bytes to each packet for the IPv4 header (20) and the UDP header (8).
          if (from.ip == kServerIp && to.ip == clientIp)
            bytes += static_cast<uint64_t>(length) + 28;
        });
    const double seconds = 300;
    room.Step(seconds * 1000);
    state.counters["bytes_per_s"] = static_cast<double>(bytes) / seconds;
  }
}
BENCHMARK(BM_RoomBytesPerSecondToAnIdleClient)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
