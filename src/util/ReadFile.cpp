/*
 * Reads a regular file whole into a string or a byte vector; the public functions all go through
 * one template, ReadInto. It opens the path, checks type and size on the open descriptor, then
 * appends blocks until the end of the file. Each return after a successful open closes the
 * descriptor, and a failure part way empties the buffer, so the caller gets the whole file or
 * nothing.
 */
#include "util/ReadFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "os/Folders.h"

namespace {

constexpr size_t kDefaultCap = size_t{1} << 30;

std::string Bytes(size_t n) {
  // Picks the largest unit that divides n exactly, so a limit is never shown rounded: 1 << 30
  // gives "1024 MB", but 1536 gives "1536 bytes".
  if (n >= (size_t{1} << 20) && n % (size_t{1} << 20) == 0) return std::to_string(n >> 20) + " MB";
  if (n >= 1024 && n % 1024 == 0) return std::to_string(n >> 10) + " KB";
  return std::to_string(n) + " bytes";
}

template <typename Buffer>
ZGReadStatus ReadInto(const std::filesystem::path& path, Buffer& out, size_t maxBytes,
                      std::string* problem) {
  out.clear();
  std::string ignored;
  std::string& why = problem ? *problem : ignored;
  why.clear();
  const std::string name = path.string();
  int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  const size_t slash = name.find_last_of('/');
  // A bare name lies in the current folder, and a slash at position 0 means the root, where substr
  // would give an empty name.
  const std::string folder =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : name.substr(0, slash));
  // This refuses a link just in the last part of the path; links among the parent folders are
  // still followed.
  if (IsSharedFolder(folder)) flags |= O_NOFOLLOW;
  const int fd = open(name.c_str(), flags);
  if (fd < 0) {
    const int error = errno;
    if (error == ENOENT) return ZGReadStatus::kMissing;
    // Without O_NOFOLLOW, ELOOP means a chain of too many links, which is reported below as
    // kFailed.
    if (error == ELOOP && (flags & O_NOFOLLOW)) {
      why = "it is a symbolic link in a folder other users can write";
      return ZGReadStatus::kSharedLink;
    }
    // A FIFO or socket opened for reading without blocking, a device without a driver.
    if (error == ENXIO || error == ENODEV) {
      why = "it is not a regular file";
      return ZGReadStatus::kNotRegular;
    }
    why = std::strerror(error);
    return ZGReadStatus::kFailed;
  }
  struct stat info;
  // Asking the descriptor rather than the path means the answer is about the file that was opened,
  // even if the path has since been replaced.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    why = NotAFileProblem(info.st_mode);
    close(fd);
    return ZGReadStatus::kNotRegular;
  }
  if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) > maxBytes) {
    why = "it is larger than " + Bytes(maxBytes) + ", more than such a file can hold";
    close(fd);
    return ZGReadStatus::kTooLarge;
  }
  out.reserve(static_cast<size_t>(info.st_size));
  char chunk[65536];
  // st_size is just a snapshot, so the loop runs until read returns 0 instead of trusting it.
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n == 0) break;
    if (n < 0) {
      // A signal arrived before any byte was read, so trying again loses nothing.
      if (errno == EINTR) continue;
      // The text is taken before close, which may change errno.
      why = std::strerror(errno);
      out.clear();
      close(fd);
      return ZGReadStatus::kFailed;
    }
    // A file that grows while it is read stops at the cap too.
    if (out.size() + static_cast<size_t>(n) > maxBytes) {
      why = "it is larger than " + Bytes(maxBytes) + ", more than such a file can hold";
      out.clear();
      close(fd);
      return ZGReadStatus::kTooLarge;
    }
    out.insert(out.end(), chunk, chunk + n);
  }
  close(fd);
  return ZGReadStatus::kRead;
}

}  // namespace

std::string NotAFileProblem(unsigned mode) {
  if (S_ISDIR(mode)) return "it is a folder, not a file";
  if (S_ISFIFO(mode)) return "it is a FIFO, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
  if (S_ISSOCK(mode)) return "it is a socket, not a file";
  return "it is not a regular file";
}

ZGReadStatus ReadRegularFile(const std::filesystem::path& path, std::string& text, size_t maxBytes,
                             std::string* problem) {
  return ReadInto(path, text, maxBytes, problem);
}

ZGReadStatus ReadRegularFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes,
                             size_t maxBytes, std::string* problem) {
  return ReadInto(path, bytes, maxBytes, problem);
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& text) {
  return ReadInto(path, text, kDefaultCap, nullptr) == ZGReadStatus::kRead;
}

bool ReadWholeFile(const std::filesystem::path& path, std::vector<uint8_t>& bytes) {
  return ReadInto(path, bytes, kDefaultCap, nullptr) == ZGReadStatus::kRead;
}
