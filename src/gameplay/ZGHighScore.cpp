/*
 * Holds the best results of a board set as owned copies, sorted by score, and turns them into
 * bytes and back. Insert does the ordering for new results and loaded ones alike. The file is the
 * entries in a row and then a 32-bit sum that their Read and Write build up; damaged bytes leave
 * the table empty.
 */
#include "gameplay/ZGHighScore.h"

#include "files/AtomicFile.h"
#include "util/ReadFile.h"

ZGHighScore* ZGHighScoreTable::Insert(const ZGHighScore& entry, bool isNew) {
  // The old mark goes even when the new entry does not get in, so at most one entry is marked.
  for (auto& e : entries_) e->isNew = false;
  std::unique_ptr<ZGHighScore> clone = entry.Clone();
  clone->isNew = isNew;
  // Taken before the clone is moved; the object stays where it is when its unique_ptr moves.
  ZGHighScore* stored = clone.get();
  size_t i = 0;
  for (; i < entries_.size(); ++i) {
    // With a full table ending in 10, a score of 10 replaces that entry and a 9 is turned away.
    if (i == kMaxEntries - 1) {
      // The tenth place: a lower score stays out, an equal or higher one takes it.
      if (clone->score < entries_[i]->score) return nullptr;
      entries_[i] = std::move(clone);
      break;
    }
    if (entries_[i]->score < clone->score) {
      entries_.insert(entries_.begin() + static_cast<std::ptrdiff_t>(i), std::move(clone));
      break;
    }
  }
  if (i == entries_.size() && clone) entries_.push_back(std::move(clone));
  // An insertion above the last place of a full table makes eleven entries, and the lowest drops
  // off.
  if (entries_.size() > kMaxEntries) entries_.resize(kMaxEntries);
  return stored;
}

int ZGHighScoreTable::IndexOfNew() const {
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i]->isNew) return static_cast<int>(i);
  }
  return -1;
}

bool ZGHighScoreTable::LoadBytes(const std::vector<uint8_t>& bytes, ZGHighScore& prototype) {
  Clear();
  CVByteCursor in(bytes);
  uint32_t sum = 0;
  uint32_t lastLength = 0;
  // Entries while more than the checksum remains; the last four bytes are the checksum.
  while (in.Remaining() > 4) {
    if (!prototype.Read(in, sum, lastLength)) {
      Clear();
      return false;
    }
    Insert(prototype, false);
  }
  uint32_t checksum = 0;
  if (in.Remaining() != 4 || !in.U32(checksum) || checksum != sum) {
    Clear();
    return false;
  }
  return true;
}

void ZGHighScoreTable::Load(const std::string& path, ZGHighScore& prototype) {
  Clear();
  std::vector<uint8_t> bytes;
  if (!ReadWholeFile(path, bytes)) return;
  LoadBytes(bytes, prototype);
}

std::vector<uint8_t> ZGHighScoreTable::SaveBytes() const {
  CVByteWriter out;
  uint32_t sum = 0;
  for (const auto& e : entries_) e->Write(out, sum);
  out.U32(sum);
  return out.Data();
}

bool ZGHighScoreTable::Save(const std::string& path) const {
  return WriteFileAtomically(path, SaveBytes(), 0600);
}
