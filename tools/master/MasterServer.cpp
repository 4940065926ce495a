/*
 * Takes room reports over HTTP and gives the stored rooms back as game text or as a web page. A
 * report passes from the peer's address through the field parser into the store, and the store's
 * outcome picks the status and the reply. Both GET routes share one helper that purges now and
 * then and fetches the list. The HTTP library runs handlers on several threads, so the store and
 * the time of the last purge are touched under one mutex. Bind has to succeed before Serve is
 * called.
 */
#include "MasterServer.h"

#include <httplib.h>

#include <chrono>

#include "MasterPage.h"
#include "net/ZGNetAddress.h"

namespace {

constexpr const char* kReportPath = "/cgi-bin/cvupdateserver.pl";
constexpr const char* kListPath = "/cgi-bin/cvserverlist.pl";
// The library itself refuses a larger body, before the report handler sees any field.
constexpr size_t kMaxRequestBody = 8 * 1024;

// Lets the report parser read fields without knowing the HTTP library. It keeps a reference to the
// request, so it must not outlive the handler call that made it.
class RequestFields : public MasterFields {
 public:
  explicit RequestFields(const httplib::Request& request) : request_(request) {}
  bool Has(const std::string& key) const override { return request_.has_param(key.c_str()); }
  std::string Get(const std::string& key) const override {
    // A missing key gives an empty string, which is how a report may leave out its optional texts.
    return request_.get_param_value(key.c_str());
  }

 private:
  const httplib::Request& request_;
};

}  // namespace

// Cuts the IPv4-mapped prefix, then parses the rest and formats it anew. The result is FormatIp's
// spelling and not the input's, which matters because the address is part of a room's key in the
// store.
std::string PeerIpv4(const std::string& remote) {
  std::string text = remote;
  const std::string mapped = "::ffff:";
  if (text.size() > mapped.size() && text.compare(0, mapped.size(), mapped) == 0) {
    text = text.substr(mapped.size());
  }
  uint32_t ip = 0;
  return ParseDottedIp(text, ip) ? FormatIp(ip) : std::string();
}

MasterServer::MasterServer(MasterStore& store, MasterLogLevel level, LogSink log, Clock clock)
    : store_(store),
      level_(level),
      log_(std::move(log)),
      clock_(std::move(clock)),
      server_(std::make_unique<httplib::Server>()) {
  // The handlers are registered before anything can be served. They capture this, so the object
  // must outlive serving.
  Routes();
}

// Defined here because the header just declares httplib::Server, and unique_ptr needs the full
// type to delete it.
MasterServer::~MasterServer() = default;

// An empty clock function falls back to the system clock; a given one lets the caller control
// expiry and purge times.
int64_t MasterServer::Now() const {
  if (clock_) return clock_();
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void MasterServer::Log(MasterLogLevel level, const std::string& line) {
  // A line passes when its level is at or below the configured one. Lines marked kQuiet therefore
  // appear at every setting, and a missing sink drops them all.
  if (static_cast<int>(level) <= static_cast<int>(level_) && log_) log_(line);
}

int MasterServer::Bind(const std::string& address, int port) {
  // With port 0 the system picks the port, so the number has to come from the library; it is -1 on
  // failure, as in the other branch.
  if (port == 0) return server_->bind_to_any_port(address);
  return server_->bind_to_port(address.c_str(), port) ? port : -1;
}

bool MasterServer::Serve() {
  return server_->listen_after_bind();
}

void MasterServer::Stop() {
  server_->stop();
}

void MasterServer::Routes() {
  httplib::Server& server = *server_;
  // Address reuse lets a restart bind at once; port sharing would let two masters split the
  // traffic of one port, so it stays off.
  server.set_socket_options([](socket_t fd) {
    int yes = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  server.set_payload_max_length(kMaxRequestBody);
  // The five-second limits keep a stalled client from holding a worker thread for long.
  server.set_read_timeout(5, 0);
  server.set_write_timeout(5, 0);
  server.set_keep_alive_max_count(100);
  server.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
    Log(MasterLogLevel::kDebug, request.remote_addr + " " + request.method + " " + request.path +
                                    " " + std::to_string(response.status));
  });

  server.Post(kReportPath, [this](const httplib::Request& request, httplib::Response& response) {
    const std::string address = PeerIpv4(request.remote_addr);
    MasterReport report;
    std::string error;
    if (address.empty()) {
      // The error text doubles as the failure flag: both refusals fill it, and the check below
      // turns any text into a 400 reply.
      error = "only IPv4 peers can be listed";
    } else if (!ReadMasterReport(RequestFields(request), report, error)) {
      // error set
    }
    if (!error.empty()) {
      Log(MasterLogLevel::kInfo, "refused report from " + request.remote_addr + ": " + error);
      response.status = 400;
      response.set_content("error," + error + "\n", "text/plain");
      return;
    }
    MasterStore::Outcome outcome;
    {
      // The lock covers the store call alone; building the room text, logging and replying happen
      // outside it.
      std::lock_guard<std::mutex> hold(storeLock_);
      outcome = store_.Report(report, address, Now());
    }
    const std::string room =
        GuidToString(report.guid) + " at " + address + ":" + std::to_string(report.port);
    switch (outcome) {
      case MasterStore::Outcome::kStored:
        Log(MasterLogLevel::kDebug, "report " + room + " \"" + report.name + "\"");
        response.set_content("success\n", "text/plain");
        break;
      case MasterStore::Outcome::kRemoved:
        Log(MasterLogLevel::kInfo, "room closed " + room);
        response.set_content("success\n", "text/plain");
        break;
      case MasterStore::Outcome::kTooManyRooms:
        Log(MasterLogLevel::kInfo, "refused report " + room + ": too many rooms at this address");
        response.status = 429;
        response.set_content("error,too many rooms from this address\n", "text/plain");
        break;
      case MasterStore::Outcome::kFailed:
        Log(MasterLogLevel::kQuiet, "could not store report " + room);
        response.status = 500;
        response.set_content("error,could not store the report\n", "text/plain");
        break;
    }
  });

  // Takes the lock itself, so a caller must not hold it already. The handlers below each keep a
  // copy of this lambda.
  auto list = [this]() {
    const int64_t now = Now();
    std::lock_guard<std::mutex> hold(storeLock_);
    // Purges at most once a minute, driven by list requests: after a purge at 1000, a request at
    // 1059 skips it and one at 1060 runs it. The listing filters by age on its own, so it does not
    // depend on the purge.
    if (now - lastPurge_ >= 60) {
      store_.Purge(now);
      lastPurge_ = now;
    }
    return store_.List(now);
  };

  server.Get(kListPath, [list](const httplib::Request&, httplib::Response& response) {
    std::vector<ZGListedRoom> rooms;
    // The returned vector lives until the loop ends and belongs to this handler, so its rooms can
    // be moved out.
    for (MasterRoom& entry : list()) rooms.push_back(std::move(entry.room));
    response.set_header("Cache-Control", "no-cache");
    response.set_content(FormatRoomList(rooms), "text/plain");
  });

  server.Get("/", [this, list](const httplib::Request&, httplib::Response& response) {
    const std::vector<MasterRoom> rooms = list();
    response.set_header("Cache-Control", "no-cache");
    // The page carries its CSS in a style block, which needs the inline-style permission;
    // everything else is barred from loading.
    response.set_header("Content-Security-Policy", "default-src 'none'; style-src 'unsafe-inline'");
    response.set_header("X-Content-Type-Options", "nosniff");
    response.set_content(RenderRoomPage(rooms, Now()), "text/html; charset=utf-8");
  });
}
