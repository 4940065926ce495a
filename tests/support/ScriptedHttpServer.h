/*
 * Serves a single connection on a background thread and then behaves as its mode says, so a client
 * can be tested against a normal, a mute or an endless answer. Serve collects the request up to
 * its blank line before it acts; the destructor sets the stop flag, wakes the thread and joins it.
 */
#pragma once
// A one-shot HTTP server on the loopback address for tests of the HTTP client and of the
// screens that use it.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "support/LoopbackListener.h"

namespace httptest {

// A one-shot TCP server on 127.0.0.1: reads the request, then plays its script.
class ScriptedServer {
 public:
  // kAnswer sends the given bytes and closes, kSilent holds the connection open without a byte,
  // and kFlood sends a header and then data without end.
  enum class Mode { kAnswer, kSilent, kFlood };

  ScriptedServer(Mode mode, std::string answer = "") : mode_(mode), answer_(std::move(answer)) {
    listener_ = ListenOnLoopback(port_, 4);
    thread_ = std::thread([this] { Serve(); });
  }
  ~ScriptedServer() {
    stop_ = true;
    // Wakes an accept still waiting for a client; without it the join would hang when none ever
    // connected.
    shutdown(listener_, SHUT_RDWR);
    thread_.join();
    close(listener_);
  }
  uint16_t Port() const { return port_; }
  std::string Received() const { return received_; }
  size_t Sent() const { return sent_; }

 private:
  void Serve() {
    const int fd = accept(listener_, nullptr, nullptr);
    if (fd < 0) return;
    // After 200 ms without data the script plays anyway, even on an incomplete request.
    timeval wait{0, 200000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    char buffer[4096];
    while (received_.find("\r\n\r\n") == std::string::npos) {
      const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) break;
      received_.append(buffer, static_cast<size_t>(got));
    }
    if (mode_ == Mode::kAnswer) {
      send(fd, answer_.data(), answer_.size(), MSG_NOSIGNAL);
    } else if (mode_ == Mode::kFlood) {
      const std::string head = "HTTP/1.0 200 OK\r\n\r\n";
      send(fd, head.data(), head.size(), MSG_NOSIGNAL);
      const std::string chunk(64 * 1024, 'x');
      while (!stop_) {
        const ssize_t put = send(fd, chunk.data(), chunk.size(), MSG_NOSIGNAL);
        if (put <= 0) break;
        // Counts what the socket accepted, without the header; the client may have read less.
        sent_ += static_cast<size_t>(put);
      }
    } else {
      while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    close(fd);
  }

  Mode mode_;
  std::string answer_;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  std::atomic<size_t> sent_{0};
  std::string received_;
  std::thread thread_;
};

}  // namespace httptest
