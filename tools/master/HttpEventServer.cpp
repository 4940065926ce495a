/*
 * Runs the whole HTTP server on one thread around a level-triggered epoll loop. Serve waits for
 * events, accepts new peers, and hands readable connections to ReadInput and writable ones to
 * Pump, which parses requests, queues answers and sends them. What the socket does not take stays
 * queued until epoll reports room again. Sweep ends connections that overrun their time, and Close
 * removes a connection from the map and the counts per address. Bind must succeed before Serve;
 * apart from Stop, nothing here is guarded against use from several threads.
 */
#include "HttpEventServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <vector>

namespace {

// Both the longest sleep of epoll_wait and the least time between sweeps, so a timeout can be
// noticed about this much late.
constexpr int kSweepEveryMs = 100;
// After the last answer of a closing connection, what the peer still sends is read and
// dropped this long, so that closing does not reset the connection before it has the answer.
constexpr int kLingerMs = 1000;
// Answers queued on one connection before the server stops reading its pipelined requests.
constexpr size_t kMaxQueuedAnswers = 16;
// The limits per wake keep one busy socket from holding up the others. Nothing is lost by stopping
// early: epoll is level-triggered and reports the rest again at the next wait.
constexpr int kMaxAcceptsPerWake = 256;
constexpr int kMaxReadsPerWake = 64;
constexpr size_t kReadChunk = 16 * 1024;

// The steady clock does not jump when the system time is set, so timeouts stay right. The values
// are good only for differences.
int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// The text is also the key of the count per address. An IPv4 peer that arrives in mapped IPv6 form
// gets the same dotted text as a plain one, so both share one count. Other address families give
// an empty text.
std::string PeerText(const sockaddr_storage& address) {
  char text[INET6_ADDRSTRLEN] = {};
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
  } else if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) {
      inet_ntop(AF_INET, &v6.sin6_addr.s6_addr[12], text, sizeof text);
    } else {
      inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
    }
  }
  return text;
}

// A part of the output still to be sent. `offset` counts the bytes already gone; the string itself
// is shared and never changed, since one body may be queued on many connections.
struct Piece {
  std::shared_ptr<const std::string> data;
  size_t offset = 0;
};

}  // namespace

// The state of one peer. It normally goes from reading and answering to `closeAfterSend`, where no
// further request is parsed, then to `lingering` once the output is sent, and ends in Close. A
// failure or timeout can end it from any state.
struct HttpEventServer::Connection {
  int fd = -1;
  std::string peer;
  std::string input;
  std::deque<Piece> output;
  size_t queuedAnswers = 0;  // answers (not 100 Continue lines) in `output`
  bool closeAfterSend = false;
  bool lingering = false;
  bool continueSent = false;
  bool peerEnded = false;
  int served = 0;
  int64_t waitingSince = 0;  // when the server began waiting for the next request
  int64_t sendingSince = 0;  // when `output` last became non-empty
  int64_t lingerSince = 0;
  // The event mask last given to epoll for this socket; UpdateInterest compares against it to
  // spare needless system calls.
  uint32_t interest = 0;
};

HttpEventServer::HttpEventServer(HttpServerLimits limits, Handler handler, LogSink debugLog)
    : limits_(limits), handler_(std::move(handler)), debugLog_(std::move(debugLog)) {
  epollFd_ = epoll_create1(EPOLL_CLOEXEC);
  // Failures to create either descriptor show up in Serve, which returns false for a negative one.
  stopFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

HttpEventServer::~HttpEventServer() {
  for (auto& [fd, connection] : connections_) close(fd);
  for (int fd : {listenFd_, epollFd_, stopFd_}) {
    if (fd >= 0) close(fd);
  }
}

void HttpEventServer::Debug(const std::string& line) {
  if (debugLog_) debugLog_(line);
}

// Both pointers look at the same storage, and the address family tells which view is valid. A
// failed call returns -1 and leaves an earlier listener in place.
int HttpEventServer::Bind(const std::string& address, int port) {
  sockaddr_storage storage{};
  socklen_t length = 0;
  auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
  auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
  if (inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
    v4->sin_family = AF_INET;
    v4->sin_port = htons(static_cast<uint16_t>(port));
    length = sizeof *v4;
  } else if (inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
    v6->sin6_family = AF_INET6;
    v6->sin6_port = htons(static_cast<uint16_t>(port));
    length = sizeof *v6;
  } else {
    return -1;
  }
  const int fd = socket(storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // Address reuse lets a restart bind at once; port sharing would let two masters split the
  // traffic of one port, so it stays off.
  int yes = 1;
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0 || listen(fd, SOMAXCONN) != 0) {
    close(fd);
    return -1;
  }
  // Port 0 lets the system choose, so the real port has to be read back from the socket.
  if (getsockname(fd, reinterpret_cast<sockaddr*>(&storage), &length) != 0) {
    close(fd);
    return -1;
  }
  if (listenFd_ >= 0) close(listenFd_);
  listenFd_ = fd;
  return ntohs(storage.ss_family == AF_INET ? v4->sin_port : v6->sin6_port);
}

void HttpEventServer::Stop() {
  // The write makes the eventfd readable, which wakes epoll_wait. The counter is never read back,
  // so a Stop that comes before Serve is not lost.
  const uint64_t one = 1;
  if (stopFd_ >= 0) {
    [[maybe_unused]] const ssize_t written = write(stopFd_, &one, sizeof one);
  }
}

// Works once for each server: the stop descriptor stays registered with epoll, so a second call
// fails when adding it again.
bool HttpEventServer::Serve() {
  if (listenFd_ < 0 || epollFd_ < 0 || stopFd_ < 0) return false;
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = listenFd_;
  if (epoll_ctl(epollFd_, EPOLL_CTL_ADD, listenFd_, &event) != 0) return false;
  event.data.fd = stopFd_;
  if (epoll_ctl(epollFd_, EPOLL_CTL_ADD, stopFd_, &event) != 0) return false;

  std::vector<epoll_event> events(512);
  int64_t lastSweep = NowMs();
  bool stopping = false;
  while (!stopping) {
    const int count =
        epoll_wait(epollFd_, events.data(), static_cast<int>(events.size()), kSweepEveryMs);
    // An interrupted wait gives count -1, so the event loop below is skipped and the sweep still
    // gets its turn.
    if (count < 0 && errno != EINTR) return false;
    const int64_t now = NowMs();
    for (int i = 0; i < count; ++i) {
      const int fd = events[i].data.fd;
      if (fd == stopFd_) {
        stopping = true;
      } else if (fd == listenFd_) {
        AcceptAll(now);
      } else if (auto found = connections_.find(fd); found != connections_.end()) {
        // Events carry the descriptor and not a pointer, so the connection is looked up afresh and
        // a closed one is simply not found.
        OnEvent(*found->second, events[i].events, now);
      }
    }
    // Sweeping after the batch means no collected event is still waiting for a connection that the
    // sweep closes. The time check keeps a busy server from walking all connections at every wake.
    if (now - lastSweep >= kSweepEveryMs) {
      Sweep(now);
      lastSweep = now;
    }
  }
  // Stopping drops every connection at once: nothing a peer sends can delay the end.
  while (!connections_.empty()) Close(connections_.begin()->first, nullptr);
  return true;
}

void HttpEventServer::AcceptAll(int64_t now) {
  for (int accepted = 0; accepted < kMaxAcceptsPerWake; ++accepted) {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    const int fd = accept4(listenFd_, reinterpret_cast<sockaddr*>(&address), &length,
                           SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
        // Out of descriptors: stop listening until the next sweep rather than spin.
        epoll_event event{};
        event.data.fd = listenFd_;
        epoll_ctl(epollFd_, EPOLL_CTL_MOD, listenFd_, &event);
        // Tells Sweep to turn the listener's events on again.
        acceptPaused_ = true;
        Debug("accept paused: " + std::string(std::strerror(errno)));
      }
      return;
    }
    std::string peer = PeerText(address);
    int& fromPeer = perAddress_[peer];
    if (static_cast<int>(connections_.size()) >= limits_.maxConnections ||
        fromPeer >= limits_.connectionsPerAddress) {
      // The lookup above made an entry of 0 for a new address. Dropping it here keeps the map down
      // to addresses with open connections.
      if (fromPeer == 0) perAddress_.erase(peer);
      close(fd);
      Debug(peer + " refused: too many connections");
      continue;
    }
    ++fromPeer;
    int yes = 1;
    // Sends small answers at once instead of holding them back to be joined with later data.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    auto connection = std::make_unique<Connection>();
    connection->fd = fd;
    connection->peer = std::move(peer);
    connection->waitingSince = now;
    connection->interest = EPOLLIN;
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = fd;
    epoll_ctl(epollFd_, EPOLL_CTL_ADD, fd, &event);
    connections_[fd] = std::move(connection);
  }
}

void HttpEventServer::OnEvent(Connection& connection, uint32_t events, int64_t now) {
  // Hang-ups and errors go through ReadInput too, where recv reports them and the connection is
  // closed. When a socket is both readable and writable, reading is enough, since ReadInput ends
  // in Pump, which also sends.
  if (events & (EPOLLIN | EPOLLHUP | EPOLLERR)) {
    ReadInput(connection, now);
  } else if (events & EPOLLOUT) {
    Pump(connection, now);
  }
}

void HttpEventServer::ReadInput(Connection& connection, int64_t now) {
  char buffer[kReadChunk];
  const size_t cap = limits_.parse.maxHeaderBytes + limits_.parse.LargestBody() + kReadChunk;
  for (int reads = 0; reads < kMaxReadsPerWake; ++reads) {
    const ssize_t got = recv(connection.fd, buffer, sizeof buffer, 0);
    if (got > 0) {
      if (connection.lingering) continue;  // what comes after the last answer is dropped
      connection.input.append(buffer, static_cast<size_t>(got));
      if (connection.input.size() >= cap) break;  // the parser refuses it, or reading pauses
      continue;
    }
    if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
    if (got < 0 && errno == EINTR) continue;
    // The peer ended (or the connection failed): answer what came whole, then close.
    if (connection.lingering || got < 0) {
      Close(connection.fd, nullptr);
      return;
    }
    // A read of 0 ends just the peer's sending side. It may still be taking answers, so the
    // connection stays until they are out.
    connection.peerEnded = true;
    break;
  }
  if (connection.lingering) return;
  // Pump may destroy the connection, so the descriptor is copied first and looked up afterwards,
  // before `connection` is touched again.
  const int fd = connection.fd;
  Pump(connection, now);
  if (!connections_.count(fd)) return;
  // FlushOutput does not close when it had nothing to send, so a peer that left without an answer
  // due is closed here.
  if (connection.peerEnded && connection.output.empty()) Close(fd, nullptr);
}

void HttpEventServer::Pump(Connection& connection, int64_t now) {
  while (true) {
    ProcessInput(connection, now);
    // Taken before the flush, which sets the count back to 0. With 20 pipelined requests the first
    // round answers 16; if they all go out, the second answers the other 4. Those are already in
    // `input`, so no new read event need ever come for them.
    const bool wasFull = connection.queuedAnswers >= kMaxQueuedAnswers;
    if (!FlushOutput(connection, now)) return;
    // Pipelined requests waited while the queue was full: answer the next ones.
    if (!wasFull || !connection.output.empty() || connection.closeAfterSend) break;
  }
  UpdateInterest(connection);
}

void HttpEventServer::ProcessInput(Connection& connection, int64_t now) {
  while (!connection.closeAfterSend && connection.queuedAnswers < kMaxQueuedAnswers) {
    HttpRequest request;
    const HttpParseResult result = ParseHttpRequest(connection.input, limits_.parse, request);
    // An incomplete request stays in `input` and is parsed again from its start when more has
    // come.
    if (result.status == HttpParseStatus::kNeedMore) {
      if (result.headerComplete && request.expectContinue && !connection.continueSent) {
        connection.continueSent = true;
        Queue(connection, std::make_shared<const std::string>("HTTP/1.1 100 Continue\r\n\r\n"),
              now);
      }
      // The rest of this request can no longer arrive, so whatever is queued is the last to be
      // sent.
      if (connection.peerEnded) connection.closeAfterSend = true;
      return;
    }
    HttpAnswer answer;
    bool keepAlive = false;
    if (result.status == HttpParseStatus::kBad) {
      answer = refusal_ ? refusal_(result.errorStatus, request) : ErrorAnswer(result.errorStatus);
      // After a bad request nobody can tell where the next one begins, so the rest is dropped, and
      // `keepAlive` stays false to end the connection.
      connection.input.clear();
      Debug(connection.peer + " bad request " + std::to_string(result.errorStatus));
    } else {
      connection.input.erase(0, result.consumed);
      connection.continueSent = false;
      ++connection.served;
      answer = handler_(request, connection.peer);
      // `served` already counts this request: with a limit of 100, the 100th answer finds 100 <
      // 100 false and announces the close.
      keepAlive = request.keepAlive && !connection.peerEnded &&
                  connection.served < limits_.requestsPerConnection;
    }
    // A HEAD answer has the header of the GET answer (its Content-Length too) and no body.
    Queue(connection, std::make_shared<const std::string>(FormatAnswerHead(answer, keepAlive)),
          now);
    if (request.method != "HEAD" && answer.BodySize() > 0) Queue(connection, answer.body, now);
    ++connection.queuedAnswers;
    if (!keepAlive) connection.closeAfterSend = true;
  }
}

// Never queue an empty string: FlushOutput drops pieces only while sent bytes remain to be shared
// out, so an empty last piece would keep it looping.
void HttpEventServer::Queue(Connection& connection, std::shared_ptr<const std::string> data,
                            int64_t now) {
  // The clock starts with the first piece and is not reset by later ones, so queueing more answers
  // gives a slow peer no extra time.
  if (connection.output.empty()) connection.sendingSince = now;
  connection.output.push_back(Piece{std::move(data), 0});
}

// Hands up to 16 pieces to one call, so a head and its body can leave together. True with output
// left over means the socket is full; UpdateInterest then asks for a write event.
bool HttpEventServer::FlushOutput(Connection& connection, int64_t now) {
  if (connection.output.empty()) return true;
  while (!connection.output.empty()) {
    iovec pieces[16];
    int count = 0;
    for (const Piece& piece : connection.output) {
      if (count == 16) break;
      pieces[count].iov_base = const_cast<char*>(piece.data->data() + piece.offset);
      pieces[count].iov_len = piece.data->size() - piece.offset;
      ++count;
    }
    msghdr message{};
    message.msg_iov = pieces;
    message.msg_iovlen = static_cast<size_t>(count);
    // Without MSG_NOSIGNAL, sending to a peer that has gone could end the process with SIGPIPE;
    // with it the call just fails.
    const ssize_t sent = sendmsg(connection.fd, &message, MSG_NOSIGNAL);
    if (sent < 0) {
      if (errno == EAGAIN || errno == EWOULDBLOCK) return true;
      if (errno == EINTR) continue;
      Close(connection.fd, nullptr);
      return false;
    }
    // The sent bytes are taken off from the front. With pieces of 150 and 1000 bytes and 400 sent,
    // the first is dropped and the second goes on from offset 250.
    size_t left = static_cast<size_t>(sent);
    while (left > 0 && !connection.output.empty()) {
      Piece& front = connection.output.front();
      const size_t rest = front.data->size() - front.offset;
      if (left < rest) {
        front.offset += left;
        left = 0;
      } else {
        left -= rest;
        connection.output.pop_front();
      }
    }
  }
  // The next request's time starts with the end of the last answer (not of a 100 Continue).
  if (connection.queuedAnswers > 0) connection.waitingSince = now;
  connection.queuedAnswers = 0;
  if (connection.closeAfterSend) {
    if (connection.peerEnded) {
      Close(connection.fd, nullptr);
      return false;
    }
    // Ends the sending side alone, so the peer sees the end of the answer while its own late bytes
    // can still be read and dropped.
    shutdown(connection.fd, SHUT_WR);
    connection.lingering = true;
    connection.lingerSince = now;
    connection.input.clear();
  }
  return true;
}

// While 16 answers wait, reading is off and the peer's data backs up in its own socket. Write
// events are wanted only with output pending, since an idle socket is nearly always writable and
// would wake the loop without end.
void HttpEventServer::UpdateInterest(Connection& connection) {
  uint32_t wanted = 0;
  const bool reading =
      connection.lingering || (!connection.closeAfterSend && !connection.peerEnded &&
                               connection.queuedAnswers < kMaxQueuedAnswers);
  if (reading) wanted |= EPOLLIN;
  if (!connection.output.empty()) wanted |= EPOLLOUT;
  if (wanted == connection.interest) return;
  epoll_event event{};
  event.events = wanted;
  event.data.fd = connection.fd;
  epoll_ctl(epollFd_, EPOLL_CTL_MOD, connection.fd, &event);
  connection.interest = wanted;
}

// One clock applies at a time: lingering, sending or waiting for a request. Arriving bytes do not
// move `waitingSince`, so a request that trickles in is still cut off in time.
void HttpEventServer::Sweep(int64_t now) {
  if (acceptPaused_) {
    epoll_event event{};
    event.events = EPOLLIN;
    event.data.fd = listenFd_;
    epoll_ctl(epollFd_, EPOLL_CTL_MOD, listenFd_, &event);
    acceptPaused_ = false;
  }
  // Collected first, because Close erases from the map this loop walks.
  std::vector<std::pair<int, const char*>> late;
  for (const auto& [fd, connection] : connections_) {
    if (connection->lingering) {
      if (now - connection->lingerSince > kLingerMs) late.emplace_back(fd, nullptr);
    } else if (!connection->output.empty()) {
      if (now - connection->sendingSince > limits_.sendTimeoutMs) {
        late.emplace_back(fd, "answer not taken in time");
      }
    } else if (now - connection->waitingSince > limits_.requestTimeoutMs) {
      late.emplace_back(fd, connection->served == 0 && connection->input.empty()
                                ? "no request in time"
                                : "request not complete in time");
    }
  }
  for (const auto& [fd, why] : late) Close(fd, why);
}

// Destroys the Connection, so a caller must not use its reference afterwards. An unknown
// descriptor is ignored, and a null `why` closes without a log line.
void HttpEventServer::Close(int fd, const char* why) {
  const auto found = connections_.find(fd);
  if (found == connections_.end()) return;
  // This refers into the connection, so the erase from the map has to come last.
  const std::string& peer = found->second->peer;
  if (why) Debug(peer + " closed: " + why);
  if (auto count = perAddress_.find(peer); count != perAddress_.end() && --count->second <= 0) {
    perAddress_.erase(count);
  }
  epoll_ctl(epollFd_, EPOLL_CTL_DEL, fd, nullptr);
  close(fd);
  connections_.erase(found);
}
