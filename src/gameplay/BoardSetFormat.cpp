/*
 * Reads and writes board sets as bytes, and wraps or unwraps them in a layered XOR scramble.
 * ParseBoardSetFile and WriteBoardSetFile walk the same sequence of fields, with the version
 * deciding which are present, so a change to one needs the same change in the other.
 * UnscrambleBoardSet peels off from the end the layers that ScrambleBoardSet appended. The two
 * pairs do not call each other; the caller joins them.
 */
#include "gameplay/BoardSetFormat.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "gameplay/ByteCursor.h"

namespace {

// Lowest byte first whatever the machine: 0x01020304 becomes 04 03 02 01.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutString(std::vector<uint8_t>& out, const std::string& s) {
  // Longer texts are cut to the limit that the parser also applies.
  const size_t n = std::min<size_t>(s.size(), kMaxBoardSetString);
  PutU32(out, static_cast<uint32_t>(n));
  out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
}

}  // namespace

CVBoardGeometry GeometryForVersion(uint32_t version) {
  if (version >= 5) return CVBoardGeometry{37, 20, 16, 16, 24, 40};
  return CVBoardGeometry{20, 20, 30, 15, 20, 40};
}

bool ParseBoardSetFile(const std::vector<uint8_t>& bytes, CVBoardSetFile& out, std::string& error) {
  // Cleared first, so nothing of an earlier set remains. After a failure `out` may be partly
  // filled.
  out = CVBoardSetFile{};
  CVByteCursor in(bytes);
  std::string magic;
  if (!in.Bytes(4, magic) || magic != "BDST") {
    error = "not a board set";
    return false;
  }
  if (!in.U32(out.version) || out.version > kLatestBoardSetVersion) {
    error = "unknown board-set version";
    return false;
  }
  if (out.version == 7 && (!in.S32(out.extraA) || !in.S32(out.extraB))) {
    error = "file too short";
    return false;
  }
  if (!in.U32(out.storedCount)) {
    error = "file too short";
    return false;
  }
  // storedCount keeps the file's number, while at most kMaxBoardsPerSet boards are read.
  const uint32_t count = std::min(out.storedCount, kMaxBoardsPerSet);
  if (count == 0) {
    error = "no boards";
    return false;
  }
  if (!in.String(out.brickList, kMaxBoardSetString) ||
      !in.String(out.backgroundList, kMaxBoardSetString)) {
    error = "bad image list name";
    return false;
  }
  if (out.version >= 2 &&
      (!in.String(out.title, kMaxBoardSetString) || !in.String(out.author, kMaxBoardSetString) ||
       !in.String(out.description, kMaxBoardSetString))) {
    error = "bad title, author or description";
    return false;
  }
  const CVBoardGeometry geometry = GeometryForVersion(out.version);
  out.boards.resize(count);
  for (CVBoard& board : out.boards) {
    board.columns = geometry.columns;
    board.rows = geometry.rows;
    board.cells.assign(static_cast<size_t>(geometry.columns) * geometry.rows, 0);
    if (!in.S32(board.background)) {
      error = "file too short";
      return false;
    }
    for (int32_t& cell : board.cells) {
      if (!in.S32(cell)) {
        error = "file too short";
        return false;
      }
      // INT32_MIN is the one value whose negation does not fit in an int32_t.
      if (cell == INT32_MIN) {
        error = "cell value out of range";
        return false;
      }
    }
    if (out.version >= 5) {
      std::string field;
      if (!in.Bytes(kBoardNameField, field)) {
        error = "file too short";
        return false;
      }
      // A field without terminator keeps at most 255 bytes, the longest name a field can hold.
      const size_t end = std::min(field.find('\0'), static_cast<size_t>(kBoardNameField - 1));
      board.name = field.substr(0, end);
    }
  }
  return true;
}

std::vector<uint8_t> WriteBoardSetFile(const CVBoardSetFile& set) {
  std::vector<uint8_t> out = {'B', 'D', 'S', 'T'};
  const uint32_t version = std::min(set.version, kLatestBoardSetVersion);
  PutU32(out, version);
  if (version == 7) {
    PutU32(out, static_cast<uint32_t>(set.extraA));
    PutU32(out, static_cast<uint32_t>(set.extraB));
  }
  const uint32_t count =
      static_cast<uint32_t>(std::min<size_t>(set.boards.size(), kMaxBoardsPerSet));
  // A nonzero storedCount is written back as it was read, even where it is above the number of
  // boards that follow.
  PutU32(out, set.storedCount != 0 ? set.storedCount : count);
  PutString(out, set.brickList);
  PutString(out, set.backgroundList);
  if (version >= 2) {
    PutString(out, set.title);
    PutString(out, set.author);
    PutString(out, set.description);
  }
  const CVBoardGeometry geometry = GeometryForVersion(version);
  for (uint32_t b = 0; b < count; ++b) {
    const CVBoard& board = set.boards[b];
    PutU32(out, static_cast<uint32_t>(board.background));
    for (uint32_t c = 0; c < geometry.columns; ++c) {
      for (uint32_t r = 0; r < geometry.rows; ++r) {
        int32_t v = 0;
        // The grid size comes from the version, not from the board. Cells are stored column by
        // column, and positions outside a smaller board are written as 0.
        if (c < board.columns && r < board.rows)
          v = board.cells[static_cast<size_t>(c) * board.rows + r];
        PutU32(out, static_cast<uint32_t>(v));
      }
    }
    if (version >= 5) {
      // The field starts as zeros and the name is cut one byte short, so a terminator always
      // remains.
      uint8_t field[kBoardNameField] = {};
      std::memcpy(field, board.name.data(),
                  std::min<size_t>(board.name.size(), kBoardNameField - 1));
      out.insert(out.end(), field, field + kBoardNameField);
    }
  }
  return out;
}

// `out` is written only on success; kPlain and kInvalid leave it as it was.
CVScramble UnscrambleBoardSet(const std::vector<uint8_t>& in, std::vector<uint8_t>& out) {
  if (in.size() < 5) return CVScramble::kPlain;
  const uint32_t head = static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 |
                        static_cast<uint32_t>(in[2]) << 16 | static_cast<uint32_t>(in[3]) << 24;
  // The first four bytes hold the total size XORed with the marker. Any mismatch means the data is
  // not scrambled.
  if ((head ^ kBoardScrambleMarker) != in.size()) return CVScramble::kPlain;
  std::vector<uint8_t> work(in.begin() + 4, in.end());
  size_t m = work.size();
  // The last byte is only peeked at here; the first pass reads it again as its key length.
  const uint32_t passes = work[m - 1] & 0x0F;
  for (uint32_t p = 0; p < passes; ++p) {
    if (m == 0) return CVScramble::kInvalid;
    const size_t k = work[m - 1] & 0x0F;
    --m;
    // The key must lie wholly within what is left. k == m is allowed and leaves no data.
    if (k == 0 || k > m) return CVScramble::kInvalid;
    m -= k;
    const uint8_t* key = work.data() + m;
    for (size_t i = 0; i < m; ++i) work[i] ^= key[i % k];
  }
  work.resize(m);
  out = std::move(work);
  return CVScramble::kUnscrambled;
}

std::vector<uint8_t> ScrambleBoardSet(const std::vector<uint8_t>& plain, uint32_t passes,
                                      uint32_t seed) {
  // The pass count has to fit in the low four bits of the last byte, and 0 would mean no pass at
  // all.
  passes = std::clamp<uint32_t>(passes, 1, 15);
  std::vector<uint8_t> data = plain;
  // A xorshift state of 0 would stay 0 for good, so seed 0 is replaced by 1.
  uint32_t state = seed ? seed : 1;
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  };
  // Unscrambling takes the passes from the end; the last one written is undone first and
  // its length byte also carries the pass count.
  for (uint32_t p = passes; p >= 1; --p) {
    // The last layer's key length doubles as the pass count, so it is not random. With 3 passes
    // over 10 bytes and key lengths 4, 7 and 3, the data grows to 15, 23 and 27 bytes, and to 31
    // with the header.
    const uint32_t k = p == 1 ? passes : 1 + next() % 15;
    std::vector<uint8_t> key(k);
    for (uint8_t& b : key) b = static_cast<uint8_t>(next());
    for (size_t i = 0; i < data.size(); ++i) data[i] ^= key[i % k];
    data.insert(data.end(), key.begin(), key.end());
    // The low four bits carry the key length; the high four are filler that unscrambling masks
    // off.
    data.push_back(static_cast<uint8_t>((next() & 0xF0) | k));
  }
  const uint32_t head = static_cast<uint32_t>(data.size() + 4) ^ kBoardScrambleMarker;
  std::vector<uint8_t> out;
  out.reserve(data.size() + 4);
  PutU32(out, head);
  out.insert(out.end(), data.begin(), data.end());
  return out;
}
