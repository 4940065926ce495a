// Headless scripts are files a user hands to the program.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/HeadlessScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZGHeadlessScript script;
  std::string error;
  const bool ok =
      ParseHeadlessScript(std::string(reinterpret_cast<const char*>(data), size), script, error);
  if (ok == !error.empty() && !ok) __builtin_trap();  // a refusal always says why
  int64_t last = 0;
  for (const ZGScriptCommand& command : script.commands) {
    if (command.timeMs < last || command.timeMs > kScriptMaxTimeMs) __builtin_trap();
    last = command.timeMs;
  }
  return 0;
}
