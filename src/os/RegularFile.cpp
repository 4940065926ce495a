/*
 * Opens a descriptor, checks that same descriptor and only then wraps it in a stdio stream, so
 * replacing the path in between cannot swap the file that was checked. Once fdopen succeeds the
 * stream owns the descriptor, and fclose releases both.
 */
#include "os/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

std::FILE* OpenRegularFile(const std::string& path, const char* stdioMode) {
  if (!stdioMode || !*stdioMode) {
    errno = EINVAL;
    return nullptr;
  }
  const bool plus = std::strchr(stdioMode, '+') != nullptr;
  int flags = O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  bool truncate = false;
  switch (stdioMode[0]) {
    case 'r':
      flags |= plus ? O_RDWR : O_RDONLY;
      break;
    case 'w':
      flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT;
      // O_TRUNC stays out of the flags; the emptying waits until fstat has shown a regular file.
      truncate = true;
      break;
    case 'a':
      flags |= (plus ? O_RDWR : O_WRONLY) | O_CREAT | O_APPEND;
      break;
    default:
      errno = EINVAL;
      return nullptr;
  }
  const int fd = open(path.c_str(), flags, 0666);
  if (fd < 0) return nullptr;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int error = S_ISDIR(info.st_mode) ? EISDIR : EINVAL;
    close(fd);
    errno = error;
    return nullptr;
  }
  // A regular file never blocks; reads and writes go on as the standard library does them.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if (truncate && ftruncate(fd, 0) != 0) {
    // close may overwrite errno, so the cause is saved first.
    const int error = errno;
    close(fd);
    errno = error;
    return nullptr;
  }
  std::FILE* file = fdopen(fd, stdioMode);
  if (!file) {
    const int error = errno;
    close(fd);
    errno = error;
  }
  return file;
}
