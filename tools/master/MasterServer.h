#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "HttpEventServer.h"
#include "MasterListCache.h"
#include "MasterStore.h"

enum class MasterLogLevel { kQuiet = 0, kInfo = 1, kDebug = 2 };

// The master server's HTTP side: room reports in, the room list and the public page out.
//   POST /cgi-bin/cvupdateserver.pl   a room report (form fields); the room's address is the
//                                     connection's peer, never a field of the report
//   GET  /cgi-bin/cvserverlist.pl     the room list in the game's fixed-column text form
//   GET  /                            the rooms as an HTML page
// and, with a score service, the world scores (see ScoreService.h):
//   POST /scores                      a replay submitted for its set's world table
//   GET  /scores?set=TITLE&hash=HEX   a set's world table as text
//   GET  /scores/result?id=ID         what became of a submission
//   GET  /scores/replay?id=ID         the replay of a table's entry
class ScoreService;

class MasterServer {
 public:
  using Clock = std::function<int64_t()>;  // seconds of calendar time
  using LogSink = std::function<void(const std::string&)>;

  MasterServer(MasterStore& store, MasterLogLevel level, LogSink log, Clock clock = {},
               HttpServerLimits limits = {});
  ~MasterServer();

  // Binds to address:port (port 0: any free port); the bound port, or -1.
  int Bind(const std::string& address, int port);
  // Serves until Stop; false when it could not serve.
  bool Serve();
  // Safe from any thread.
  void Stop();

  // Serves the world scores too (set before Serve; the service outlives the server).
  void SetScoreService(ScoreService* scores);

  // One request as the server answers it (the server's thread only).
  HttpAnswer Answer(const HttpRequest& request, const std::string& peer);

 private:
  HttpAnswer Report(const HttpRequest& request, const std::string& peer);
  HttpAnswer Scores(const HttpRequest& request, const std::string& peer);
  // The time a list is made for; purges long-expired rooms now and then.
  int64_t ListTime();
  void Log(MasterLogLevel level, const std::string& line);
  int64_t Now() const;

  MasterStore& store_;
  MasterLogLevel level_;
  LogSink log_;
  Clock clock_;
  MasterListCache cache_;
  int64_t lastPurge_ = 0;
  ScoreService* scores_ = nullptr;
  std::unique_ptr<HttpEventServer> server_;
};

// Dotted IPv4 of a peer address as the HTTP server gives it ("1.2.3.4" or the
// IPv4-mapped "::ffff:1.2.3.4"); empty for any other address.
std::string PeerIpv4(const std::string& remote);
