/*
 * Routes each HTTP request to the report handler, the room list, the room page or the score
 * service. HttpEventServer calls Answer with a request and its peer; a report goes to the store
 * first and then to the cache, and both the list and the page are answered through the cache.
 * Answer and the methods below it change cache_ and lastPurge_ without a lock, so they must stay
 * on the server's thread. The score paths exist only once SetScoreService has been given a
 * service; until then they answer 404.
 */
#include "MasterServer.h"

#include <chrono>

#include "MasterPage.h"
#include "ScoreService.h"
#include "net/ZGNetAddress.h"

namespace {

constexpr const char* kReportPath = "/cgi-bin/cvupdateserver.pl";
constexpr const char* kListPath = "/cgi-bin/cvserverlist.pl";
constexpr const char* kScoresPath = "/scores";
constexpr const char* kScoreResultPath = "/scores/result";
constexpr const char* kScoreReplayPath = "/scores/replay";

std::string QueryField(const HttpRequest& request, const std::string& name) {
  for (auto& [key, value] : ParseFormFields(request.query)) {
    if (key == name) return value;
  }
  return {};
}

// The fields of the query and then of the form body; the first of a name counts.
class RequestFields : public MasterFields {
 public:
  explicit RequestFields(const HttpRequest& request) {
    fields_ = ParseFormFields(request.query);
    // The body's fields go behind the query's, so a name given in both takes the query's value.
    for (auto& field : ParseFormFields(request.body)) fields_.push_back(std::move(field));
  }
  bool Has(const std::string& key) const override { return Find(key) != nullptr; }
  std::string Get(const std::string& key) const override {
    const std::string* value = Find(key);
    return value ? *value : std::string();
  }

 private:
  // The pointer refers into fields_, which does not change after construction. Null tells a
  // missing field from an empty one, which Has relies on.
  const std::string* Find(const std::string& key) const {
    for (const auto& [name, value] : fields_) {
      if (name == key) return &value;
    }
    return nullptr;
  }
  std::vector<std::pair<std::string, std::string>> fields_;
};

HttpAnswer TextAnswer(int status, std::string text) {
  HttpAnswer answer;
  answer.status = status;
  answer.SetText(std::move(text));
  return answer;
}

}  // namespace

std::string PeerIpv4(const std::string& remote) {
  std::string text = remote;
  const std::string mapped = "::ffff:";
  if (text.size() > mapped.size() && text.compare(0, mapped.size(), mapped) == 0) {
    text = text.substr(mapped.size());
  }
  uint32_t ip = 0;
  return ParseDottedIp(text, ip) ? FormatIp(ip) : std::string();
}

// server_ is the last member, so the members its callbacks use through `this` exist before it is
// built and outlive it on destruction.
MasterServer::MasterServer(MasterStore& store, MasterLogLevel level, LogSink log, Clock clock,
                           HttpServerLimits limits)
    : store_(store),
      level_(level),
      log_(std::move(log)),
      clock_(std::move(clock)),
      cache_(store),
      server_(std::make_unique<HttpEventServer>(
          limits,
          [this](const HttpRequest& request, const std::string& peer) {
            return Answer(request, peer);
          },
          [this](const std::string& line) { Log(MasterLogLevel::kDebug, line); })) {}

MasterServer::~MasterServer() = default;

int64_t MasterServer::Now() const {
  if (clock_) return clock_();
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void MasterServer::Log(MasterLogLevel level, const std::string& line) {
  // A smaller number is more important: kQuiet lines pass at every level, kDebug lines only at
  // kDebug. An empty sink drops them all.
  if (static_cast<int>(level) <= static_cast<int>(level_) && log_) log_(line);
}

void MasterServer::SetScoreService(ScoreService* scores) {
  scores_ = scores;
  server_->SetRefusal([this](int status, const HttpRequest& request) {
    // The parser fills in the request's header for a 413, so the path can be tested here although
    // the body was refused.
    if (scores_ && status == 413 && request.path == kScoresPath)
      return TextAnswer(413, "refused too large\n");
    return ErrorAnswer(status);
  });
}

int MasterServer::Bind(const std::string& address, int port) {
  return server_->Bind(address, port);
}

bool MasterServer::Serve() {
  return server_->Serve();
}

void MasterServer::Stop() {
  server_->Stop();
}

HttpAnswer MasterServer::Answer(const HttpRequest& request, const std::string& peer) {
  const bool get = request.method == "GET" || request.method == "HEAD";
  HttpAnswer answer;
  if (scores_ && (request.path == kScoresPath || request.path == kScoreResultPath ||
                  request.path == kScoreReplayPath)) {
    answer = Scores(request, peer);
  } else if (request.path == kReportPath) {
    answer = request.method == "POST" ? Report(request, peer) : ErrorAnswer(405);
    // Report itself answers 200, 400, 429 or 500, so a 405 here means the method was wrong.
    if (answer.status == 405) answer.headers.emplace_back("Allow", "POST");
  } else if (request.path == kListPath && get) {
    answer.body = cache_.ListText(ListTime());
    answer.headers.emplace_back("Cache-Control", "no-cache");
  } else if (request.path == "/" && get) {
    const int64_t now = ListTime();
    // One `now` serves both the listing and the ages shown, so they agree.
    answer.SetText(RenderRoomPage(cache_.Rooms(now), now, scores_ ? *scores_->PageSection() : ""),
                   "text/html; charset=utf-8");
    answer.headers.emplace_back("Cache-Control", "no-cache");
    // The page carries its CSS in a style element, which 'unsafe-inline' permits; scripts and
    // outside resources stay blocked by 'none'.
    answer.headers.emplace_back("Content-Security-Policy",
                                "default-src 'none'; style-src 'unsafe-inline'");
    answer.headers.emplace_back("X-Content-Type-Options", "nosniff");
  } else if (request.path == kListPath || request.path == "/") {
    answer = ErrorAnswer(405);
    answer.headers.emplace_back("Allow", "GET, HEAD");
  } else {
    answer = ErrorAnswer(404);
  }
  Log(MasterLogLevel::kDebug,
      peer + " " + request.method + " " + request.path + " " + std::to_string(answer.status));
  return answer;
}

int64_t MasterServer::ListTime() {
  const int64_t now = Now();
  // lastPurge_ starts at 0, so the first list purges; after that at least 60 seconds pass between
  // purges.
  if (now - lastPurge_ >= 60) {
    // Only rooms long past their expiry go, and those are not listed: the list stays valid.
    store_.Purge(now);
    lastPurge_ = now;
  }
  return now;
}

HttpAnswer MasterServer::Scores(const HttpRequest& request, const std::string& peer) {
  const bool get = request.method == "GET" || request.method == "HEAD";
  // Only /scores takes a POST; one sent to the result or replay path gets 405.
  const bool post = request.path == kScoresPath && request.method == "POST";
  if (!get && !post) {
    HttpAnswer answer = ErrorAnswer(405);
    answer.headers.emplace_back("Allow",
                                request.path == kScoresPath ? "GET, HEAD, POST" : "GET, HEAD");
    return answer;
  }
  HttpAnswer answer;
  answer.headers.emplace_back("Cache-Control", "no-cache");
  if (post) {
    const ScoreReply reply = scores_->Submit(request.body, peer);
    answer.status = reply.status;
    answer.SetText(reply.text, "text/plain; charset=utf-8");
  } else if (request.path == kScoresPath) {
    answer.body = scores_->Table(QueryField(request, "set"), QueryField(request, "hash"));
    answer.contentType = "text/plain; charset=utf-8";
  } else if (request.path == kScoreResultPath) {
    const ScoreReply reply = scores_->Result(QueryField(request, "id"));
    answer.status = reply.status;
    answer.SetText(reply.text, "text/plain; charset=utf-8");
  } else {
    const std::string id = QueryField(request, "id");
    if (auto replay = scores_->Replay(id)) {
      answer.SetText(std::move(*replay), "application/octet-stream");
      answer.headers.emplace_back("Content-Disposition", "attachment; filename=\"" + id + ".cvr\"");
    } else {
      answer = TextAnswer(404, "unknown\n");
    }
  }
  return answer;
}

HttpAnswer MasterServer::Report(const HttpRequest& request, const std::string& peer) {
  const std::string address = PeerIpv4(peer);
  MasterReport report;
  std::string error;
  if (address.empty()) {
    error = "only IPv4 peers can be listed";
  } else if (!ReadMasterReport(RequestFields(request), report, error)) {
    // error set
  }
  // An empty `error` stands for success of both checks above, so a failing check has to set it.
  if (!error.empty()) {
    Log(MasterLogLevel::kInfo, "refused report from " + peer + ": " + error);
    return TextAnswer(400, "error," + error + "\n");
  }
  const int64_t now = Now();
  // The store decides first, and the same `now` goes to both, so the cache sorts the room by the
  // time given to the store. A room refused for its address's limit leaves the cache as it was.
  // After a failure the cache cannot tell what the store holds, so it reads the rooms again at the
  // next list.
  const MasterStore::Outcome outcome = store_.Report(report, address, now);
  if (outcome == MasterStore::Outcome::kStored || outcome == MasterStore::Outcome::kRemoved) {
    cache_.Reported(report, address, now);
  } else if (outcome == MasterStore::Outcome::kFailed) {
    cache_.Invalidate();
  }
  const std::string room =
      GuidToString(report.guid) + " at " + address + ":" + std::to_string(report.port);
  switch (outcome) {
    case MasterStore::Outcome::kStored:
      Log(MasterLogLevel::kDebug, "report " + room + " \"" + report.name + "\"");
      return TextAnswer(200, "success\n");
    case MasterStore::Outcome::kRemoved:
      Log(MasterLogLevel::kInfo, "room closed " + room);
      return TextAnswer(200, "success\n");
    case MasterStore::Outcome::kTooManyRooms:
      Log(MasterLogLevel::kInfo, "refused report " + room + ": too many rooms at this address");
      return TextAnswer(429, "error,too many rooms from this address\n");
    case MasterStore::Outcome::kFailed:
      break;
  }
  // Only kFailed leaves the switch. It is logged at kQuiet so that it shows at every level.
  Log(MasterLogLevel::kQuiet, "could not store report " + room);
  return TextAnswer(500, "error,could not store the report\n");
}
