// Replays: the reader with every check (size, magic, version, checksum, segments, frames),
// the board-set checks, then a few hundred frames played over whatever passed them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gameplay/BoardSetFormat.h"
#include "gameplay/ReplayFormat.h"
#include "gameplay/ReplayPlayer.h"

namespace {

// The set every replay is played on.
CVBoardSetList& Sets() {
  static CVBoardSetList sets = [] {
    CVBoardSetList list;
    auto set = std::make_unique<CVBoardSet>();
    set->version = 7;
    set->geometry = GeometryForVersion(7);
    set->title = "Practice Yard";
    for (int b = 0; b < 3; ++b) {
      CVBoard board;
      board.columns = 37;
      board.rows = 20;
      board.cells.assign(37 * 20, 0);
      for (int c = 4; c < 30; c += 3) board.At(c, 12 + b) = 1 + (c % 4);
      set->boards.push_back(board);
    }
    set->ClassifyBrickImages(
        {"red", "explo", "invin", "almostinvin", "multi", "multi", "hidden", "zapped"});
    list.push_back(std::move(set));
    return list;
  }();
  return sets;
}

// The same bytes with the checksum at the end made right (FNV-1a over the rest), so the
// mutations reach the segments and the frames instead of stopping at the checksum.
std::vector<uint8_t> WithChecksum(std::vector<uint8_t> bytes) {
  if (bytes.size() < 4) return bytes;
  uint32_t h = 0x811c9dc5u;
  for (size_t i = 0; i < bytes.size() - 4; ++i) {
    h ^= bytes[i];
    h *= 0x01000193u;
  }
  for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<uint8_t>(h >> (8 * i));
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> bytes(data, data + size);
  CVReplay replay;
  // Half the inputs as they are (the checksum refuses most), half with it made right.
  if (size > 0 && (data[size - 1] & 1)) bytes = WithChecksum(std::move(bytes));
  if (!DecodeReplay(bytes, replay).ok()) return 0;
  // What was read writes back into a replay that reads again.
  CVReplay again;
  if (!DecodeReplay(EncodeReplay(replay), again).ok() || again.FrameCount() != replay.FrameCount())
    __builtin_trap();
  // Whatever set it names, play it on the fuzzer's own, so every replay that reads gets
  // played (a resumed part still needs a saved game of that set).
  for (CVReplaySegment& s : replay.segments) {
    s.setTitle = Sets()[0]->title;
    s.setFingerprint = BoardSetFingerprint(*Sets()[0]);
  }
  CVReplayPlayer player(replay, Sets());
  CVReplayCheck check;
  if (!player.Start(check)) return 0;
  for (int i = 0; i < 600 && player.StepFrame(); ++i) {
  }
  return 0;
}
