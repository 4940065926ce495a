#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gameplay/ByteCursor.h"

class ZGSettingsManager;

// One entry of a high-score table. The file layout of an entry belongs to the game's
// derived class; the table only needs reading, writing and copying.
class ZGHighScore {
 public:
  virtual ~ZGHighScore() = default;
  virtual std::string ToText() const { return {}; }
  virtual bool FromText(const std::string&) { return false; }
  // Reads one entry, adding its checksum fields to `sum`; `lastLength` receives the first
  // 32-bit value read. False when the entry is not all there or is malformed.
  virtual bool Read(CVByteCursor& in, uint32_t& sum, uint32_t& lastLength) = 0;
  virtual void Write(CVByteWriter& out, uint32_t& sum) const = 0;
  virtual std::unique_ptr<ZGHighScore> Clone() const = 0;

  std::string name;
  uint32_t score = 0;
  bool isNew = false;
};

// The ten best results of one board set, highest first.
class ZGHighScoreTable {
 public:
  static constexpr size_t kMaxEntries = 10;
  // Stores a copy of `entry` (marked new as asked) in its place; equal scores keep the
  // older entry above. Returns the stored copy, or nullptr when it did not reach the table.
  ZGHighScore* Insert(const ZGHighScore& entry, bool isNew);
  // Position of the entry marked new, -1 when none.
  int IndexOfNew() const;
  // Replaces the table by the file's entries; a missing file gives an empty table, a
  // damaged one (wrong size, bad entry or checksum) an empty table too.
  void Load(const std::string& path, ZGHighScore& prototype);
  // Parses a whole file's bytes as Load does; false when they are damaged.
  bool LoadBytes(const std::vector<uint8_t>& bytes, ZGHighScore& prototype);
  // Writes every entry and the checksum (to a temporary file renamed over the old one).
  // False when the file could not be written.
  bool Save(const std::string& path) const;
  std::vector<uint8_t> SaveBytes() const;
  void Clear() { entries_.clear(); }
  size_t Size() const { return entries_.size(); }
  ZGHighScore& At(size_t i) { return *entries_[i]; }
  const ZGHighScore& At(size_t i) const { return *entries_[i]; }

 private:
  std::vector<std::unique_ptr<ZGHighScore>> entries_;
};

// What a finished game leaves for the high-score scene: its result and two lines.
struct ZGHighScoreShared {
  std::unique_ptr<ZGHighScore> pendingScore;
  std::string congratulation1;
  std::string congratulation2;
};

// The high scores of a run: the table the high-score scenes show, what the last finished
// game left for them, and the store whose common data folder holds the score files (the
// working folder without one).
struct ZGHighScores {
  ZGHighScoreTable table;
  ZGHighScoreShared shared;
  ZGSettingsManager* store = nullptr;
};
