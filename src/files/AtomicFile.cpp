/*
 * Replaces a file by filling a temporary one beside it and renaming that over the target. The path
 * is first resolved through its symbolic links, and the temporary name, the rename and the folder
 * flush all work from the resolved path, not the caller's. The process id in the temporary name is
 * read back by the stale-file sweep to tell whether its writer still runs. Failures are told
 * through errno, so it is saved before clean-up calls can change it.
 */
#include "files/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "base/Log.h"
#include "os/Folders.h"

namespace {

constexpr int kMaxLinkHops = 40;
// Five characters long; the code that parses temporary names skips it with a literal 5, so both
// change together.
constexpr const char* kTemporaryMark = ".tmp-";
constexpr size_t kRandomPartLength = 6;

bool WriteAll(int fd, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A zero return sets no errno and could repeat without end, so it becomes a failure with a
    // reason.
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

void SyncFolder(const std::string& folder) {
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

bool IsRandomPart(const std::string& text) {
  if (text.size() != kRandomPartLength) return false;
  for (const char c : text) {
    const bool alnum = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!alnum) return false;
  }
  return true;
}

bool AllDigits(const std::string& text) {
  if (text.empty() || text.size() > 10) return false;
  for (const char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// The writer's process id in a temporary name of ours, or 0 for the older form without one.
long WriterOf(const std::string& name) {
  // Needs a name that IsAtomicTemporaryName accepted, so the mark is there: "a.cfg.tmp-412-Ab3dE9"
  // leaves "412-Ab3dE9" and gives 412.
  const size_t mark = name.rfind(kTemporaryMark);
  const std::string rest = name.substr(mark + 5);
  const size_t dash = rest.find('-');
  if (dash == std::string::npos) return 0;
  return std::strtol(rest.substr(0, dash).c_str(), nullptr, 10);
}

// Signal 0 delivers nothing and only tests the process. EPERM means it exists under another user,
// so ESRCH alone counts as gone; zero and negative ids would address process groups and are turned
// away first.
bool WriterIsGone(long pid) {
  if (pid <= 0 || pid > INT_MAX) return false;
  if (pid == static_cast<long>(getpid())) return false;
  return kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

}  // namespace

std::string AtomicWriteTarget(const std::string& path, ZGLinkPolicy policy) {
  std::string target = path;
  for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
    struct stat info;
    if (lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      // The owner is checked only after a link was followed; a file that does not exist yet
      // passes.
      if (target == path || lstat(target.c_str(), &info) != 0 || info.st_uid == geteuid())
        return target;
      LogF("*** %s is a symbolic link to %s, a file of another user; it is not written.",
           path.c_str(), target.c_str());
      errno = EPERM;
      return "";
    }
    // Asked again at each hop, since a later link may lie in a shared folder though the first did
    // not.
    if (policy == ZGLinkPolicy::kNeverFollow || IsSharedFolder(FolderOf(target))) {
      if (policy == ZGLinkPolicy::kFollowOwnLinks)
        LogF(
            "*** %s is a symbolic link in a folder other users can write; it is replaced by "
            "the file itself, not followed.",
            target.c_str());
      return target;
    }
    // The spare byte tells a whole link from a cut one: a result that fills the buffer is refused.
    // A reported size of 0 falls back to PATH_MAX.
    std::string link(static_cast<size_t>(info.st_size > 0 ? info.st_size : PATH_MAX) + 1, '\0');
    const ssize_t n = readlink(target.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<size_t>(n) >= link.size()) {
      errno = ELOOP;
      return "";
    }
    link.resize(static_cast<size_t>(n));
    // "/home/a/x" linking to "../y" gives "/home/a/../y".
    target = link.front() == '/' ? link : FolderOf(target) + "/" + link;
  }
  errno = ELOOP;
  return "";
}

bool WriteFileAtomically(const std::string& path, const void* data, size_t size, mode_t mode,
                         ZGLinkPolicy policy) {
  const std::string target = AtomicWriteTarget(path, policy);
  if (target.empty()) return false;
  struct stat existing;
  // A link passes here because rename replaces the link itself, not what it points to.
  if (lstat(target.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) &&
      !S_ISLNK(existing.st_mode)) {
    errno = S_ISDIR(existing.st_mode) ? EISDIR : EINVAL;
    return false;
  }

  std::string temporary =
      target + kTemporaryMark + std::to_string(static_cast<long>(getpid())) + "-XXXXXX";
  const int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  // mkostemp creates the file with mode 0600, hence the fchmod. The fsync must come before the
  // rename, or a power cut could leave the new name on unwritten contents.
  const bool written =
      WriteAll(fd, static_cast<const char*>(data), size) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  int error = errno;
  const bool closed = close(fd) == 0;
  if (written && !closed) error = errno;
  if (!written || !closed || rename(temporary.c_str(), target.c_str()) != 0) {
    if (written && closed) error = errno;
    unlink(temporary.c_str());
    errno = error;
    return false;
  }
  SyncFolder(FolderOf(target));
  return true;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, mode_t mode) {
  return WriteFileAtomically(path, bytes.data(), bytes.size(), mode);
}

bool WriteFileAtomically(const std::string& path, const std::vector<uint8_t>& bytes, mode_t mode) {
  return WriteFileAtomically(path, bytes.data(), bytes.size(), mode);
}

bool IsAtomicTemporaryName(const std::string& name) {
  const size_t mark = name.rfind(kTemporaryMark);
  if (mark == std::string::npos || mark == 0) return false;
  const std::string rest = name.substr(mark + 5);
  if (IsRandomPart(rest)) return true;
  const size_t dash = rest.find('-');
  return dash != std::string::npos && AllDigits(rest.substr(0, dash)) &&
         IsRandomPart(rest.substr(dash + 1));
}

int RemoveStaleTemporaryFiles(const std::string& folder, std::time_t now, int maxAgeSeconds) {
  DIR* dir = opendir(folder.c_str());
  if (!dir) return 0;
  int removed = 0;
  while (const dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (!IsAtomicTemporaryName(name)) continue;
    const std::string path = folder + "/" + name;
    struct stat info;
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    // Age also removes files whose id now belongs to an unrelated process, and is the only test
    // for names without an id, where WriterOf gives 0.
    const bool old = now - info.st_mtime > maxAgeSeconds;
    if ((old || WriterIsGone(WriterOf(name))) && unlink(path.c_str()) == 0) ++removed;
  }
  closedir(dir);
  return removed;
}
