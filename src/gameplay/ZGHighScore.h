#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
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
  // More than ten entries with the longest names and the checksum ever take.
  static constexpr size_t kMaxFileBytes = 4096;
  // Replaces the table by the file's entries; a missing file gives an empty table. A
  // damaged one (wrong size, bad entry or checksum) is kept aside beside it
  // ("NAME.damaged-DATE", see KeepDamagedCopy) and replaced at once by a table of the
  // entries that could still be read; one larger than kMaxFileBytes is not read but moved
  // aside, and the table starts empty. Either way the player is told on standard error
  // and in the log, and DamageReport() says what happened until it is taken.
  void Load(const std::string& path, ZGHighScore& prototype);
  // Parses a whole file's bytes as Load does; false when they are damaged.
  bool LoadBytes(const std::vector<uint8_t>& bytes, ZGHighScore& prototype);
  // The entries of damaged bytes that can still be read whole, in the file's order up to
  // the first that cannot; the checksum is not looked at. How many were read.
  size_t SalvageBytes(const std::vector<uint8_t>& bytes, ZGHighScore& prototype);
  // What a Load found wrong with its file, for the screen to show; empty when every file
  // was whole or missing since it was last taken. Taking it empties it.
  std::string TakeDamageReport() { return std::exchange(damageReport_, {}); }
  // Writes every entry and the checksum (to a temporary file renamed over the old one).
  // False when the file could not be written, or is the one the last Load could not read.
  bool Save(const std::string& path) const;
  std::vector<uint8_t> SaveBytes() const;
  void Clear() { entries_.clear(); }
  size_t Size() const { return entries_.size(); }
  ZGHighScore& At(size_t i) { return *entries_[i]; }
  const ZGHighScore& At(size_t i) const { return *entries_[i]; }

 private:
  void KeepDamagedFileAside(const std::string& path, const std::vector<uint8_t>& bytes);
  void MoveOversizedFileAside(const std::string& path, const std::string& problem);

  std::vector<std::unique_ptr<ZGHighScore>> entries_;
  std::string damageReport_;
  std::string unreadablePath_;  // the last Load could not read it: never replaced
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
