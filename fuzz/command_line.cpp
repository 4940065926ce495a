// The program's arguments (NUL-separated here) and typed text from the platform.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/CommandLine.h"
#include "os/Windows1252.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  size_t start = 0;
  // The test includes the end position, so a trailing NUL yields a last empty argument: "a" plus
  // NUL gives "a" and "", and empty input gives one empty argument.
  while (start <= input.size()) {
    size_t end = input.find('\0', start);
    if (end == std::string::npos) end = input.size();
    args.push_back(input.substr(start, end - start));
    start = end + 1;
  }
  const ZGCommandLine line = ParseCommandLine(args);
  (void)IsNetLobbyCommandLine(line.gameCommandLine);
  // Windows-1252 spends one byte per character and UTF-8 at least one.
  if (Utf8ToWindows1252(input).size() > input.size()) __builtin_trap();
  return 0;
}
