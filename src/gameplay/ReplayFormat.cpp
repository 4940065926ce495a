/*
 * Packs a recorded replay into one block of bytes, unpacks it again, and compares the board sets
 * it names with the installed ones. EncodeReplay writes a header, the segments, the final hash,
 * the result and a checksum over all that precedes it. DecodeReplay settles size, magic, format
 * and checksum before it reads the body through a second Reader that stops short of the checksum.
 * ReadSegment and ReadResult mirror their writers field by field and must change with them, while
 * still accepting the older format. Decoding does not look at installed sets, so CheckReplaySets
 * is a separate step after it.
 */
#include "gameplay/ReplayFormat.h"

#include <cstring>
#include <filesystem>

#include "base/Version.h"
#include "gameplay/BoardSetHash.h"
#include "gameplay/ReplayFrames.h"
#include "util/ReadFile.h"

namespace {

// FNV-1a in 32 bits: xor the byte in, then multiply, modulo 2^32. It reveals accidental damage and
// is no proof of origin.
uint32_t Fnv32(const uint8_t* data, size_t size) {
  uint32_t h = 0x811c9dc5u;
  for (size_t i = 0; i < size; ++i) {
    h ^= data[i];
    h *= 0x01000193u;
  }
  return h;
}

// Appends to `out` byte by byte with the lowest byte first, so the result does not depend on the
// machine: U32(0x01020304) gives 04 03 02 01. ShortText has a one-byte length and Block a varint
// length; the Reader must use the matching call.
class Writer {
 public:
  void U8(uint8_t v) { out.push_back(v); }
  void U16(uint16_t v) {
    U8(static_cast<uint8_t>(v));
    U8(static_cast<uint8_t>(v >> 8));
  }
  void U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
  }
  void U64(uint64_t v) {
    for (int i = 0; i < 8; ++i) U8(static_cast<uint8_t>(v >> (8 * i)));
  }
  void Var(uint64_t v) { PutVarint(out, v); }
  void ShortText(const std::string& s) {
    // Longer text is cut silently. The limit has to stay within 255, or the length would no longer
    // fit its single byte.
    const size_t n = std::min(s.size(), kMaxReplayText);
    U8(static_cast<uint8_t>(n));
    out.insert(out.end(), s.begin(), s.begin() + static_cast<std::ptrdiff_t>(n));
  }
  void Block(const void* p, size_t n) {
    Var(n);
    const auto* b = static_cast<const uint8_t*>(p);
    out.insert(out.end(), b, b + n);
  }
  std::vector<uint8_t> out;
};

// Reads up to `end`, which may lie before the end of the vector. It keeps a reference, so the
// bytes must outlive it. A failed read may already have consumed bytes, so reading must not go on
// after false.
class Reader {
 public:
  Reader(const std::vector<uint8_t>& bytes, size_t end) : in_(bytes), end_(end) {}
  bool U8(uint8_t& v) {
    if (pos_ >= end_) return false;
    v = in_[pos_++];
    return true;
  }
  bool U16(uint16_t& v) {
    uint8_t a = 0, b = 0;
    if (!U8(a) || !U8(b)) return false;
    // The shift binds tighter than the or: bytes 0x34, 0x12 give 0x1234.
    v = static_cast<uint16_t>(a | b << 8);
    return true;
  }
  bool U32(uint32_t& v) {
    v = 0;
    for (int i = 0; i < 4; ++i) {
      uint8_t b = 0;
      if (!U8(b)) return false;
      v |= static_cast<uint32_t>(b) << (8 * i);
    }
    return true;
  }
  bool U64(uint64_t& v) {
    v = 0;
    for (int i = 0; i < 8; ++i) {
      uint8_t b = 0;
      if (!U8(b)) return false;
      v |= static_cast<uint64_t>(b) << (8 * i);
    }
    return true;
  }
  // GetVarint is given the whole vector and knows nothing of end_, so a number that ran on into
  // the checksum is refused afterwards. pos_ may then lie past end_, where end_ - pos_ would wrap.
  bool Var(uint64_t& v) { return GetVarint(in_, pos_, v) && pos_ <= end_; }
  bool ShortText(std::string& s) {
    uint8_t n = 0;
    if (!U8(n) || end_ - pos_ < n) return false;
    s.assign(reinterpret_cast<const char*>(in_.data() + pos_), n);
    pos_ += n;
    return true;
  }
  bool Block(std::vector<uint8_t>& b, size_t limit) {
    uint64_t n = 0;
    // Compares with the bytes that remain instead of adding to pos_: with pos_ 10 and a length of
    // 2^64 - 1 the sum would wrap to 9 and pass.
    if (!Var(n) || n > limit || n > end_ - pos_) return false;
    b.assign(in_.begin() + static_cast<std::ptrdiff_t>(pos_),
             in_.begin() + static_cast<std::ptrdiff_t>(pos_ + n));
    pos_ += n;
    return true;
  }
  bool Text(std::string& s, size_t limit) {
    std::vector<uint8_t> b;
    if (!Block(b, limit)) return false;
    s.assign(b.begin(), b.end());
    return true;
  }
  bool AtEnd() const { return pos_ == end_; }

 private:
  const std::vector<uint8_t>& in_;
  size_t end_;
  size_t pos_ = 0;
};

CVReplayCheck Problem(CVReplayProblem problem, std::string message) {
  return {problem, std::move(message)};
}

CVReplayCheck Damaged(const char* what) {
  return Problem(CVReplayProblem::kDamaged, std::string("The replay is damaged (") + what + ").");
}

// The middle part depends on the kind: a new game stores its options and player names, a resumed
// one the bytes of the saved game it started from.
void WriteSegment(Writer& w, const CVReplaySegment& s) {
  w.U8(s.kind);
  w.U32(s.seed);
  w.U8(s.pointerConfined ? 1 : 0);
  w.Block(s.setTitle.data(), std::min(s.setTitle.size(), kMaxReplayText));
  w.U64(s.setFingerprint);
  w.Block(s.setHash.data(), s.setHash.size());
  if (s.kind == CVReplaySegment::kNewGame) {
    w.U8(static_cast<uint8_t>(s.options.difficulty));
    w.U8(static_cast<uint8_t>(s.options.timeLimit));
    w.U8(s.options.randomBoards ? 1 : 0);
    w.U8(s.options.repeatBoards ? 1 : 0);
    w.U8(static_cast<uint8_t>(s.players.size()));
    for (const std::string& name : s.players)
      w.Block(name.data(), std::min(name.size(), kMaxReplayText));
  } else {
    w.Block(s.savedGame.data(), s.savedGame.size());
  }
  // The total goes ahead of the packed frames because ReadSegment needs it to bound and decode
  // them.
  w.Var(s.FrameCount());
  const std::vector<uint8_t> frames = EncodeReplayFrames(s.runs);
  w.Block(frames.data(), frames.size());
  w.U64(s.endHash);
  w.Var(s.checkpoints.size());
  for (uint64_t h : s.checkpoints) w.U64(h);
}

// Format 1 segments have neither a set hash nor checkpoints; for them those fields keep their
// defaults. On false the segment may be half filled, and DecodeReplay then clears the whole
// replay.
bool ReadSegment(Reader& r, uint16_t format, CVReplaySegment& s) {
  uint8_t kind = 0, confined = 0;
  if (!r.U8(kind) || (kind != CVReplaySegment::kNewGame && kind != CVReplaySegment::kResumed))
    return false;
  s.kind = static_cast<CVReplaySegment::Kind>(kind);
  if (!r.U32(s.seed) || !r.U8(confined) || confined > 1) return false;
  s.pointerConfined = confined != 0;
  if (!r.Text(s.setTitle, kMaxReplayText) || s.setTitle.empty() || !r.U64(s.setFingerprint))
    return false;
  // An empty hash is accepted. For format 1 the field must not be read at all, or everything after
  // it would be read from the wrong place.
  if (format >= 2 &&
      (!r.Text(s.setHash, kMaxReplayText) || (!s.setHash.empty() && !IsBoardSetHash(s.setHash))))
    return false;
  if (s.kind == CVReplaySegment::kNewGame) {
    uint8_t difficulty = 0, timeLimit = 0, random = 0, repeat = 0, players = 0;
    if (!r.U8(difficulty) || !r.U8(timeLimit) || !r.U8(random) || !r.U8(repeat) || !r.U8(players))
      return false;
    if (difficulty > 3 || timeLimit >= kTimeLimitCount || random > 1 || repeat > 1 || players < 1 ||
        players > kMaxPlayers)
      return false;
    s.options.difficulty = difficulty;
    s.options.timeLimit = timeLimit;
    s.options.randomBoards = random != 0;
    s.options.repeatBoards = repeat != 0;
    s.players.resize(players);
    for (std::string& name : s.players) {
      if (!r.Text(name, kMaxReplayText)) return false;
    }
  } else {
    // Only the size is checked here; the saved game's own content is not parsed.
    if (!r.Block(s.savedGame, kMaxReplaySavedGame) || s.savedGame.empty()) return false;
  }
  uint64_t frames = 0;
  std::vector<uint8_t> packed;
  if (!r.Var(frames) || frames == 0 || frames > kMaxReplayFramesPerSegment) return false;
  if (!r.Block(packed, kMaxReplayBytes) || !DecodeReplayFrames(packed, frames, s.runs))
    return false;
  if (!r.U64(s.endHash)) return false;
  if (format < 2) return true;
  uint64_t checkpoints = 0;
  // At most one checkpoint for each full interval: with an interval of N, a segment of 2N + 1
  // frames may have 2. The bound also limits the resize below.
  if (!r.Var(checkpoints) || checkpoints > frames / kReplayCheckpointFrames) return false;
  s.checkpoints.resize(checkpoints);
  for (uint64_t& h : s.checkpoints) {
    if (!r.U64(h)) return false;
  }
  return true;
}

// A leading byte tells whether a result follows, so a replay without one takes a single byte here.
void WriteResult(Writer& w, const std::optional<CVGameResult>& result) {
  w.U8(result ? 1 : 0);
  if (!result) return;
  w.Block(result->name.data(), std::min(result->name.size(), kMaxReplayText));
  w.Var(result->score);
  // Varints are unsigned: a negative count would turn into a huge number that ReadResult refuses,
  // so it is stored as 0.
  w.Var(static_cast<uint64_t>(std::max(result->boardsReached, 0)));
}

// An absent result counts as success. The fields are gathered in a local, so `result` is set only
// when all of them were accepted.
bool ReadResult(Reader& r, std::optional<CVGameResult>& result) {
  uint8_t present = 0;
  if (!r.U8(present) || present > 1) return false;
  if (!present) return true;
  CVGameResult in;
  uint64_t score = 0, boards = 0;
  if (!r.Text(in.name, kMaxReplayText) || !r.Var(score) || score > UINT32_MAX || !r.Var(boards) ||
      boards > kMaxReplayBoardsReached)
    return false;
  in.score = static_cast<uint32_t>(score);
  in.boardsReached = static_cast<int32_t>(boards);
  result = std::move(in);
  return true;
}

void Mix(uint64_t& h, const void* p, size_t n) {
  h = ReplayHash64(p, n, h);
}
// Hashes the value as it lies in memory, so the width of T is part of the hash: changing a field's
// type changes every fingerprint that includes it.
template <class T>
void MixValue(uint64_t& h, T v) {
  Mix(h, &v, sizeof v);
}

}  // namespace

// The time is compared bit by bit, not by value, so a run joins only frames whose stored times are
// identical and playback gets back exactly what was recorded.
bool CVReplayInput::operator==(const CVReplayInput& o) const {
  return std::memcmp(&milliseconds, &o.milliseconds, sizeof milliseconds) == 0 &&
         mouseX == o.mouseX && mouseY == o.mouseY && buttons == o.buttons;
}

uint64_t CVReplaySegment::FrameCount() const {
  uint64_t n = 0;
  for (const CVReplayRun& r : runs) n += r.count;
  return n;
}

// Run-length coding: frames A, A, A, B become the runs {A, 3} and {B, 1}, and FrameCount adds the
// counts up to 4 again.
void CVReplaySegment::AddFrame(const CVReplayInput& input) {
  if (!runs.empty() && runs.back().input == input)
    ++runs.back().count;
  else
    runs.push_back({input, 1});
}

uint64_t CVReplay::FrameCount() const {
  uint64_t n = 0;
  for (const CVReplaySegment& s : segments) n += s.FrameCount();
  return n;
}

const std::string& CurrentGameVersion() {
  static const std::string version = ProjectVersion();
  return version;
}

// The 64-bit FNV-1a step, with the running hash passed in as `h`. Data may come in pieces: hashing
// "a" and then "b" from that result equals hashing "ab" at once.
uint64_t ReplayHash64(const void* data, size_t size, uint64_t h) {
  const auto* b = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) {
    h ^= b[i];
    h *= 0x100000001b3ull;
  }
  return h;
}

// The value is stored in replays and compared by CheckReplaySets, so the choice, order and width
// of the fields must stay as they are, or existing replays no longer match their sets.
uint64_t BoardSetFingerprint(const CVBoardSet& set) {
  uint64_t h = 0xcbf29ce484222325ull;
  Mix(h, set.title.data(), set.title.size());
  MixValue(h, set.version);
  MixValue(h, set.geometry.columns);
  MixValue(h, set.geometry.rows);
  MixValue(h, set.geometry.cellWidth);
  MixValue(h, set.geometry.cellHeight);
  MixValue(h, set.geometry.fieldLeft);
  MixValue(h, set.geometry.fieldTop);
  MixValue(h, set.extraA);
  MixValue(h, set.extraB);
  MixValue(h, set.BoardCount());
  for (const CVBoard& b : set.boards) {
    MixValue(h, b.background);
    MixValue(h, b.columns);
    MixValue(h, b.rows);
    Mix(h, b.name.data(), b.name.size());
    // Mix adds no separators, so the length marks where the name ends and the cells begin.
    MixValue(h, b.name.size());
    Mix(h, b.cells.data(), b.cells.size() * sizeof(int32_t));
  }
  return h;
}

std::vector<uint8_t> EncodeReplay(const CVReplay& replay) {
  Writer w;
  w.U32(kReplayMagic);
  w.U16(kReplayFormatVersion);
  w.ShortText(replay.gameVersion);
  w.Var(replay.recordedAt);
  w.ShortText(replay.fileName);
  w.U64(replay.savedGameHash);
  w.Var(replay.segments.size());
  for (const CVReplaySegment& s : replay.segments) WriteSegment(w, s);
  w.U64(replay.finalHash);
  WriteResult(w, replay.result);
  // The sum is computed before U32 appends it, so it covers all earlier bytes but not itself.
  // Nothing may be written after it.
  w.U32(Fnv32(w.out.data(), w.out.size()));
  return std::move(w.out);
}

// The checks run from general to specific, so the message names the real cause: a replay of
// another format is reported as such and not as damaged. `out` is meant for use only when no
// problem is returned.
CVReplayCheck DecodeReplay(const std::vector<uint8_t>& bytes, CVReplay& out,
                           const std::string& gameVersion) {
  out = CVReplay{};
  if (bytes.size() > kMaxReplayBytes)
    return Problem(CVReplayProblem::kTooLarge, "The replay is too large (over 4 MB).");
  Reader head(bytes, bytes.size());
  uint32_t magic = 0;
  uint16_t format = 0;
  if (!head.U32(magic) || magic != kReplayMagic)
    return Problem(CVReplayProblem::kNotAReplay, "This is not a Corvent replay.");
  if (!head.U16(format)) return Damaged("it is cut short");
  if (format < kReplayOldestFormatVersion || format > kReplayFormatVersion)
    return Problem(CVReplayProblem::kWrongFormatVersion,
                   "The replay has format version " + std::to_string(format) +
                       "; this game plays version " + std::to_string(kReplayFormatVersion) + ".");
  // Magic, format and checksum take 10 bytes. The test keeps the subtraction below from wrapping;
  // with exactly 10 bytes the body is 6 long.
  if (bytes.size() < 4 + 2 + 4) return Damaged("it is cut short");
  const size_t body = bytes.size() - 4;
  const uint32_t stored =
      static_cast<uint32_t>(bytes[body]) | static_cast<uint32_t>(bytes[body + 1]) << 8 |
      static_cast<uint32_t>(bytes[body + 2]) << 16 | static_cast<uint32_t>(bytes[body + 3]) << 24;
  if (stored != Fnv32(bytes.data(), body))
    return Problem(CVReplayProblem::kBadChecksum,
                   "The replay is damaged: its checksum does not match.");
  // Starts again from the first byte, hence the second read of magic and format. Ending at `body`
  // lets AtEnd mean that nothing is left before the checksum.
  Reader r(bytes, body);
  uint64_t segments = 0;
  if (!r.U32(magic) || !r.U16(format) || !r.ShortText(out.gameVersion))
    return Damaged("its header is cut short");
  // The versions must be equal as text; an older or newer one is refused before any segment is
  // read.
  if (out.gameVersion != gameVersion)
    return Problem(CVReplayProblem::kOtherGameVersion, "The replay was recorded with Corvent " +
                                                           out.gameVersion + "; this is Corvent " +
                                                           gameVersion + ".");
  if (!r.Var(out.recordedAt) || !r.ShortText(out.fileName) || !r.U64(out.savedGameHash) ||
      !r.Var(segments))
    return Damaged("its header is cut short");
  // Checked before the resize, so a wild count cannot cause a huge allocation.
  if (segments == 0 || segments > kMaxReplaySegments) return Damaged("bad segment count");
  if (out.fileName.find('/') != std::string::npos) return Damaged("bad file name");
  out.segments.resize(segments);
  for (CVReplaySegment& s : out.segments) {
    if (!ReadSegment(r, format, s)) {
      out = CVReplay{};
      return Damaged("a segment cannot be read");
    }
  }
  // Format 1 ends with the final hash and has no result. Bytes left over count as damage.
  if (!r.U64(out.finalHash) || (format >= 2 && !ReadResult(r, out.result)) || !r.AtEnd()) {
    out = CVReplay{};
    return Damaged("its end cannot be read");
  }
  return {};
}

CVReplayCheck ReadReplayFile(const std::string& path, CVReplay& out) {
  out = CVReplay{};
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  // On an error file_size returns the largest possible value, so without the test of ec a missing
  // file would be reported as too large. Asking for the size first refuses an oversized file
  // unread.
  if (!ec && size > kMaxReplayBytes)
    return Problem(CVReplayProblem::kTooLarge, "The replay is too large (over 4 MB).");
  std::vector<uint8_t> bytes;
  if (ec || !ReadWholeFile(path, bytes))
    return Problem(CVReplayProblem::kUnreadable, "The replay " + path + " cannot be read.");
  return DecodeReplay(bytes, out);
}

// Stops at the first segment whose set is missing or differs. Sets are found by title, then
// compared by the fingerprint of the installed set's content.
CVReplayCheck CheckReplaySets(const CVReplay& replay, const CVBoardSetList& sets) {
  for (const CVReplaySegment& s : replay.segments) {
    const int index = FindBoardSetByTitle(sets, s.setTitle);
    if (index < 0)
      return Problem(CVReplayProblem::kSetMissing,
                     "The board set \"" + s.setTitle + "\" of the replay is not installed.");
    if (BoardSetFingerprint(*sets[static_cast<size_t>(index)]) != s.setFingerprint)
      return Problem(CVReplayProblem::kSetDiffers,
                     "The board set \"" + s.setTitle +
                         "\" differs from the one the replay was recorded with.");
  }
  return {};
}
