#pragma once
#include <cstdint>
#include <string>

#include "net/WorldScoreAnswers.h"
#include "net/WorldScoreExchange.h"

// One finished game on its way to a world table: the replay is posted, then its result is
// asked for when the server said it would be known, until it is accepted or refused. Every
// step runs in the background; Pump, called each frame with the frame's time, moves it on.
class WorldScoreSubmission {
 public:
  // Bounds: how often a busy server is tried again, how often a result is asked for, and
  // how often a result that could not be fetched is asked for again.
  static constexpr int kMaxBusyRetries = 3;
  static constexpr int kMaxResultAsks = 30;
  static constexpr int kMaxAskFailures = 3;
  // The shortest wait between two requests, whatever the server says.
  static constexpr float kMinWaitMs = 1000.0f;
  // Asks for a pending result wait twice as long each time, up to this; a longer wait the
  // server names is kept.
  static constexpr int32_t kMaxBackoffSeconds = 60;

  enum class Stage { kSending, kWaiting, kAsking, kDone };

  WorldScoreSubmission(const WorldScoreServer& server, std::string replay,
                       ZGHttpLimits limits = {});

  void Pump(float elapsedMs);

  Stage GetStage() const { return stage_; }
  bool IsDone() const { return stage_ == Stage::kDone; }
  // The result once done (kGarbage for a fault of the server or the network; Text() says
  // which).
  const WorldScoreResult& Result() const { return result_; }
  const std::string& Id() const { return id_; }
  // What the player is told now.
  std::string Text() const;

 private:
  void Post();
  void Ask();
  void OnPostAnswer();
  void OnAskAnswer();
  void WaitThen(Stage next, int32_t seconds);
  void Finish(WorldScoreResult result, std::string text = "");

  WorldScoreServer server_;
  std::string replay_;
  WorldScoreExchange exchange_;
  Stage stage_ = Stage::kSending;
  Stage afterWait_ = Stage::kAsking;
  float waitLeftMs_ = 0;
  int busyRetries_ = 0;
  int asks_ = 0;
  int askFailures_ = 0;
  std::string id_;
  WorldScoreResult result_;
  std::string doneText_;
};

inline constexpr const char* kWorldUnreachableText = "The score server cannot be reached";
