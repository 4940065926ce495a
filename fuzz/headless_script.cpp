// Headless scripts are files a user hands to the program.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/HeadlessScript.h"
#include "engine/ZGGameEvent.h"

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
    // Pad commands name an axis or button the engine has, and fit the event's fields.
    if (command.kind == ZGScriptCommand::Kind::kPadAxis &&
        (command.x < 0 || command.x >= kPadAxisCount || command.value < -32768 ||
         command.value > 32767))
      __builtin_trap();
    if (command.kind == ZGScriptCommand::Kind::kPadButton &&
        (command.x < 0 || command.x >= kPadButtonCount || command.value < 0 || command.value > 2))
      __builtin_trap();
  }
  return 0;
}
