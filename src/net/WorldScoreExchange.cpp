/*
 * Runs one HTTP request at a time and settles how it ended. Get and PostFile both pass through
 * Begin, which wipes the previous answer. Poll then gathers body bytes until the worker stops and
 * picks kAnswered or kUnreachable; later calls return that outcome unchanged until the next Begin.
 */
#include "net/WorldScoreExchange.h"

WorldScoreExchange::WorldScoreExchange(ZGHttpLimits limits)
    : limits_(limits), request_(std::make_unique<ZGHttpRequest>(80, limits)) {}

WorldScoreExchange::~WorldScoreExchange() {
  request_->Abort();
  for (auto& retired : retired_) retired->Abort();
}

void WorldScoreExchange::Begin() {
  if (request_->IsRunning()) {
    request_->Abort();
    retired_.push_back(std::move(request_));
    request_ = std::make_unique<ZGHttpRequest>(80, limits_);
  }
  status_ = 0;
  body_.clear();
  error_.clear();
  outcome_ = Outcome::kRunning;
}

bool WorldScoreExchange::Get(const WorldScoreServer& server, const std::string& path) {
  Begin();
  if (request_->GetPlain(server.Url(path))) return true;
  outcome_ = Outcome::kUnreachable;
  error_ = "the request cannot be made";
  return false;
}

bool WorldScoreExchange::PostFile(const WorldScoreServer& server, const std::string& path,
                                  const std::string& bytes) {
  Begin();
  if (request_->PostBytes(server.Url(path), bytes, "application/octet-stream")) return true;
  outcome_ = Outcome::kUnreachable;
  error_ = "the request cannot be made";
  return false;
}

WorldScoreExchange::Outcome WorldScoreExchange::Poll() {
  std::erase_if(retired_, [](const auto& retired) { return retired->HasEnded(); });
  if (outcome_ != Outcome::kRunning) return outcome_;
  // What arrived is taken at once: a worker holding more than its pause limit waits for it.
  body_ += request_->TakeBody();
  if (request_->IsRunning()) return outcome_;
  // The worker can add bytes between the first take and the moment it is seen to have stopped, so
  // the rest is fetched once more.
  body_ += request_->TakeBody();
  if (request_->IsDone()) {
    status_ = request_->StatusCode();
    outcome_ = Outcome::kAnswered;
  } else {
    error_ = request_->LastError();
    if (error_.empty()) error_ = "no answer";
    while (!error_.empty() && (error_.back() == '\n' || error_.back() == '\r')) error_.pop_back();
    // Part of a body may have come in before the failure; dropping it keeps Body() empty when
    // there is no answer.
    body_.clear();
    outcome_ = Outcome::kUnreachable;
  }
  return outcome_;
}
