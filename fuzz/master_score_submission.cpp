// World-score submissions: whatever body a peer posts to /scores, read as the master reads
// it (the replay's every check, its result, its set named by hash), the lines the master
// would make of its texts, then up to a checkpoint and a half of frames played over a set of
// the fuzzer's own.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ScoreSubmission.h"
#include "gameplay/BoardSetFormat.h"
#include "gameplay/ReplayPlayer.h"

namespace {

CVBoardSetList& Sets() {
  static CVBoardSetList sets = [] {
    CVBoardSetList list;
    auto set = std::make_unique<CVBoardSet>();
    set->version = 7;
    set->geometry = GeometryForVersion(7);
    set->title = "Sandbox";
    for (int b = 0; b < 2; ++b) {
      CVBoard board;
      board.columns = 37;
      board.rows = 20;
      board.cells.assign(37 * 20, 0);
      for (int c = 4; c < 30; c += 3) board.At(c, 10 + b) = 1 + (c % 4);
      set->boards.push_back(board);
    }
    set->ClassifyBrickImages({"red", "explo", "invin", "multi", "hidden", "zapped"});
    list.push_back(std::move(set));
    return list;
  }();
  return sets;
}

// The checksum at the end made right, so mutations reach the replay's content.
std::string WithChecksum(std::string bytes) {
  if (bytes.size() < 4) return bytes;
  uint32_t h = 0x811c9dc5u;
  for (size_t i = 0; i < bytes.size() - 4; ++i) {
    h ^= static_cast<uint8_t>(bytes[i]);
    h *= 0x01000193u;
  }
  for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<char>(h >> (8 * i));
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string body(reinterpret_cast<const char*>(data), size);
  if (size > 0 && (data[size - 1] & 1)) body = WithChecksum(std::move(body));
  if (!IsSubmissionId(SubmissionId(body))) __builtin_trap();
  ScoreSubmission submission;
  std::string reason;
  if (!ReadScoreSubmission(body, submission, reason)) {
    if (reason.empty()) __builtin_trap();
    if (ScoreLineText(reason).find('\n') != std::string::npos) __builtin_trap();
    return 0;
  }
  for (const std::string& text : {submission.title, submission.claim.name}) {
    if (ScoreLineText(text).find_first_of("\t\r\n") != std::string::npos) __builtin_trap();
  }
  CVReplay& replay = submission.replay;
  for (CVReplaySegment& s : replay.segments) {
    s.setTitle = Sets()[0]->title;
    s.setFingerprint = BoardSetFingerprint(*Sets()[0]);
  }
  CVReplayPlayer player(replay, Sets());
  CVReplayCheck check;
  if (!player.Start(check)) return 0;
  for (uint64_t i = 0; i < kReplayCheckpointFrames * 3 / 2 && player.StepFrame(); ++i) {
  }
  return 0;
}
