/*
 * Keeps the parsed contents of one settings file in step with the disk. Refresh compares a fresh
 * stamp of the path with the last one and calls Read only for a regular file that looks different;
 * Wrote takes over a tree just saved, so it is not read back. Each outcome is left in the state,
 * with the reason in the problem text.
 */
#include "settings/SettingsFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "util/ReadFile.h"

namespace {

// Far more than the game's settings ever take; a bigger file is not a settings file and is
// never read whole.
constexpr off_t kMaxSettingsBytes = 4 << 20;

bool SameTime(const timespec& a, const timespec& b) {
  // The nanoseconds count too, so two writes within one second can be told apart.
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

bool ZGSettingsFile::Stamp::operator==(const Stamp& other) const {
  if (exists != other.exists) return false;
  // Two missing files are equal; the other members mean nothing then.
  if (!exists) return true;
  return device == other.device && inode == other.inode && mode == other.mode &&
         size == other.size && SameTime(modified, other.modified) &&
         SameTime(changed, other.changed);
}

// `exists` stays false for any failure of stat, so `error` is what tells a missing file from one
// that cannot be seen.
ZGSettingsFile::Stamp ZGSettingsFile::StampOf(const std::string& path, int* error) {
  Stamp stamp;
  struct stat info;
  *error = 0;
  if (stat(path.c_str(), &info) != 0) {
    *error = errno;
    return stamp;
  }
  stamp.exists = true;
  stamp.device = info.st_dev;
  stamp.inode = info.st_ino;
  stamp.mode = info.st_mode;
  stamp.size = info.st_size;
  stamp.modified = info.st_mtim;
  stamp.changed = info.st_ctim;
  return stamp;
}

bool ZGSettingsFile::Refresh() {
  int error = 0;
  const Stamp stamp = StampOf(path_, &error);
  // An unreadable file is tried again even with an equal stamp, because the cause, such as a
  // passing I/O error, may end without a trace in it.
  if (looked_ && stamp == stamp_ && state_ != State::kUnreadable) return false;
  looked_ = true;
  // Taken before the reading, so a change made meanwhile differs from it at the next Refresh and
  // brings another read.
  stamp_ = stamp;
  problem_.clear();
  // The old contents go first; a read that fails then leaves an empty tree, not outdated values.
  tree_ = {};
  damaged_ = false;
  bytes_.clear();
  if (!stamp.exists) {
    // A path below something that is not a folder, or one we may not look into, is a
    // file we cannot see, not a missing one.
    state_ = error == ENOENT ? State::kMissing : State::kUnreadable;
    if (state_ == State::kUnreadable) problem_ = std::strerror(error);
  } else if (!S_ISREG(stamp.mode)) {
    state_ = State::kNotRegular;
    problem_ = NotAFileProblem(stamp.mode);
  } else {
    Read(stamp);
  }
  return true;
}

void ZGSettingsFile::Read(const Stamp& stamp) {
  // O_NONBLOCK lets the open of a FIFO return at once, and O_NOCTTY keeps a terminal from becoming
  // the controlling one.
  const int fd = open(path_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    state_ = State::kUnreadable;
    problem_ = std::strerror(errno);
    return;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    // Replaced by something else between the look and the open.
    state_ = State::kNotRegular;
    problem_ = NotAFileProblem(info.st_mode);
    close(fd);
    return;
  }
  if (info.st_size > kMaxSettingsBytes) {
    state_ = State::kUnreadable;
    problem_ = "it is larger than 4 MB, far more than settings take";
    close(fd);
    return;
  }
  std::string text;
  text.reserve(static_cast<size_t>(stamp.size > 0 ? stamp.size : 0));
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    // The size was checked above, but the file may grow while it is read, so the limit is tested
    // again before each append.
    if (n > 0 && text.size() + static_cast<size_t>(n) > static_cast<size_t>(kMaxSettingsBytes)) {
      state_ = State::kUnreadable;
      problem_ = "it is larger than 4 MB, far more than settings take";
      close(fd);
      return;
    }
    if (n < 0) {
      // A signal interrupted the read before any data came; that is no error, so it is repeated.
      if (errno == EINTR) continue;
      state_ = State::kUnreadable;
      problem_ = std::strerror(errno);
      close(fd);
      return;
    }
    text.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  tree_ = ZGRegistryTree::Parse(text, &damaged_);
  // Moved only after Parse has used the text; an undamaged file does not keep its raw bytes.
  if (damaged_) bytes_ = std::move(text);
  state_ = State::kRead;
}

void ZGSettingsFile::Wrote(const ZGRegistryTree& tree) {
  int error = 0;
  // The stamp of the file as written makes the next Refresh find nothing new.
  stamp_ = StampOf(path_, &error);
  looked_ = true;
  problem_.clear();
  damaged_ = false;
  bytes_.clear();
  tree_ = tree;
  state_ = stamp_.exists ? State::kRead : State::kMissing;
}
