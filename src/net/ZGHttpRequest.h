#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Bounds of one HTTP exchange: a server that never answers, trickles or sends far too much
// ends the request instead of holding it.
struct ZGHttpLimits {
  int connectTimeoutMs = 5000;
  // Longest silence while sending or receiving.
  int readTimeoutMs = 10000;
  size_t maxHeaderBytes = 16 * 1024;
  size_t maxBodyBytes = 1024 * 1024;
  // The worker waits while this much is buffered and not yet taken by the reader.
  size_t pauseLimit = 0x20000;
};

// A minimal HTTP/1.0 client: each request runs on its own worker thread over a TCP socket
// and collects the answer in memory for the main thread to poll.
class ZGHttpRequest {
 public:
  enum State {
    kIdle = 0,
    kResolving = 1,
    kConnecting = 2,
    kSending = 3,
    kReceivingHeader = 4,
    kReceivingBody = 5,
    kAborted = 7,
    kFailed = 8
  };

  explicit ZGHttpRequest(uint16_t port = 8080, ZGHttpLimits limits = {});
  // Waits until the worker has stopped (every wait of the worker is bounded).
  ~ZGHttpRequest();
  ZGHttpRequest(const ZGHttpRequest&) = delete;
  ZGHttpRequest& operator=(const ZGHttpRequest&) = delete;

  void SetPort(uint16_t port) { port_ = port; }
  // Hears the worker's texts (its failures) besides the program log; called on the worker
  // thread, so it must be safe there. Set it before the first request.
  void SetLogSink(std::function<void(const std::string&)> sink) { logSink_ = std::move(sink); }
  uint16_t Port() const { return port_; }

  // The URL is a host (optionally "host:port") followed by a path, without a scheme. A
  // request already running is aborted first. False when the URL has no host.
  bool Get(const std::string& url);
  // A GET of the request line and the Host header alone, nothing after the blank line (Get
  // sends the room list's own request text, with its extra lines).
  bool GetPlain(const std::string& url);
  bool Post(const std::string& url, const std::string& body);
  // A post of raw bytes (a file) with its content type: the body goes as it is, with a
  // "Content-Length" and nothing after it.
  bool PostBytes(const std::string& url, const std::string& body, const std::string& contentType);
  // Marks a running request aborted; its worker stops within a moment.
  void Abort();

  int GetState() const { return state_.load(); }
  bool IsRunning() const;
  // Finished without fault: the answer's header was read and all of its body arrived.
  bool IsDone() const;
  // The end of the data was reached and the request is idle or aborted.
  bool HasEnded() const;
  // The body received so far (a copy), or all of it taken out (lets a paused worker go on);
  // nothing before the answer's header has been read.
  std::string BodyText() const;
  std::string TakeBody();
  std::string HeaderText() const;
  int StatusCode() const { return statusCode_.load(); }
  // Received body bytes / content length (0 without a content length).
  float Progress() const;
  int64_t ContentLength() const { return contentLength_.load(); }
  int64_t ReceivedBytes() const { return received_.load(); }
  // The IPv4 address (host order) the request connected to; 0 before.
  uint32_t ConnectedIp() const { return connectedIp_.load(); }
  std::string LastError() const;
  std::string RequestText() const;

  // Idle again: empties the answer and the header, zeroes the counters.
  void Reset();

  // Splits "host[:port]/path" into host and path ("/" when there is none).
  static bool SplitUrl(const std::string& url, std::string& host, std::string& path);
  static std::string BuildGetText(const std::string& host, uint16_t port, const std::string& path);
  static std::string BuildPostText(const std::string& host, uint16_t port, const std::string& path,
                                   const std::string& body);
  static std::string BuildPlainGetText(const std::string& host, uint16_t port,
                                       const std::string& path);
  static std::string BuildBytesPostText(const std::string& host, uint16_t port,
                                        const std::string& path, const std::string& body,
                                        const std::string& contentType);

 private:
  using RequestBuilder =
      std::function<std::string(const std::string& host, uint16_t port, const std::string& path)>;
  bool Start(const std::string& url, const RequestBuilder& build);
  void JoinWorker();
  void Run();
  void Advance(int state);
  void Fail(const char* format, ...) __attribute__((format(printf, 2, 3)));
  bool TakeHeader();
  bool AppendBody(const char* data, size_t length);

  uint16_t port_;
  ZGHttpLimits limits_;
  std::function<void(const std::string&)> logSink_;
  std::atomic<int> state_{kIdle};
  std::atomic<bool> abort_{false};
  std::atomic<bool> ended_{false};
  std::atomic<bool> headerParsed_{false};
  std::atomic<int> statusCode_{0};
  std::atomic<int64_t> contentLength_{-1};
  std::atomic<int64_t> received_{0};
  std::atomic<uint32_t> connectedIp_{0};

  mutable std::mutex lock_;  // guards everything below
  std::string buffer_;
  std::string header_;
  std::string host_;
  uint16_t requestPort_ = 0;
  std::string request_;
  std::string error_;

  std::thread worker_;
};
