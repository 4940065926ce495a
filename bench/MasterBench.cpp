// The master server's room list at 2,000 rooms: the answer while the text is kept, the
// answer right after a report (one line changed, the text joined again), the list read from
// the store and formatted whole (what every list cost before the text was kept), and whole
// lists over real loopback connections from four client threads (lists a second, median
// and 99th percentile).
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "MasterServer.h"
#include "MasterStore.h"
#include "net/ZGRoomList.h"

namespace {

constexpr int64_t kNow = 1800000000;

// A store of `rooms` rooms in a temporary folder and a server over it.
class BenchMaster {
 public:
  explicit BenchMaster(int rooms) {
    folder_ = std::filesystem::temp_directory_path() /
              ("corvent-masterbench-" + std::to_string(getpid()) + "-" +
               std::to_string(reinterpret_cast<uintptr_t>(this)));
    std::filesystem::create_directories(folder_);
    MasterLimits limits;
    limits.roomsPerAddress = rooms;
    std::string error;
    store_.Open((folder_ / "rooms.db").string(), limits, error);
    for (int i = 0; i < rooms; ++i) {
      MasterReport report;
      char guid[40];
      std::snprintf(guid, sizeof guid, "00000000-0000-0000-0000-%012X", i);
      StringToGuid(guid, report.guid);
      report.name = "Bench room " + std::to_string(i);
      report.location = "Loopback";
      report.notes = "a room of the benchmark";
      report.port = 25121;
      report.totalPlayers = static_cast<uint32_t>(i % 50);
      report.onlinePlayers = static_cast<uint32_t>(i % 7);
      store_.Report(report, "127.0.0.1", kNow);
    }
    server_ = std::make_unique<MasterServer>(store_, MasterLogLevel::kQuiet, nullptr,
                                             [] { return kNow; });
  }
  ~BenchMaster() {
    server_.reset();
    std::filesystem::remove_all(folder_);
  }
  MasterServer& Server() { return *server_; }
  MasterStore& Store() { return store_; }

 private:
  std::filesystem::path folder_;
  MasterStore store_;
  std::unique_ptr<MasterServer> server_;
};

HttpRequest ListRequest() {
  HttpRequest request;
  request.method = "GET";
  request.path = "/cgi-bin/cvserverlist.pl";
  return request;
}

void Percentiles(benchmark::State& state, std::vector<double>& micros) {
  std::sort(micros.begin(), micros.end());
  if (micros.empty()) return;
  state.counters["median_us"] = micros[micros.size() / 2];
  state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
}

// The answer to a list request while no report changed the rooms.
void BM_MasterList2000RoomsKept(benchmark::State& state) {
  BenchMaster master(2000);
  const HttpRequest request = ListRequest();
  size_t bytes = 0;
  for (auto _ : state) {
    const HttpAnswer answer = master.Server().Answer(request, "127.0.0.1");
    bytes += answer.BodySize();
  }
  state.counters["lists_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_MasterList2000RoomsKept)->Unit(benchmark::kMicrosecond);

// The answer to a list request right after a report changed one room.
void BM_MasterList2000RoomsAfterAReport(benchmark::State& state) {
  BenchMaster master(2000);
  const HttpRequest list = ListRequest();
  HttpRequest report;
  report.method = "POST";
  report.path = "/cgi-bin/cvupdateserver.pl";
  report.body =
      "id=00000000-0000-0000-0000-000000000007&name=Bench+room+7&location=Loopback"
      "&notes=x&port=25121&totalplayers=3&onlineplayers=1&active=1";
  std::vector<double> micros;
  for (auto _ : state) {
    state.PauseTiming();
    master.Server().Answer(report, "127.0.0.1");
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(master.Server().Answer(list, "127.0.0.1"));
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
  }
  Percentiles(state, micros);
}
BENCHMARK(BM_MasterList2000RoomsAfterAReport)->Iterations(300)->Unit(benchmark::kMicrosecond);

// The list read from the store and formatted whole.
void BM_MasterList2000RoomsReadAndFormatted(benchmark::State& state) {
  BenchMaster master(2000);
  std::vector<double> micros;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    std::vector<ZGListedRoom> rooms;
    for (MasterRoom& entry : master.Store().List(kNow)) rooms.push_back(std::move(entry.room));
    benchmark::DoNotOptimize(FormatRoomList(rooms));
    micros.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
  }
  Percentiles(state, micros);
}
BENCHMARK(BM_MasterList2000RoomsReadAndFormatted)->Iterations(300)->Unit(benchmark::kMicrosecond);

// One list as the game fetches it: a new connection, an HTTP/1.0 request, read to the end.
bool FetchList(int port, size_t& bytes) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<uint16_t>(port));
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  timeval wait{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  static const std::string request =
      "GET /cgi-bin/cvserverlist.pl HTTP/1.0\r\nContent-type: text\r\n\r\n";
  bool ok = connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
            send(fd, request.data(), request.size(), MSG_NOSIGNAL) ==
                static_cast<ssize_t>(request.size());
  char buffer[65536];
  bytes = 0;
  while (ok) {
    const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
    if (got < 0) ok = false;
    if (got <= 0) break;
    bytes += static_cast<size_t>(got);
  }
  close(fd);
  return ok && bytes > 0;
}

// Four client threads fetch lists of 2,000 rooms from the real server on loopback.
void BM_MasterList2000RoomsLoopback(benchmark::State& state) {
  constexpr int kClients = 4;
  constexpr int kListsEach = 2500;
  BenchMaster master(2000);
  const int port = master.Server().Bind("127.0.0.1", 0);
  std::thread serving([&master] { master.Server().Serve(); });
  std::vector<double> micros;
  int failures = 0;
  double seconds = 0;
  for (auto _ : state) {
    std::vector<std::vector<double>> each(kClients);
    std::atomic<int> failed{0};
    const auto start = std::chrono::steady_clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
      clients.emplace_back([&, c] {
        for (int i = 0; i < kListsEach; ++i) {
          const auto begun = std::chrono::steady_clock::now();
          size_t bytes = 0;
          if (!FetchList(port, bytes)) ++failed;
          each[c].push_back(
              std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begun)
                  .count());
        }
      });
    }
    for (auto& client : clients) client.join();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (auto& some : each) micros.insert(micros.end(), some.begin(), some.end());
    failures += failed;
  }
  master.Server().Stop();
  serving.join();
  state.counters["lists_per_s"] = static_cast<double>(micros.size()) / seconds;
  state.counters["failures"] = failures;
  Percentiles(state, micros);
}
BENCHMARK(BM_MasterList2000RoomsLoopback)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
