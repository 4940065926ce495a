/*
 * Appends text to a log file whose path is shared state behind a mutex, opening and closing the
 * file for each write. With no path set, or when the file cannot be opened, the text is dropped.
 * Trace output takes a separate way, through a hook, and never reaches the file.
 */
#include "base/Log.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>

namespace {

std::mutex g_logMutex;
std::string g_logFile;  // guarded by g_logMutex
ZGTraceHook g_traceHook = nullptr;

void AppendToLog(const char* data, size_t size) {
  std::lock_guard<std::mutex> lock(g_logMutex);
  if (g_logFile.empty()) return;
  if (FILE* file = std::fopen(g_logFile.c_str(), "ab")) {
    std::fwrite(data, 1, size, file);
    std::fclose(file);
  }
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
