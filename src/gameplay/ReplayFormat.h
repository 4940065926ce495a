#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/CVBoardSetList.h"
#include "gameplay/CVGameSession.h"

// A replay: everything a standard game's play engine was given, so the same game plays
// again frame by frame. A game resumed from a saved game is a second segment that starts
// from the saved game's bytes; the segments play one after the other.
//
// On disk (all integers little-endian, "varint" is 7 bits a byte, low first):
//   magic "CVRP", format version u16, game version (u8 length + bytes), recorded-at
//   (varint, seconds since 1970), file name (u8 length + bytes), saved-game hash u64,
//   segment count (varint), the segments, the final state hash u64, from version 2 the
//   result (below), and a checksum u32 (FNV-1a over every byte before it).
// A segment: kind u8, seed u32, pointer-confined u8, set title (varint length + bytes), set
// fingerprint u64, from version 2 the set's file hash (varint length + bytes: empty or 64
// hex digits, see BoardSetHash.h); a new game then has difficulty, time limit, random and
// repeat boards (u8 each) and the players' names (u8 count, each varint length + bytes); a
// resumed game has the saved game's bytes (varint length + bytes). Then the frame count
// (varint), the encoded frames (varint length + bytes, see ReplayFrames.h), the state
// hash after the segment's last frame u64 and, from version 2, the checkpoints (varint
// count, u64 each).
// The result: u8 1 when one follows (0 else), the best player's name (varint length +
// bytes), score and boards reached (varints). Version 1 files are read as before, without
// set hashes or result.

constexpr uint32_t kReplayMagic = 0x50525643u;  // "CVRP" on disk
constexpr uint16_t kReplayFormatVersion = 2;
// The oldest format version still read.
constexpr uint16_t kReplayOldestFormatVersion = 1;
// Bounds on what a replay may hold; anything beyond is refused as damaged.
constexpr size_t kMaxReplayBytes = 4u << 20;
constexpr size_t kMaxReplaySegments = 32;
constexpr uint64_t kMaxReplayFramesPerSegment = 100ull * 60 * 60 * 24;  // a day at 100 a second
constexpr size_t kMaxReplayText = 255;
constexpr size_t kMaxReplaySavedGame = 256u << 10;
constexpr uint64_t kMaxReplayBoardsReached = 1u << 16;
// A segment notes the engine's state hash after every this many frames, so a replay that
// plays differently shows where.
constexpr uint64_t kReplayCheckpointFrames = 1000;

// Buttons of a frame's input.
enum : uint8_t {
  kReplayClick = 1,   // a click is pending
  kReplayPaused = 2,  // the game is paused
};

// The input the play engine saw in one frame: the frame time, the pointer and buttons.
struct CVReplayInput {
  float milliseconds = 0;
  int32_t mouseX = 320;
  int32_t mouseY = 240;
  uint8_t buttons = 0;
  bool operator==(const CVReplayInput& o) const;
};

// `count` frames with the same input, one after the other.
struct CVReplayRun {
  CVReplayInput input;
  uint64_t count = 1;
};

struct CVReplaySegment {
  enum Kind : uint8_t { kNewGame = 1, kResumed = 2 };
  Kind kind = kNewGame;
  uint32_t seed = 0;
  bool pointerConfined = true;
  std::string setTitle;
  uint64_t setFingerprint = 0;
  // BoardSetHash of the set file's bytes; empty when unknown (older replays, sets made in
  // memory).
  std::string setHash;
  // A new game.
  CVGameOptions options;  // selectedBoardSet is not stored
  std::vector<std::string> players;
  // A resumed game: the saved game it started from.
  std::vector<uint8_t> savedGame;
  std::vector<CVReplayRun> runs;
  uint64_t endHash = 0;
  // The state hash after frames kReplayCheckpointFrames, 2 x that, ... (older replays
  // have none).
  std::vector<uint64_t> checkpoints;

  uint64_t FrameCount() const;
  // Appends one frame, joining the last run when the input is the same.
  void AddFrame(const CVReplayInput& input);
};

struct CVReplay {
  std::string gameVersion;
  uint64_t recordedAt = 0;
  // The name the replay has in the replays folder (kept through a save and resume).
  std::string fileName;
  // For the replay kept beside a saved game: the hash of that saved game's bytes.
  uint64_t savedGameHash = 0;
  std::vector<CVReplaySegment> segments;
  uint64_t finalHash = 0;
  // What the game ended with, as recorded (older replays have none): the best player's
  // score and boards; the name is the player's (the game may put the name typed for the
  // high-score entry there before sending the replay anywhere).
  std::optional<CVGameResult> result;

  uint64_t FrameCount() const;
};

// Why a replay cannot be played.
enum class CVReplayProblem {
  kNone,
  kUnreadable,
  kNotAReplay,
  kTooLarge,
  kWrongFormatVersion,
  kBadChecksum,
  kOtherGameVersion,
  kDamaged,
  kSetMissing,
  kSetDiffers,
};

struct CVReplayCheck {
  CVReplayProblem problem = CVReplayProblem::kNone;
  std::string message;  // says which, for the player
  bool ok() const { return problem == CVReplayProblem::kNone; }
};

// The version of this game, which a replay must have been recorded with.
const std::string& CurrentGameVersion();

std::vector<uint8_t> EncodeReplay(const CVReplay& replay);
// Reads and checks a replay's bytes (size, magic, format version, checksum, game version,
// every count and bound). `gameVersion` is the version it must come from.
CVReplayCheck DecodeReplay(const std::vector<uint8_t>& bytes, CVReplay& out,
                           const std::string& gameVersion = CurrentGameVersion());
// Reads a replay file (refused above kMaxReplayBytes before it is read).
CVReplayCheck ReadReplayFile(const std::string& path, CVReplay& out);
// Every set a replay plays must be installed and be the one it was recorded with.
CVReplayCheck CheckReplaySets(const CVReplay& replay, const CVBoardSetList& sets);

// A hash over what a board set plays: grid, boards and their bricks (not the pictures).
uint64_t BoardSetFingerprint(const CVBoardSet& set);
// FNV-1a 64 over bytes.
uint64_t ReplayHash64(const void* data, size_t size, uint64_t h = 0xcbf29ce484222325ull);
