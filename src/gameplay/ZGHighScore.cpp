#include "gameplay/ZGHighScore.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/Log.h"
#include "files/AtomicFile.h"
#include "files/DamagedCopy.h"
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

size_t ZGHighScoreTable::SalvageBytes(const std::vector<uint8_t>& bytes, ZGHighScore& prototype) {
  Clear();
  CVByteCursor in(bytes);
  uint32_t sum = 0;
  uint32_t lastLength = 0;
  size_t read = 0;
  while (in.Remaining() > 4 && prototype.Read(in, sum, lastLength)) {
    Insert(prototype, false);
    ++read;
  }
  for (auto& e : entries_) e->isNew = false;
  return read;
}

namespace {

std::string NameOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// "NAME" in FOLDER: the name stays whole where a message box breaks its lines.
std::string Named(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return "\"" + path + "\"";
  return "\"" + path.substr(slash + 1) + "\" in " + path.substr(0, slash + 1);
}

void Tell(const std::string& text) {
  std::fprintf(stderr, "corvent: %s\n", text.c_str());
  LogF("*** %s", text.c_str());
}

}  // namespace

void ZGHighScoreTable::KeepDamagedFileAside(const std::string& path,
                                            const std::vector<uint8_t>& bytes) {
  std::string copy;
  if (!KeepDamagedCopy(path, std::string(bytes.begin(), bytes.end()), copy)) {
    const std::string why = std::strerror(errno);
    Clear();
    damageReport_ = "The high-score table " + Named(path) +
                    " is damaged and could not be kept aside (" + why +
                    "). The table is shown empty.";
    Tell(damageReport_);
    return;
  }
  // The entries that could be read are the table from now on, on disk too, so that the
  // next result is entered among them.
  const bool saved = Save(path);
  damageReport_ = "The high-score table " + Named(path) +
                  " was damaged. It is kept beside it as \"" + NameOf(copy) + "\"; " +
                  std::to_string(entries_.size()) + (entries_.size() == 1 ? " entry" : " entries") +
                  " could still be read" +
                  (saved ? " and start the new table." : ", but the new table cannot be written.");
  Tell(damageReport_);
}

void ZGHighScoreTable::MoveOversizedFileAside(const std::string& path, const std::string& problem) {
  std::string aside;
  if (MoveDamagedAside(path, aside)) {
    damageReport_ = "The high-score table " + Named(path) + " was not read: " + problem +
                    ". It is moved aside as \"" + NameOf(aside) + "\" and a new table starts.";
  } else {
    damageReport_ = "The high-score table " + Named(path) + " was not read: " + problem +
                    ". The table is shown empty.";
  }
  Tell(damageReport_);
}

void ZGHighScoreTable::Load(const std::string& path, ZGHighScore& prototype) {
  Clear();
  unreadablePath_.clear();
  std::vector<uint8_t> bytes;
  std::string problem;
  switch (ReadRegularFile(path, bytes, kMaxFileBytes, &problem)) {
    case ZGReadStatus::kRead:
      break;
    case ZGReadStatus::kMissing:
      return;
    case ZGReadStatus::kTooLarge:
      MoveOversizedFileAside(path, problem);
      return;
    case ZGReadStatus::kSharedLink:
      // Perhaps planted by another user: it holds no table of ours, and a save replaces the
      // link itself, never the file it names.
      damageReport_ = "The high-score table " + Named(path) + " was not read (" + problem +
                      "). A new table starts in its place.";
      Tell(damageReport_);
      return;
    case ZGReadStatus::kNotRegular:
    case ZGReadStatus::kFailed:
      // Its entries may still be there: a save must not replace what could not be read.
      unreadablePath_ = path;
      damageReport_ = "The high-score table " + Named(path) + " cannot be read (" + problem +
                      "). It is shown empty and kept as it is.";
      Tell(damageReport_);
      return;
  }
  if (LoadBytes(bytes, prototype)) return;
  SalvageBytes(bytes, prototype);
  KeepDamagedFileAside(path, bytes);
}

std::vector<uint8_t> ZGHighScoreTable::SaveBytes() const {
  CVByteWriter out;
  uint32_t sum = 0;
  for (const auto& e : entries_) e->Write(out, sum);
  out.U32(sum);
  return out.Data();
}

bool ZGHighScoreTable::Save(const std::string& path) const {
  if (!unreadablePath_.empty() && path == unreadablePath_) {
    errno = EACCES;
    return false;
  }
  return WriteFileAtomically(path, SaveBytes(), 0600);
}
