#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "gameplay/CVBoard.h"

// The grid of a board set, fixed by the file version.
struct CVBoardGeometry {
  uint32_t columns = 20;
  uint32_t rows = 20;
  uint32_t cellWidth = 30;
  uint32_t cellHeight = 15;
  uint32_t fieldLeft = 20;
  uint32_t fieldTop = 40;
};
CVBoardGeometry GeometryForVersion(uint32_t version);

constexpr uint32_t kMaxBoardsPerSet = 128;
constexpr uint32_t kMaxBoardSetString = 1023;
constexpr uint32_t kBoardNameField = 256;
constexpr uint32_t kLatestBoardSetVersion = 7;

// The content of one board-set file as stored, before any file lookups.
struct CVBoardSetFile {
  uint32_t version = kLatestBoardSetVersion;
  int32_t extraA = 0;
  int32_t extraB = 0;
  uint32_t storedCount = 0;  // the count as stored; the boards read are min(count, 128)
  std::string brickList;
  std::string backgroundList;
  std::string title;
  std::string author;
  std::string description;
  std::vector<CVBoard> boards;  // cells sized to the version's geometry
};

// Parses a plain (already unscrambled) board-set file. Returns false with a reason for
// anything the game cannot play: wrong magic, unknown version, no boards, strings above
// 1023 bytes, a file shorter than its content, or a cell holding -2^31 (it has no
// visible form).
bool ParseBoardSetFile(const std::vector<uint8_t>& bytes, CVBoardSetFile& out, std::string& error);

// Writes `set` in the layout of its version. Boards beyond 128 and strings beyond 1023
// bytes are cut; names are cut to 255 bytes so that the field keeps its terminator.
std::vector<uint8_t> WriteBoardSetFile(const CVBoardSetFile& set);

// The scrambled form: the first four bytes hold the file size combined with this marker,
// the rest is the file combined with up to 15 keys, each stored after the data it covers.
constexpr uint32_t kBoardScrambleMarker = 0x7A3B5C1Du;

enum class CVScramble { kPlain, kUnscrambled, kInvalid };

// Undoes the scrambled form. kPlain: `in` is not scrambled and `out` is untouched;
// kInvalid: it claims to be scrambled but its passes run past its start.
CVScramble UnscrambleBoardSet(const std::vector<uint8_t>& in, std::vector<uint8_t>& out);

// Scrambles `plain` with `passes` passes (1..15) whose keys come from `seed`.
std::vector<uint8_t> ScrambleBoardSet(const std::vector<uint8_t>& plain, uint32_t passes,
                                      uint32_t seed);
