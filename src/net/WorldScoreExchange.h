#pragma once
#include <memory>
#include <string>
#include <vector>

#include "net/WorldScoreServer.h"
#include "net/ZGHttpRequest.h"

// One exchange with the score server at a time, on the HTTP client's worker thread; the
// main thread polls it each frame and never waits for it.
class WorldScoreExchange {
 public:
  enum class Outcome {
    kIdle,         // nothing asked yet
    kRunning,      // on its way
    kAnswered,     // Status() and Body() hold the answer
    kUnreachable,  // no answer: Error() says why
  };

  explicit WorldScoreExchange(ZGHttpLimits limits = {});
  // Stops a running request (its worker ends within a moment).
  ~WorldScoreExchange();
  WorldScoreExchange(const WorldScoreExchange&) = delete;
  WorldScoreExchange& operator=(const WorldScoreExchange&) = delete;

  // Start an exchange (one running is given up first, without waiting for its worker: a
  // name lookup cannot be cut short). False when the request cannot be made (the outcome is
  // then kUnreachable).
  bool Get(const WorldScoreServer& server, const std::string& path);
  bool PostFile(const WorldScoreServer& server, const std::string& path, const std::string& bytes);

  Outcome Poll();
  int Status() const { return status_; }
  const std::string& Body() const { return body_; }
  const std::string& Error() const { return error_; }

 private:
  void Begin();

  ZGHttpLimits limits_;
  std::unique_ptr<ZGHttpRequest> request_;
  // Requests given up whose workers have not ended yet; let go once they have.
  std::vector<std::unique_ptr<ZGHttpRequest>> retired_;
  Outcome outcome_ = Outcome::kIdle;
  int status_ = 0;
  std::string body_;
  std::string error_;
};
