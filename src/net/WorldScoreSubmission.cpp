/*
 * Carries one replay from posting to a final result as a small state machine. Pump polls the
 * exchange while sending or asking, and counts down while waiting. The answer handlers either plan
 * the next request through WaitThen or end the submission through Finish. One exchange serves both
 * the post and the asks, so a new request is started after the previous one has settled.
 */
#include "net/WorldScoreSubmission.h"

#include <algorithm>

#include "base/Log.h"

namespace {

WorldScoreResult Fault(const std::string& why) {
  WorldScoreResult result;
  result.kind = WorldScoreResult::kGarbage;
  result.reason = why;
  return result;
}

}  // namespace

WorldScoreSubmission::WorldScoreSubmission(const WorldScoreServer& server, std::string replay,
                                           ZGHttpLimits limits)
    : server_(server), replay_(std::move(replay)), exchange_(limits) {
  Post();
}

void WorldScoreSubmission::Post() {
  stage_ = Stage::kSending;
  exchange_.PostFile(server_, "/scores", replay_);
}

void WorldScoreSubmission::Ask() {
  stage_ = Stage::kAsking;
  ++asks_;
  exchange_.Get(server_, "/scores/result?id=" + id_);
}

void WorldScoreSubmission::WaitThen(Stage next, int32_t seconds) {
  stage_ = Stage::kWaiting;
  afterWait_ = next;
  // A wait of 0 seconds, as OnAskAnswer passes after a failed fetch, becomes kMinWaitMs.
  waitLeftMs_ = std::max(kMinWaitMs, static_cast<float>(seconds) * 1000.0f);
}

void WorldScoreSubmission::Finish(WorldScoreResult result, std::string text) {
  stage_ = Stage::kDone;
  result_ = std::move(result);
  doneText_ = text.empty() ? DescribeWorldResult(result_) : std::move(text);
  // No stage leads out of kDone, so the replay is not needed for another post and its memory is
  // given back.
  replay_.clear();
  replay_.shrink_to_fit();
  LogF("Score server %s: %s", server_.Url("").c_str(), doneText_.c_str());
}

void WorldScoreSubmission::Pump(float elapsedMs) {
  switch (stage_) {
    case Stage::kDone:
      return;
    case Stage::kWaiting:
      waitLeftMs_ -= elapsedMs;
      if (waitLeftMs_ > 0) return;
      if (afterWait_ == Stage::kSending) {
        Post();
      } else {
        Ask();
      }
      return;
    case Stage::kSending:
      if (exchange_.Poll() == WorldScoreExchange::Outcome::kRunning) return;
      OnPostAnswer();
      return;
    case Stage::kAsking:
      if (exchange_.Poll() == WorldScoreExchange::Outcome::kRunning) return;
      OnAskAnswer();
      return;
  }
}

void WorldScoreSubmission::OnPostAnswer() {
  // Pump has already polled the exchange to its end; polling again returns the same settled
  // outcome.
  if (exchange_.Poll() == WorldScoreExchange::Outcome::kUnreachable) {
    LogF("*** The score server %s cannot be reached: %s", server_.Url("").c_str(),
         exchange_.Error().c_str());
    return Finish(Fault(exchange_.Error()), kWorldUnreachableText);
  }
  const WorldSubmitAnswer answer = ReadSubmitAnswer(exchange_.Status(), exchange_.Body());
  switch (answer.kind) {
    case WorldSubmitAnswer::kQueued:
      id_ = answer.id;
      return WaitThen(Stage::kAsking, answer.waitSeconds);
    case WorldSubmitAnswer::kKnown:
      return Finish(answer.result);
    case WorldSubmitAnswer::kRefused: {
      WorldScoreResult refused;
      refused.kind = WorldScoreResult::kRefused;
      refused.reason = answer.reason;
      return Finish(refused);
    }
    case WorldSubmitAnswer::kBusy:
      // Counted before the comparison: three busy answers each lead to another post, and the
      // fourth ends the submission.
      if (++busyRetries_ > kMaxBusyRetries) {
        return Finish(Fault("busy"), "The score server is busy: this game was not sent");
      }
      return WaitThen(Stage::kSending, answer.waitSeconds);
    case WorldSubmitAnswer::kGarbage:
      break;
  }
  LogF("*** The score server's answer (status %d) cannot be read: %s", exchange_.Status(),
       answer.reason.c_str());
  Finish(Fault(answer.reason));
}

void WorldScoreSubmission::OnAskAnswer() {
  if (exchange_.Poll() == WorldScoreExchange::Outcome::kUnreachable) {
    // The count is not set back by a successful ask, so it covers the whole submission and not a
    // run of failures.
    if (++askFailures_ > kMaxAskFailures) {
      return Finish(Fault(exchange_.Error()), kWorldUnreachableText);
    }
    return WaitThen(Stage::kAsking, 0);
  }
  const WorldScoreResult result = ReadResultAnswer(exchange_.Status(), exchange_.Body());
  if (result.kind != WorldScoreResult::kPending) {
    if (result.kind == WorldScoreResult::kGarbage)
      LogF("*** The score server's answer (status %d) cannot be read: %s", exchange_.Status(),
           result.reason.c_str());
    return Finish(result);
  }
  if (asks_ >= kMaxResultAsks) {
    // The result handed on still has kind kPending, so a finished submission can hold a pending
    // result.
    return Finish(result, "The score server has not verified this game yet");
  }
  // Each ask waits twice as long as the one before (up to a minute), or as long as the
  // server says when that is longer: a slow verification is not asked about every second.
  const int32_t backoff = std::min(kMaxBackoffSeconds, int32_t{1} << std::min(asks_ - 1, 6));
  // When the server names no longer wait, the sixth ask is followed by 1 << 5 = 32 seconds and the
  // seventh by 60, as 1 << 6 = 64 is cut to the limit.
  WaitThen(Stage::kAsking, std::max(result.waitSeconds, backoff));
}

std::string WorldScoreSubmission::Text() const {
  switch (stage_) {
    case Stage::kSending:
      return "Sending this game to the score server ...";
    case Stage::kWaiting:
    case Stage::kAsking:
      // The id arrives with the queued answer, so a wait for a busy server still reads as sending.
      return id_.empty() ? "Sending this game to the score server ..."
                         : "Waiting for the score server to verify this game ...";
    case Stage::kDone:
      break;
  }
  return doneText_;
}
