// The score server's answers as the game reads them (a submission's, a result's, a world
// table's), under every status the game knows. Whatever is read must hold to the bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "net/WorldScoreAnswers.h"

namespace {

// Checks the part that a submission's answer and a result's answer share; a trap stops the fuzzer
// and keeps the input as a failure.
void CheckResult(const WorldScoreResult& result) {
  if (result.waitSeconds < 0 || result.waitSeconds > kMaxWorldWaitSeconds) __builtin_trap();
  // Only an accepted result must carry a rank from 1 up to `of`, which makes `of` at least 1 too.
  if (result.kind == WorldScoreResult::kAccepted && (result.rank < 1 || result.rank > result.of)) {
    __builtin_trap();
  }
  if (result.reason.size() > kMaxWorldReason) __builtin_trap();
  if (DescribeWorldResult(result).empty()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const int kStatuses[] = {200, 202, 400, 404, 413, 429, 503, 500};
  // The first byte picks the case: its low three bits the status, the rest, modulo 3, the reader.
  // 0x0A gives status index 2 (400) and reader 1, a result's answer.
  const int status = kStatuses[data[0] & 7];
  const int reader = (data[0] >> 3) % 3;
  const std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
  if (reader == 0) {
    const WorldSubmitAnswer answer = ReadSubmitAnswer(status, body);
    if (answer.kind == WorldSubmitAnswer::kQueued && !IsWorldScoreId(answer.id)) __builtin_trap();
    if (answer.waitSeconds < 0 || answer.waitSeconds > kMaxWorldWaitSeconds) __builtin_trap();
    CheckResult(answer.result);
  } else if (reader == 1) {
    CheckResult(ReadResultAnswer(status, body));
  } else {
    const WorldTable table = ReadWorldTable(status, body, "S");
    // A table must be ok exactly when it names no problem.
    if (table.ok != table.problem.empty() || table.rows.size() > kMaxWorldRows) __builtin_trap();
    for (const WorldTableRow& row : table.rows) {
      if (!IsWorldScoreId(row.id) || row.name.size() > kMaxWorldName || row.rank < 1) {
        __builtin_trap();
      }
      for (char c : row.name) {
        // The cast matters where char is signed: UTF-8 bytes from 0x80 up would compare as
        // negative and trap.
        if (static_cast<unsigned char>(c) < 0x20) __builtin_trap();
      }
    }
  }
  return 0;
}
