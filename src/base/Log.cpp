#include "base/Log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace {

std::mutex g_logMutex;
std::string g_logFile;  // guarded by g_logMutex
ZGTraceHook g_traceHook = nullptr;

std::string g_toldAbout;  // the log file last found unusable, told once; guarded too

void AppendToLog(const char* data, size_t size) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  if (g_logFile.empty()) return;
  // Opened without blocking and only as a regular file: a FIFO in its place would stop
  // the game at its first line.
  const int fd = open(g_logFile.c_str(),
                      O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
  // A symbolic link in its place is followed only to the player's own file.
  struct stat info;
  const int error = errno;
  const bool usable =
      fd >= 0 && fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == geteuid();
  if (!usable) {
    const char* why = fd < 0 && error != ENXIO           ? std::strerror(error)
                      : fd >= 0 && S_ISREG(info.st_mode) ? "it is a file of another user"
                                                         : "it is not a regular file";
    if (fd >= 0) close(fd);
    if (g_toldAbout != g_logFile) {
      g_toldAbout = g_logFile;
      std::fprintf(stderr, "corvent: the log %s cannot be written (%s); its lines are not kept\n",
                   g_logFile.c_str(), why);
    }
    return;
  }
  size_t done = 0;
  while (done < size) {
    const ssize_t n = write(fd, data + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  close(fd);
}

}  // namespace

void SetLogFile(std::string path) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  g_logFile = std::move(path);
}

std::string LogFile() {
  std::lock_guard<std::mutex> lock(g_logMutex);
  return g_logFile;
}

void LogF(const char* format, ...) {
  char buffer[2048];
  va_list args;
  va_start(args, format);
  const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (written < 0) return;
  // vsnprintf returns the length the full text would need: a 3000-character message gives 3000
  // while the buffer holds 2047 and a NUL, so the count is capped.
  std::string line(buffer, std::min<size_t>(static_cast<size_t>(written), sizeof buffer - 1));
  line += "\r\n";
  AppendToLog(line.data(), line.size());
}

void Log(const char* text) {
  if (text) AppendToLog(text, std::char_traits<char>::length(text));
}

void Trace(const char* format, ...) {
  ZGTraceHook hook = g_traceHook;
  if (!hook) return;
  char buffer[2048];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  hook(buffer);
}

void SetTraceHook(ZGTraceHook hook) {
  g_traceHook = hook;
}
