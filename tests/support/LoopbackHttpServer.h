/*
 * Answers HTTP requests on a background thread, one connection after another, with whatever bytes
 * the test's handler returns. The constructor opens the listener and starts Serve, which polls for
 * a client, has Read parse the request, records it, calls the handler and sends the result. The
 * handler runs on that thread, so state it shares with the test needs its own guarding. The
 * request list is shared under a lock, and the stop flag ends the loop.
 */
#pragma once
// A small HTTP server on 127.0.0.1 for tests of the game's exchanges with a server: it
// takes one request a connection (its body read by its Content-Length), hands it to the
// test's handler and sends the handler's bytes back as they are, then closes.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackListener.h"

namespace httptest {

struct LoopbackRequest {
  std::string method;
  std::string target;  // path and query
  std::string head;    // the request line and header lines
  std::string body;
};

// A whole answer: status line, Content-Length and the body.
inline std::string Answer(int status, const std::string& body,
                          const std::string& type = "text/plain; charset=utf-8") {
  // Content-Length counts the bytes of the body, not its characters: "é" in UTF-8 counts as 2.
  return "HTTP/1.0 " + std::to_string(status) + " X\r\nContent-Type: " + type +
         "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

class LoopbackHttpServer {
 public:
  using Handler = std::function<std::string(const LoopbackRequest&)>;

  // With `bytesAPiece`, answers go out in pieces of that many bytes a millisecond apart (a
  // slow server).
  explicit LoopbackHttpServer(Handler handler, size_t bytesAPiece = 0)
      : handler_(std::move(handler)), piece_(bytesAPiece) {
    // The listener and port are set before the thread starts, so Serve and Port() see their final
    // values.
    listener_ = ListenOnLoopback(port_, 16);
    thread_ = std::thread([this] { Serve(); });
  }
  ~LoopbackHttpServer() {
    stop_ = true;
    // Joined before the listener is closed, so Serve never polls a closed descriptor. The join
    // also waits for a connection still being served.
    thread_.join();
    close(listener_);
  }
  LoopbackHttpServer(const LoopbackHttpServer&) = delete;
  LoopbackHttpServer& operator=(const LoopbackHttpServer&) = delete;

  uint16_t Port() const { return port_; }
  std::string Address() const { return "127.0.0.1:" + std::to_string(port_); }
  std::vector<LoopbackRequest> Requests() const {
    std::lock_guard<std::mutex> hold(lock_);
    return requests_;
  }

 private:
  void Serve() {
    while (!stop_) {
      pollfd wait{listener_, POLLIN, 0};
      // The 20 ms limit lets the loop notice stop_ when no client comes.
      if (poll(&wait, 1, 20) <= 0) continue;
      const int fd = accept(listener_, nullptr, nullptr);
      if (fd < 0) continue;
      LoopbackRequest request;
      if (Read(fd, request)) {
        {
          std::lock_guard<std::mutex> hold(lock_);
          // Recorded before the handler runs, so a client that has its answer finds its request in
          // Requests(). The lock is released first, which lets the handler call Requests() itself.
          requests_.push_back(request);
        }
        const std::string answer = handler_(request);
        size_t sent = 0;
        // send may take less than it was offered, so the rest is offered again. With 10 bytes and
        // a piece of 4, the pieces are 4, 4 and 2. MSG_NOSIGNAL turns a client that has gone into
        // an error that ends the loop instead of a SIGPIPE.
        while (sent < answer.size()) {
          const size_t left = answer.size() - sent;
          const ssize_t put =
              send(fd, answer.data() + sent, piece_ ? std::min(piece_, left) : left, MSG_NOSIGNAL);
          if (put <= 0) break;
          sent += static_cast<size_t>(put);
          if (piece_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
      }
      close(fd);
    }
  }

  static bool Read(int fd, LoopbackRequest& request) {
    // Two seconds for each recv, not for the whole request. A silent client makes Read return
    // false, and its connection is closed unrecorded and unanswered.
    timeval wait{2, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::string data;
    char buffer[4096];
    size_t headEnd = std::string::npos;
    size_t length = 0;
    for (;;) {
      if (headEnd == std::string::npos) {
        // Searches all the data so far, so a blank line split between two reads is still found.
        headEnd = data.find("\r\n\r\n");
        if (headEnd != std::string::npos) {
          request.head = data.substr(0, headEnd);
          std::string lower = request.head;
          for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
          const size_t at = lower.find("content-length:");
          // 15 is the length of "content-length:", and strtoul skips the space after it. Without
          // the header the length stays 0 and the body is empty.
          if (at != std::string::npos) length = std::strtoul(lower.c_str() + at + 15, nullptr, 10);
        }
      }
      // With the head ending at 40 and a length of 5, reading stops at 49 bytes or more; the
      // substr below drops any surplus.
      if (headEnd != std::string::npos && data.size() >= headEnd + 4 + length) break;
      const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
      if (got <= 0) return false;
      data.append(buffer, static_cast<size_t>(got));
    }
    request.body = data.substr(headEnd + 4, length);
    const size_t blank = request.head.find(' ');
    const size_t second = request.head.find(' ', blank + 1);
    if (blank == std::string::npos || second == std::string::npos) return false;
    request.method = request.head.substr(0, blank);
    // For "GET /a?b=1 HTTP/1.0" the spaces are at 3 and 10, giving the 6 characters "/a?b=1".
    request.target = request.head.substr(blank + 1, second - blank - 1);
    return true;
  }

  Handler handler_;
  size_t piece_ = 0;
  int listener_ = -1;
  uint16_t port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex lock_;
  std::vector<LoopbackRequest> requests_;
  std::thread thread_;
};

}  // namespace httptest
