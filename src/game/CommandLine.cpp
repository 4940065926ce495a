/*
 * Turns the program's arguments into one ZGCommandLine record in a single pass from left to right.
 * Arguments that set options fill their own fields, while the rest are collected and joined at the
 * end into the text that IsNetLobbyCommandLine later compares. The first bad argument ends the
 * pass with `error` set, so the game's command line is still empty then.
 */
#include "game/CommandLine.h"

#include <charconv>

namespace {

// Decimal digits only (no sign, blank or base prefix), within 32 bits.
bool ParseSeed(const std::string& text, std::optional<uint32_t>& seed) {
  // Ten digits are at most 9999999999, so the sum below cannot overflow 64 bits. Leading zeros
  // count towards the ten.
  if (text.empty() || text.size() > 10) return false;
  uint64_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  // Catches ten-digit numbers that are too large: 4294967295 passes, 4294967296 does not. `seed`
  // is left untouched on failure.
  if (value > UINT32_MAX) return false;
  seed = static_cast<uint32_t>(value);
  return true;
}

}  // namespace

ZGCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  ZGCommandLine result;
  std::vector<std::string> gameArgs;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      result.help = true;
    } else if (arg == "--version") {
      result.version = true;
    } else if (arg == "--headless") {
      result.headless = true;
    } else if (arg == "--real-time") {
      result.realTime = true;
    } else if (arg == "--script" || arg == "--quit-after" || arg == "--data" || arg == "--scene" ||
               arg == "--replay") {
      // An empty value counts as a missing one. Whatever follows is taken as the value, even if it
      // starts with "--".
      if (i + 1 >= args.size() || args[i + 1].empty()) {
        result.error = arg + " needs a value";
        return result;
      }
      // `arg` is a reference bound before the increment, so it still names the option in the tests
      // below.
      const std::string& value = args[++i];
      if (arg == "--script") {
        result.scriptPath = value;
      } else if (arg == "--scene") {
        result.sceneType = value;
      } else if (arg == "--data") {
        result.dataFolder = value;
      } else if (arg == "--replay") {
        result.replayPath = value;
      } else {
        long ms = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), ms);
        // from_chars stops at the first character that is no digit, so "1500ms" is refused because
        // `end` falls short of the end of the text. It does accept a minus sign, hence the test
        // for negative numbers.
        if (ec != std::errc() || end != value.data() + value.size() || ms < 0 ||
            ms > 24L * 60 * 60 * 1000) {
          result.error = "--quit-after needs milliseconds from 0 to 86400000";
          return result;
        }
        result.quitAfterMs = ms;
      }
    } else if (arg == "--seed") {
      // A missing value becomes an empty text, which ParseSeed refuses.
      if (!ParseSeed(i + 1 < args.size() ? args[++i] : std::string(), result.seed)) {
        result.error = "--seed needs a whole number from 0 to 4294967295";
        return result;
      }
    } else if (arg.rfind("--", 0) == 0) {
      result.error = "unknown option " + arg;
      return result;
    } else {
      // "/net" ends up here, and so does an unknown argument with a single dash.
      gameArgs.push_back(arg);
    }
  }
  for (size_t i = 0; i < gameArgs.size(); ++i) {
    if (i) result.gameCommandLine += ' ';
    result.gameCommandLine += gameArgs[i];
  }
  return result;
}

bool IsNetLobbyCommandLine(const std::string& commandLine) {
  return commandLine == "/net";
}

std::string UsageText() {
  return "Usage: corvent [options] [/net]\n"
         "\n"
         "  /net               open the network lobby after start-up\n"
         "  --headless         run without a window, on a memory screen and a virtual clock\n"
         "  --real-time        with --headless: the virtual clock keeps pace with the real one\n"
         "  --script FILE      play the timed input and screenshots of FILE, then end\n"
         "                     (see \"Headless scripts\" in README.md)\n"
         "  --quit-after MS    end the run after MS milliseconds\n"
         "  --scene NAME       start in the scene of type NAME (\"gallery\": the GUI gallery)\n"
         "  --data DIR         the folder of the game's data (default: beside the program)\n"
         "  --seed N           start the game's random generator from N (0 to 4294967295),\n"
         "                     so a script plays the same game every time\n"
         "  --replay FILE      play the replay FILE (P pause, 2/4 faster, 1 normal, Esc quit)\n"
         "  --version          print the version and end\n"
         "  --help             print this text and end\n";
}
