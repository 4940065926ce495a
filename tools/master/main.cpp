// corvent-master: the master server that lists public game rooms over HTTP.
#include <pthread.h>
#include <sys/resource.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "MasterServer.h"
#include "MasterStore.h"
#include "ScoreService.h"
#include "ScoreStore.h"

namespace {

// Goes to standard output for --help and to standard error after a mistake. The defaults in
// brackets are typed by hand, so they must follow the real ones, such as `port` in main or the 120
// minutes and 60 seconds of ScorePlayLimits.
void Usage(FILE* out) {
  std::fputs(
      "usage: corvent-master [options]\n"
      "\n"
      "Lists public Corvent game rooms over HTTP until SIGINT or SIGTERM.\n"
      "  --port N            TCP port (8080; 0 picks a free one)\n"
      "  --bind ADDRESS      address to listen on (0.0.0.0)\n"
      "  --db FILE           SQLite file holding the rooms (corvent-master.db)\n"
      "  --expire SECONDS    a room not heard from for longer is dropped (300)\n"
      "  --rooms-per-address N  rooms one address may list at once (16)\n"
      "  --max-connections N    connections open at once (10000; at most the open-file limit)\n"
      "  --connections-per-address N  connections one address may hold open (32)\n"
      "  --request-timeout MS   a request must arrive whole within MS (5000)\n"
      "  --send-timeout MS      an answer must be taken whole within MS (10000)\n"
      "  --requests-per-connection N  requests answered on one connection (100)\n"
      "World scores (on when a data folder is given; see the README):\n"
      "  --score-data DIR    a data folder of board sets to verify replays with; again for\n"
      "                      more folders (other versions of a set) (none: no world scores)\n"
      "  --score-workers N   threads that play submitted replays (2)\n"
      "  --score-queue N     submissions waiting at most; more are answered busy (64)\n"
      "  --score-body-bytes N  largest submission (1048576)\n"
      "  --score-game-minutes N  game time a replay may hold (120)\n"
      "  --score-cpu-seconds N   processor time playing one replay may take (60)\n"
      "  --score-submissions-per-minute N  submissions one address may send (6)\n"
      "  --score-results-kept N  refusals remembered for the game to ask about (10000)\n"
      "  --log-level L       quiet, info or debug (info)\n"
      "  --help              print this text and end\n",
      out);
}

// Called from the main thread, the signal waiter and the score service's log callback, hence
// localtime_r, which fills a caller's buffer instead of a shared one. The whole line goes out in
// one fprintf so that lines from different threads don't mix.
void LogLine(const std::string& line) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
  std::fprintf(stderr, "%s corvent-master: %s\n", stamp, line.c_str());
}

bool ParseNumber(const std::string& text, long min, long max, long& value) {
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(text.c_str(), &end, 10);
  // `*end` refuses trailing text such as "80x", errno catches numbers too big for a long, and the
  // empty text needs its own test because strtol leaves `end` on its terminator. `value` is
  // untouched on failure.
  if (text.empty() || *end || errno || n < min || n > max) return false;
  value = n;
  return true;
}

// Every connection is a descriptor: take the hard limit the system allows, and keep the
// connection cap below what is left after the program's own files.
int RaiseOpenFileLimit() {
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return 1024;
  if (limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
    // Read again because the result of setrlimit isn't looked at: if the raise was refused, this
    // gives the limit still in force.
    getrlimit(RLIMIT_NOFILE, &limit);
  }
  // An unlimited setting is a huge number that would not fit an int, so it's held at 1 << 30.
  return limit.rlim_cur > 1u << 30 ? 1 << 30 : static_cast<int>(limit.rlim_cur);
}

// Descriptors set aside for what isn't a client connection, such as the database, the listening
// socket and the standard streams.
constexpr int kReservedFiles = 32;

}  // namespace

int main(int argc, char** argv) {
  int port = 8080;
  std::string bind = "0.0.0.0";
  std::string db = "corvent-master.db";
  MasterLimits limits;
  HttpServerLimits http;
  MasterLogLevel level = MasterLogLevel::kInfo;
  ScoreServiceLimits scoreLimits;
  std::vector<std::string> scoreData;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Tested before the value check, since help is the one option that stands alone.
    if (arg == "--help" || arg == "-h") {
      Usage(stdout);
      return 0;
    }
    // Every option from here on takes a value. A last "--port" is told it needs one, while a word
    // without the dashes is told it is not an option.
    if (i + 1 >= argc || arg.rfind("--", 0) != 0) {
      std::fprintf(stderr, "corvent-master: %s %s\n", arg.c_str(),
                   arg.rfind("--", 0) == 0 ? "needs a value" : "is not an option");
      Usage(stderr);
      return 2;
    }
    const std::string value = argv[++i];
    long n = 0;
    // The number is parsed inside the condition, so a value out of range makes the branch fail and
    // falls through to the "bad option" message at the end. "--port 70000" and an unknown option
    // with a value are thus reported alike.
    if (arg == "--port" && ParseNumber(value, 0, 65535, n)) {
      port = static_cast<int>(n);
    } else if (arg == "--bind") {
      bind = value;
    } else if (arg == "--db") {
      db = value;
    } else if (arg == "--expire" && ParseNumber(value, 1, 86400 * 7, n)) {
      limits.expireSeconds = n;
    } else if (arg == "--rooms-per-address" && ParseNumber(value, 1, 100000, n)) {
      limits.roomsPerAddress = static_cast<int>(n);
    } else if (arg == "--max-connections" && ParseNumber(value, 1, 1 << 24, n)) {
      http.maxConnections = static_cast<int>(n);
    } else if (arg == "--connections-per-address" && ParseNumber(value, 1, 1 << 24, n)) {
      http.connectionsPerAddress = static_cast<int>(n);
    } else if (arg == "--request-timeout" && ParseNumber(value, 1, 3600000, n)) {
      http.requestTimeoutMs = static_cast<int>(n);
    } else if (arg == "--send-timeout" && ParseNumber(value, 1, 3600000, n)) {
      http.sendTimeoutMs = static_cast<int>(n);
    } else if (arg == "--requests-per-connection" && ParseNumber(value, 1, 1 << 24, n)) {
      http.requestsPerConnection = static_cast<int>(n);
    } else if (arg == "--score-data" && !value.empty()) {
      // Repeating the option adds a folder. The list doubles as the switch for world scores: while
      // it's empty, no score store or service is started.
      scoreData.push_back(value);
    } else if (arg == "--score-workers" && ParseNumber(value, 1, 256, n)) {
      scoreLimits.workers = static_cast<int>(n);
    } else if (arg == "--score-queue" && ParseNumber(value, 1, 1 << 20, n)) {
      scoreLimits.queue = static_cast<size_t>(n);
    } else if (arg == "--score-body-bytes" && ParseNumber(value, 1024, 64l << 20, n)) {
      scoreLimits.maxBodyBytes = static_cast<size_t>(n);
    } else if (arg == "--score-game-minutes" && ParseNumber(value, 1, 60 * 24, n)) {
      scoreLimits.play.gameMinutes = n;
    } else if (arg == "--score-cpu-seconds" && ParseNumber(value, 1, 3600, n)) {
      scoreLimits.play.cpuSeconds = n;
    } else if (arg == "--score-submissions-per-minute" && ParseNumber(value, 1, 1 << 20, n)) {
      scoreLimits.submissionsPerMinute = static_cast<int>(n);
    } else if (arg == "--score-results-kept" && ParseNumber(value, 1, 1 << 24, n)) {
      scoreLimits.resultsKept = static_cast<size_t>(n);
    } else if (arg == "--log-level" && (value == "quiet" || value == "info" || value == "debug")) {
      level = value == "quiet"  ? MasterLogLevel::kQuiet
              : value == "info" ? MasterLogLevel::kInfo
                                : MasterLogLevel::kDebug;
    } else {
      std::fprintf(stderr, "corvent-master: bad option %s \"%s\"\n", arg.c_str(), value.c_str());
      Usage(stderr);
      return 2;
    }
  }

  // The signals are taken by one waiting thread, which stops the server cleanly.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  // Must come before any thread is started, because threads inherit the mask. A thread with these
  // signals unblocked could receive one and end the process at once, past the orderly stop, and
  // sigwait needs them blocked.
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  // A client that hangs up while an answer is being written would otherwise kill the process;
  // ignored, the write just fails with an error.
  std::signal(SIGPIPE, SIG_IGN);

  MasterStore store;
  std::string error;
  if (!store.Open(db, limits, error)) {
    LogLine("cannot open " + db + ": " + error);
    return 1;
  }
  const int files = RaiseOpenFileLimit();
  if (http.maxConnections > files - kReservedFiles) {
    // With 1024 files the cap is 992. A limit of 33 or less would give zero or a negative number,
    // so at least one connection is kept.
    const int cap = files - kReservedFiles > 1 ? files - kReservedFiles : 1;
    LogLine("open-file limit " + std::to_string(files) + ": at most " + std::to_string(cap) +
            " connections instead of " + std::to_string(http.maxConnections));
    http.maxConnections = cap;
  }
  // A submission's body may be larger than any other request's.
  if (!scoreData.empty()) {
    http.parse.uploadPath = "/scores";
    http.parse.maxUploadBytes = scoreLimits.maxBodyBytes;
  }
  // The connection cap and the upload settings have to be in `http` by now, as this is where the
  // server is given them.
  MasterServer server(store, level, LogLine, {}, http);
  ScoreStore scoreStore;
  std::unique_ptr<ScoreService> scores;
  if (!scoreData.empty()) {
    // World scores live in the same SQLite file as the rooms, through a connection of their own.
    if (!scoreStore.Open(db, error)) {
      LogLine("cannot open the world scores in " + db + ": " + error);
      return 1;
    }
    // The service works on `scoreStore`, so it's declared after it and destroyed before it.
    scores =
        std::make_unique<ScoreService>(scoreStore, scoreLimits, [level](const std::string& line) {
          if (level >= MasterLogLevel::kInfo) LogLine(line);
        });
    // Has to succeed before the server is given the service and starts to listen, so a bad data
    // folder ends the program before the first request.
    if (!scores->Start(scoreData, error)) {
      LogLine("cannot verify world scores: " + error);
      return 1;
    }
    server.SetScoreService(scores.get());
  }
  const int bound = server.Bind(bind, port);
  // Listening has an exit code of its own, 3, apart from 2 for bad options and 1 for the database
  // or the scores.
  if (bound < 0) {
    LogLine("cannot listen on " + bind + ":" + std::to_string(port));
    return 3;
  }
  // The first line on standard output names the port (tests and scripts read it).
  std::printf("listening on %s:%d\n", bind.c_str(), bound);
  // Output to a pipe or file is buffered, so without the flush a script waiting for the port would
  // see nothing while the server runs. With port 0, `bound` is the port the system picked.
  std::fflush(stdout);
  if (level >= MasterLogLevel::kInfo) {
    LogLine("listening on " + bind + ":" + std::to_string(bound) + ", rooms in " + db);
  }

  std::atomic<bool> ended{false};
  std::thread waiter([&server, &stopSignals, &ended, level] {
    int signal = 0;
    sigwait(&stopSignals, &signal);
    // `ended` tells a real signal from the wake-up main sends after Serve has returned, which must
    // not be logged as a stop request.
    if (!ended && level >= MasterLogLevel::kInfo) {
      LogLine(std::string("stopping on ") + (signal == SIGINT ? "SIGINT" : "SIGTERM"));
    }
    server.Stop();
  });
  // Blocks the main thread until the waiter calls Stop or the server ends by itself.
  const bool served = server.Serve();
  // Wakes the waiter when the server ended by itself.
  ended = true;
  // If the server ended by itself, the waiter still sits in sigwait and the join below would hang.
  // `ended` is set first so that the waiter sees it on waking. It then calls Stop on a server that
  // is no longer serving.
  pthread_kill(waiter.native_handle(), SIGTERM);
  waiter.join();
  // Comes after Serve has returned and the waiter is joined, so no request is being served while
  // the score service shuts down.
  if (scores) scores->Stop();
  if (level >= MasterLogLevel::kInfo) LogLine("stopped");
  return served ? 0 : 1;
}
