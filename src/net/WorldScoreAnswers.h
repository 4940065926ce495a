#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The score server's answers, read strictly: every answer is outside input. Each reader
// takes the HTTP status and the body; what does not read as the answer it should be is
// kGarbage with a short text that says why.

// Bounds on what an answer may hold.
inline constexpr size_t kWorldScoreIdLength = 64;  // lowercase hex SHA-256
inline constexpr size_t kMaxWorldAnswerBytes = 64 * 1024;
inline constexpr size_t kMaxWorldReason = 200;
inline constexpr size_t kMaxWorldName = 64;
inline constexpr size_t kMaxWorldRows = 10;
// A wait the server asks for is taken up to this many seconds.
inline constexpr int32_t kMaxWorldWaitSeconds = 3600;

// What the server says about one submission.
struct WorldScoreResult {
  enum Kind {
    kPending,   // being verified; ask again after waitSeconds
    kAccepted,  // rank of of in the set's world table
    kRefused,   // reason says why
    kUnknown,   // the server does not know the id (404)
    kGarbage,   // not a readable answer; reason says why
  };
  Kind kind = kGarbage;
  int32_t waitSeconds = 0;
  int32_t rank = 0;
  int32_t of = 0;
  std::string reason;
};

// The answer to a submitted replay.
struct WorldSubmitAnswer {
  enum Kind {
    kQueued,   // id and waitSeconds
    kKnown,    // the id was known already: result holds what it came to
    kRefused,  // 400 or 413: reason
    kBusy,     // 429 or 503: ask again after waitSeconds
    kGarbage,  // reason says why
  };
  Kind kind = kGarbage;
  std::string id;
  int32_t waitSeconds = 0;
  std::string reason;
  WorldScoreResult result;
};

struct WorldTableRow {
  int32_t rank = 0;
  uint32_t score = 0;
  int32_t boards = 0;
  std::string name;
  std::string id;
};

struct WorldTable {
  bool ok = false;
  std::string problem;  // why it is not, when it is not
  std::string title;
  std::vector<WorldTableRow> rows;  // best first, at most kMaxWorldRows
};

// POST /scores: 202 queued, 200 a result, 400/413 refused, 429/503 busy.
WorldSubmitAnswer ReadSubmitAnswer(int status, const std::string& body);
// GET /scores/result: 200 pending, accepted or refused; 404 unknown.
WorldScoreResult ReadResultAnswer(int status, const std::string& body);
// GET /scores: "world TITLE" then the rows; the title must be `expectedTitle`.
WorldTable ReadWorldTable(int status, const std::string& body, const std::string& expectedTitle);

// A submission id as the server makes them (64 lowercase hex digits).
bool IsWorldScoreId(const std::string& text);
// What the player is told about a result: "World rank 3 of 120", "Refused by the score
// server: REASON", "Waiting for the score server ...".
std::string DescribeWorldResult(const WorldScoreResult& result);
