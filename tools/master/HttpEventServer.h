#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

#include "HttpAnswer.h"
#include "HttpRequestParser.h"

// Limits of the HTTP server; every one is an option of corvent-master.
struct HttpServerLimits {
  // Connections open at once; more are closed as soon as they are accepted.
  int maxConnections = 10000;
  // Connections one peer address may hold open at once.
  int connectionsPerAddress = 32;
  // A request must arrive whole (header and body) within this time from when the server
  // starts waiting for it: the connection's start, or the end of the previous answer.
  int requestTimeoutMs = 5000;
  // An answer must be taken whole by the peer within this time.
  int sendTimeoutMs = 10000;
  // Requests answered on one kept-alive connection before it is closed.
  int requestsPerConnection = 100;
  HttpParseLimits parse;
};

// A small event-driven HTTP/1.x server: one thread waits on every connection with epoll, so
// slow or idle connections cost a little memory each and never hold up anyone else. Keeps
// connections alive and answers pipelined requests in order; the handler runs on the
// server's thread and must not block.
class HttpEventServer {
 public:
  // `peer` is the peer's address as text (dotted IPv4 for IPv4 and IPv4-mapped peers).
  using Handler = std::function<HttpAnswer(const HttpRequest& request, const std::string& peer)>;
  using LogSink = std::function<void(const std::string&)>;

  // The answer to a request refused before it was read whole (its status: 413 and so on;
  // the request holds what was read of it).
  using Refusal = std::function<HttpAnswer(int status, const HttpRequest& request)>;

  HttpEventServer(HttpServerLimits limits, Handler handler, LogSink debugLog);
  // Without one, a refusal is the plain ErrorAnswer.
  void SetRefusal(Refusal refusal) { refusal_ = std::move(refusal); }
  ~HttpEventServer();
  HttpEventServer(const HttpEventServer&) = delete;
  HttpEventServer& operator=(const HttpEventServer&) = delete;

  // Binds to address:port (IPv4 or IPv6 text; port 0 picks a free one); the port, or -1.
  int Bind(const std::string& address, int port);
  // Serves until Stop; false when it could not serve.
  bool Serve();
  // Safe from any thread and from a signal-waiting thread; Serve returns soon after.
  void Stop();

 private:
  struct Connection;
  void AcceptAll(int64_t now);
  void OnEvent(Connection& connection, uint32_t events, int64_t now);
  void ReadInput(Connection& connection, int64_t now);
  // Answers the requests that came whole and sends what it can.
  void Pump(Connection& connection, int64_t now);
  void ProcessInput(Connection& connection, int64_t now);
  void Queue(Connection& connection, std::shared_ptr<const std::string> data, int64_t now);
  // False when the connection was closed.
  bool FlushOutput(Connection& connection, int64_t now);
  void UpdateInterest(Connection& connection);
  void Sweep(int64_t now);
  void Close(int fd, const char* why);
  void Debug(const std::string& line);

  HttpServerLimits limits_;
  Handler handler_;
  Refusal refusal_;
  LogSink debugLog_;
  int listenFd_ = -1;
  int epollFd_ = -1;
  int stopFd_ = -1;
  bool acceptPaused_ = false;
  std::unordered_map<int, std::unique_ptr<Connection>> connections_;
  std::unordered_map<std::string, int> perAddress_;
};
