/*
 * Runs one HTTP exchange at a time on a worker thread and lets another thread poll the result.
 * Start checks the URL, stops any earlier worker, builds the request text and launches Run, which
 * creates a socket, resolves, connects, sends and then receives. TakeHeader splits the header from
 * the first bytes, and AppendBody collects the rest in the shared buffer. Progress and state
 * travel through atomics, while texts and the buffer are guarded by lock_. Once an abort has set
 * kAborted, the worker's own state changes leave it in place.
 */
#include "net/ZGHttpRequest.h"

#include <cerrno>
#include <chrono>
#include <cstdarg>
#include <cstdio>

#include "base/Log.h"
#include "net/ZGHttpHeader.h"
#include "net/ZGNetAddress.h"
#include "os/TcpSocket.h"
#include "os/UdpSocket.h"

namespace {

constexpr size_t kReceivePiece = 128;
// Also the longest a paused worker sleeps before it looks again for room or an abort.
constexpr int kPauseStepMs = 25;

// Null means the error has no text here, and the caller prints its number instead.
const char* SocketErrorText(int error) {
  switch (error) {
    case EAFNOSUPPORT:
      return "Address family not supported.";
    case EMFILE:
    case ENFILE:
      return "No more socket descriptors available.";
    case ENOBUFS:
    case ENOMEM:
      return "No buffer space available.";
    case EPROTONOSUPPORT:
      return "Protocol not supported.";
    case EPROTOTYPE:
      return "Protocol wrong for socket.";
    case ESOCKTNOSUPPORT:
      return "Socket type not supported.";
    default:
      return nullptr;
  }
}

// "name:port" gives the port; false when the port is not a number from 1 to 65535.
bool SplitHostPort(const std::string& text, std::string& host, uint16_t& port) {
  // Without a colon the port is left untouched, so the caller's default stands.
  const size_t colon = text.find(':');
  if (colon == std::string::npos) {
    host = text;
    return true;
  }
  const std::string digits = text.substr(colon + 1);
  // Five digits at most keep the value below 100000, so it cannot overflow; "70000" gets past this
  // test and is refused by the range check below.
  if (digits.empty() || digits.size() > 5) return false;
  unsigned value = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  if (value == 0 || value > 65535) return false;
  host = text.substr(0, colon);
  port = static_cast<uint16_t>(value);
  return true;
}

std::string HostHeader(const std::string& host, uint16_t port) {
  // 80 is the default HTTP port and may be left out of the Host header.
  return port == 80 ? host : host + ":" + std::to_string(port);
}

}  // namespace

ZGHttpRequest::ZGHttpRequest(uint16_t port, ZGHttpLimits limits) : port_(port), limits_(limits) {}

ZGHttpRequest::~ZGHttpRequest() {
  JoinWorker();
}

bool ZGHttpRequest::SplitUrl(const std::string& url, std::string& host, std::string& path) {
  // "host:81/a/b" gives "host:81" and "/a/b", the port staying with the host. A URL with a scheme
  // splits at its first slash into "http:", which Start then refuses because no digits follow the
  // colon.
  const size_t slash = url.find('/');
  host = url.substr(0, slash);
  path = slash == std::string::npos ? "/" : url.substr(slash);
  return !host.empty();
}

std::string ZGHttpRequest::BuildGetText(const std::string& host, uint16_t port,
                                        const std::string& path) {
  return "GET " + path + " HTTP/1.0\r\nHost: " + HostHeader(host, port) +
         "\r\nContent-type: text\r\n" + "Pragma: no-cache\r\n" + "Cache-Control: no-cache\r\n\r\n" +
         "\r\n\r\n";
}

std::string ZGHttpRequest::BuildPostText(const std::string& host, uint16_t port,
                                         const std::string& path, const std::string& body) {
  // The line break after the body is not counted: a body of "a=1" announces 3 bytes although 5
  // follow the blank line.
  return "POST " + path + " HTTP/1.0\r\nHost: " + HostHeader(host, port) +
         "\r\nContent-type: application/x-www-form-urlencoded\r\n" + "Pragma: no-cache\r\n" +
         "Cache-Control: no-cache\r\n" + "Content-length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body + "\r\n";
}

std::string ZGHttpRequest::BuildBytesPostText(const std::string& host, uint16_t port,
                                              const std::string& path, const std::string& body,
                                              const std::string& contentType) {
  return "POST " + path + " HTTP/1.0\r\nHost: " + HostHeader(host, port) +
         "\r\nContent-Type: " + contentType + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

std::string ZGHttpRequest::BuildPlainGetText(const std::string& host, uint16_t port,
                                             const std::string& path) {
  return "GET " + path + " HTTP/1.0\r\nHost: " + HostHeader(host, port) + "\r\n\r\n";
}

bool ZGHttpRequest::Get(const std::string& url) {
  return Start(url, [](const std::string& host, uint16_t port, const std::string& path) {
    return BuildGetText(host, port, path);
  });
}

bool ZGHttpRequest::GetPlain(const std::string& url) {
  return Start(url, BuildPlainGetText);
}

bool ZGHttpRequest::Post(const std::string& url, const std::string& body) {
  // Capturing the body by reference works because Start calls the builder before it returns and
  // does not keep it.
  return Start(url, [&body](const std::string& host, uint16_t port, const std::string& path) {
    return BuildPostText(host, port, path, body);
  });
}

bool ZGHttpRequest::PostBytes(const std::string& url, const std::string& body,
                              const std::string& contentType) {
  // The type goes on a header line as it is.
  if (contentType.empty() || contentType.find_first_of("\r\n") != std::string::npos) return false;
  return Start(url, [&](const std::string& host, uint16_t port, const std::string& path) {
    return BuildBytesPostText(host, port, path, body, contentType);
  });
}

bool ZGHttpRequest::Start(const std::string& url, const RequestBuilder& build) {
  std::string hostPart, path, host;
  uint16_t port = port_;
  // All checks come before the abort, so a bad URL leaves a running request undisturbed.
  if (!SplitUrl(url, hostPart, path) || !SplitHostPort(hostPart, host, port) || host.empty()) {
    return false;
  }
  // Path texts go on the request line as they are: no line breaks or blanks in them.
  if (path.find_first_of("\r\n ") != std::string::npos) return false;
  if (IsRunning()) Abort();
  // The old worker must be gone before the flags are cleared, or it would miss its abort and write
  // into the new answer. Assigning to a std::thread that is still joinable would also end the
  // program.
  JoinWorker();
  Reset();
  {
    std::lock_guard<std::mutex> hold(lock_);
    host_ = host;
    requestPort_ = port;
    request_ = build(host, port, path);
    error_.clear();
  }
  abort_ = false;
  ended_ = false;
  // Set here and not left to the worker, so that IsRunning is already true when Start returns.
  state_ = kConnecting;
  worker_ = std::thread([this] { Run(); });
  return true;
}

void ZGHttpRequest::Abort() {
  // A request that has already finished or failed keeps its state. The state shows the abort to
  // pollers at once, while abort_ is what the socket calls and the pause loop watch.
  if (IsRunning()) state_ = kAborted;
  abort_ = true;
}

void ZGHttpRequest::JoinWorker() {
  if (!worker_.joinable()) return;
  // A worker stopped by abort_ sets no final state of its own, so the request would otherwise
  // still look running after the join.
  if (IsRunning() && abort_) state_ = kAborted;
  worker_.join();
}

bool ZGHttpRequest::IsRunning() const {
  const int state = state_.load();
  // Relies on the numbering of State: the working states are consecutive, and idle, aborted and
  // failed lie outside them. One load serves both comparisons, so they see the same value.
  return state >= kResolving && state <= kReceivingBody;
}

bool ZGHttpRequest::IsDone() const {
  // An unused request is idle too, so the state alone does not prove success. Run raises ended_
  // before it goes idle, so a poller that sees the idle state also sees the flag.
  if (state_.load() != kIdle || !ended_.load() || !headerParsed_.load()) return false;
  const int64_t length = contentLength_.load();
  return length < 0 || received_.load() >= length;
}

bool ZGHttpRequest::HasEnded() const {
  const int state = state_.load();
  // A failed request gives false here although its ended_ flag is set; failures show in GetState.
  return ended_.load() && (state == kIdle || state == kAborted);
}

std::string ZGHttpRequest::BodyText() const {
  // Before the header is taken out the buffer holds the header's bytes.
  if (!headerParsed_.load()) return {};
  std::lock_guard<std::mutex> hold(lock_);
  return buffer_;
}

std::string ZGHttpRequest::TakeBody() {
  if (!headerParsed_.load()) return {};
  std::lock_guard<std::mutex> hold(lock_);
  std::string body;
  // Emptying the buffer is what lets a worker paused in AppendBody continue. received_ is not
  // lowered, so Progress and the body cap still count the bytes taken.
  body.swap(buffer_);
  return body;
}

std::string ZGHttpRequest::HeaderText() const {
  std::lock_guard<std::mutex> hold(lock_);
  return header_;
}

float ZGHttpRequest::Progress() const {
  const int64_t length = contentLength_.load();
  if (length <= 0) return 0.0f;
  return static_cast<float>(received_.load()) / static_cast<float>(length);
}

std::string ZGHttpRequest::LastError() const {
  std::lock_guard<std::mutex> hold(lock_);
  return error_;
}

std::string ZGHttpRequest::RequestText() const {
  std::lock_guard<std::mutex> hold(lock_);
  return request_;
}

void ZGHttpRequest::Reset() {
  // After an abort the worker may still be leaving a socket call, so this can block briefly. Once
  // it is joined, nothing else writes the buffer or the state.
  if (worker_.joinable() && !IsRunning()) worker_.join();
  if (!worker_.joinable()) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      buffer_.clear();
      buffer_.reserve(1024);
      header_.clear();
    }
    state_ = kIdle;
  }
  received_ = 0;
  contentLength_ = -1;
  statusCode_ = 0;
  headerParsed_ = false;
}

void ZGHttpRequest::Fail(const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  // Longer texts are cut to 255 characters and stay terminated.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  Log(text);
  // The sink runs without lock_ held, so it may call the locking getters. For the same reason Fail
  // must not be called with lock_ held: the mutex is not recursive.
  if (logSink_) {
    std::string line(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    logSink_(line);
  }
  {
    std::lock_guard<std::mutex> hold(lock_);
    error_ = text;
  }
  // The flag goes up before the state changes, so a poller never sees the end half-done.
  ended_ = true;
  // An abort keeps its own state.
  int expected = state_.load();
  // A failed exchange reloads `expected`, so an abort arriving in between is noticed and kept.
  while (expected != kAborted && !state_.compare_exchange_weak(expected, kFailed)) {
  }
}

// Takes the header out of the buffer once the blank line is in it. True when it is (or was
// already) taken; a malformed or oversized header fails the request.
bool ZGHttpRequest::TakeHeader() {
  // False has two meanings, more bytes needed or request failed; Run tells them apart by the
  // kFailed state.
  std::string header;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // The whole buffer is searched each time because the blank line may be split between two
    // receives.
    const size_t end = buffer_.find("\r\n\r\n");
    if (end == std::string::npos) {
      if (buffer_.size() > limits_.maxHeaderBytes) {
        // `header` stays empty on this path, which leads to the failure below once the lock is
        // released.
        buffer_.clear();
      } else {
        return false;
      }
    } else {
      header = buffer_.substr(0, end);
      // The 4 bytes of the blank line go too, so what remains is the start of the body.
      buffer_.erase(0, end + 4);
      header_ = header;
    }
  }
  ZGHttpHeaderInfo info;
  if (header.empty() || header.size() > limits_.maxHeaderBytes || !ParseHttpHeader(header, info)) {
    Fail("Error receiving data - malformed answer header\n");
    return false;
  }
  if (info.contentLength > static_cast<int64_t>(limits_.maxBodyBytes)) {
    Fail("Error receiving data - answer of %lld bytes is over the limit of %zu\n",
         static_cast<long long>(info.contentLength), limits_.maxBodyBytes);
    return false;
  }
  size_t already;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Bytes past the announced length are dropped: with a length of 10 and 14 bytes after the
    // header, 10 stay and received_ starts at 10.
    if (info.contentLength >= 0 && buffer_.size() > static_cast<size_t>(info.contentLength)) {
      buffer_.resize(static_cast<size_t>(info.contentLength));
    }
    already = buffer_.size();
  }
  statusCode_ = info.statusCode;
  contentLength_ = info.contentLength;
  received_ = static_cast<int64_t>(already);
  // Last: from here on the buffer holds body bytes only, and a reader may take them.
  headerParsed_ = true;
  int expected = kReceivingHeader;
  // Moves on only from kReceivingHeader, so an abort set meanwhile is not overwritten.
  state_.compare_exchange_strong(expected, kReceivingBody);
  return true;
}

// Appends body bytes, trimmed to the content length; false when the body is over the cap.
bool ZGHttpRequest::AppendBody(const char* data, size_t length) {
  const int64_t contentLength = contentLength_.load();
  if (contentLength >= 0) {
    // With a length of 1000 and 950 received, a piece of 128 bytes is cut to 50.
    const int64_t room = contentLength - received_.load();
    if (room <= 0) return true;
    if (static_cast<int64_t>(length) > room) length = static_cast<size_t>(room);
  }
  // Counts everything received, not just what is buffered, so a reader who keeps taking the body
  // does not raise the cap.
  if (static_cast<size_t>(received_.load()) + length > limits_.maxBodyBytes) {
    Fail("Error receiving data - answer over the limit of %zu bytes\n", limits_.maxBodyBytes);
    return false;
  }
  // Wait while the reader has not taken what is buffered.
  while (!abort_.load()) {
    {
      std::lock_guard<std::mutex> hold(lock_);
      // Tested before appending, so the buffer may pass the limit by up to one piece. The lock is
      // released before the sleep; otherwise the reader could not take anything.
      if (buffer_.size() <= limits_.pauseLimit) {
        buffer_.append(data, length);
        break;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kPauseStepMs));
  }
  received_ += static_cast<int64_t>(length);
  return true;
}

// Moves to `state` unless the request was aborted meanwhile.
void ZGHttpRequest::Advance(int state) {
  int expected = state_.load();
  // The loop ends either with the new state stored or with kAborted found and left alone.
  while (expected != kAborted && !state_.compare_exchange_weak(expected, state)) {
  }
}

void ZGHttpRequest::Run() {
  std::string host, request;
  uint16_t port;
  {
    std::lock_guard<std::mutex> hold(lock_);
    // Local copies let the network calls below run without holding lock_, so pollers are not
    // blocked by them.
    host = host_;
    request = request_;
    port = requestPort_;
  }
  auto running = [this] { return !abort_.load() && state_.load() != kAborted; };
  auto finish = [this](int fd) {
    tcp::CloseSocket(fd);
    // Also reached after an abort, which is how HasEnded becomes true for an aborted request.
    ended_ = true;
  };

  Advance(kResolving);
  const int fd = tcp::CreateSocket();
  if (fd < 0) {
    // Saved at once, since later calls may change errno.
    const int error = errno;
    if (const char* text = SocketErrorText(error)) {
      Fail("Error Creating Socket - %s\n", text);
    } else {
      Fail("Error Creating Socket - Unknown error (%u)\n", static_cast<unsigned>(error));
    }
    finish(fd);
    return;
  }
  uint32_t ip = 0;
  int resolverCode = 0;
  // A dotted address needs no lookup, so the resolver is asked only when parsing fails.
  if (!ParseDottedIp(host, ip) && !udp::ResolveIpv4(host, ip, resolverCode)) {
    // The resolver's own code (negative EAI_ values on this system).
    Fail("Error finding address (%d)\n", resolverCode);
    finish(fd);
    return;
  }
  // The resolver is not given the abort flag, so an abort during the lookup takes effect only
  // here.
  if (!running()) return finish(fd);

  Advance(kConnecting);
  int error = 0;
  tcp::Status status = tcp::Connect(fd, ip, port, limits_.connectTimeoutMs, abort_, error);
  if (status != tcp::Status::kOk) {
    // kStopped means an abort, which is not a failure and leaves no error text. A timeout is
    // reported as ETIMEDOUT in place of `error`.
    if (status != tcp::Status::kStopped) {
      Fail("Error connecting to server (Err: %u, IP: %u, Port:%u)\n",
           status == tcp::Status::kTimedOut ? static_cast<unsigned>(ETIMEDOUT)
                                            : static_cast<unsigned>(error),
           ip, static_cast<unsigned>(port));
    }
    return finish(fd);
  }
  connectedIp_ = ip;
  if (!running()) return finish(fd);

  Advance(kSending);
  status = tcp::SendAll(fd, request.data(), static_cast<int>(request.size()), limits_.readTimeoutMs,
                        abort_, error);
  if (status != tcp::Status::kOk) {
    if (status != tcp::Status::kStopped) {
      Fail("Error sending data (%u)\n",
           static_cast<unsigned>(status == tcp::Status::kTimedOut ? ETIMEDOUT : error));
    }
    return finish(fd);
  }

  Advance(kReceivingHeader);
  char piece[kReceivePiece];
  while (running()) {
    const int64_t length = contentLength_.load();
    // With a known length the loop ends as soon as the body is complete, without waiting for the
    // server to close; a length of 0 ends it right after the header. Without a length only the
    // close marks the end.
    if (headerParsed_.load() && length >= 0 && received_.load() >= length) break;
    int got = 0;
    status = tcp::Receive(fd, piece, sizeof piece, limits_.readTimeoutMs, abort_, got, error);
    if (status == tcp::Status::kStopped) return finish(fd);
    // A close is not yet an error, as it is the normal end of an answer without a length; the
    // checks after the loop decide.
    if (status == tcp::Status::kClosed) break;
    if (status != tcp::Status::kOk) {
      Fail("Error receiving data (%u)\n",
           static_cast<unsigned>(status == tcp::Status::kTimedOut ? ETIMEDOUT : error));
      return finish(fd);
    }
    if (!headerParsed_.load()) {
      {
        std::lock_guard<std::mutex> hold(lock_);
        buffer_.append(piece, static_cast<size_t>(got));
      }
      if (!TakeHeader()) {
        // Otherwise the header is merely incomplete, or an abort came in, which the loop condition
        // catches.
        if (state_.load() == kFailed) return finish(fd);
        continue;
      }
    } else if (!AppendBody(piece, static_cast<size_t>(got))) {
      return finish(fd);
    }
  }
  // Comes before the two checks below so that an aborted request is not reported as a broken
  // answer.
  if (!running()) return finish(fd);
  if (!headerParsed_.load()) {
    Fail("Error receiving data - the server closed the connection before an answer\n");
    return finish(fd);
  }
  const int64_t length = contentLength_.load();
  // If 1000 bytes were announced and the server closed after 600, the request fails, though the
  // 600 stay readable.
  if (length >= 0 && received_.load() < length) {
    Fail("Error receiving data - answer cut short (%lld of %lld bytes)\n",
         static_cast<long long>(received_.load()), static_cast<long long>(length));
    return finish(fd);
  }
  // Must precede the idle state: in the other order a poller could see an idle request that has
  // not ended, and IsDone would briefly be false.
  ended_ = true;
  Advance(kIdle);
  finish(fd);
}
