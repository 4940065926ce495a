/*
 * Supplies the stock log sinks and turns printf-style arguments into one bounded line for
 * whichever sink the caller holds.
 */
#include "net/ZGNetLog.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

ZGNetLogSink StandardOutputNetLog() {
  return [](const std::string& line) {
    // The ping worker logs from its own thread; keep lines whole.
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  };
}

ZGNetLogSink SilentNetLog() {
  return [](const std::string&) {};
}

void NetLogF(const ZGNetLogSink& sink, const char* format, ...) {
  if (!sink) return;
  char buffer[512];
  va_list args;
  va_start(args, format);
  const int written = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  // Text beyond 511 bytes has been cut by now; a negative result means formatting failed, and the
  // line is dropped.
  if (written < 0) return;
  sink(std::string(buffer));
}
