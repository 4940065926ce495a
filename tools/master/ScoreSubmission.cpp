/*
 * Turns the raw body of a posted score submission into the fields that verification and storage
 * work with, and makes its text fit for answers. The body is hashed for its id before it is
 * decoded, so even an unreadable one has an id. The decoded replay then passes its checks in
 * order, and the first one it fails gives the reason.
 */
#include "ScoreSubmission.h"

#include <vector>

#include "gameplay/BoardSetHash.h"
#include "os/Windows1252.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// The game without what differs between two files of it: its name, its time, the hash of a
// saved game it was kept beside and the name it is entered under.
std::string GameKey(const CVReplay& replay) {
  // Works on a copy because the caller's replay must keep its name, time and hash. Encoding it
  // again after clearing them gives two files of one game equal bytes, hence equal keys.
  CVReplay game = replay;
  game.recordedAt = 0;
  game.fileName.clear();
  game.savedGameHash = 0;
  if (game.result) game.result->name.clear();
  return BoardSetHash(EncodeReplay(game));
}

}  // namespace

std::string SubmissionId(const std::string& body) {
  return BoardSetHash(Bytes(body));
}

bool IsSubmissionId(const std::string& text) {
  return IsBoardSetHash(text);
}

bool ReadScoreSubmission(const std::string& body, ScoreSubmission& out, std::string& reason) {
  // Clears what an earlier call left. After a refusal the id is set, while title, claim and
  // gameKey are still empty.
  out = ScoreSubmission{};
  out.id = SubmissionId(body);
  const CVReplayCheck check = DecodeReplay(Bytes(body), out.replay);
  if (!check.ok()) {
    reason = check.message;
    return false;
  }
  const CVReplay& replay = out.replay;
  if (!replay.result) {
    reason = "The replay states no result (it comes from an older version of the game).";
    return false;
  }
  if (replay.segments.front().kind != CVReplaySegment::kNewGame) {
    reason = "The replay does not start with a new game.";
    return false;
  }
  const CVReplaySegment& first = replay.segments.front();
  if (first.setHash.empty()) {
    reason = "The replay does not name its board set by hash.";
    return false;
  }
  for (const CVReplaySegment& s : replay.segments) {
    if (s.setTitle != first.setTitle || s.setHash != first.setHash) {
      reason = "The replay plays more than one board set.";
      return false;
    }
  }
  out.title = first.setTitle;
  out.setHash = first.setHash;
  out.claim = *replay.result;
  out.gameKey = GameKey(replay);
  return true;
}

std::string ScoreLineText(const std::string& text) {
  std::string plain = text;
  for (char& c : plain) {
    // Without the cast, a signed char would make byte 0xE9 count as -23, below 32, and turn an
    // accented letter into a space.
    const auto b = static_cast<unsigned char>(c);
    if (b < 32 || b == 127) c = ' ';
  }
  return Windows1252ToUtf8(plain);
}
