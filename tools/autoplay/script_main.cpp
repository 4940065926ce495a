// corvent-autoplay-script: writes a headless script that plays a whole standard game from
// the main menu (see CVScriptWriter.h). Usage:
//   corvent-autoplay-script --data DIR --seed N --menu FILE [--after FILE] [--boards K]
//                           [--max-minutes M] [--out FILE]
// The game runs with empty settings in a temporary folder, as a first start would; play
// the written script the same way (empty XDG_CONFIG_HOME and XDG_DATA_HOME) with
//   corvent --headless --seed N --script FILE
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "CVScriptWriter.h"
#include "files/AtomicFile.h"
#include "game/DataFolder.h"
#include "util/ReadFile.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: corvent-autoplay-script --data DIR --seed N --menu FILE [--after FILE]\n"
               "                               [--boards K] [--max-minutes M] [--out FILE]\n");
  return 2;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "corvent-autoplay-script: %s\n", message.c_str());
  return 1;
}

bool ParseNumber(const std::string& text, long long low, long long high, long long& out) {
  if (text.empty() || text.size() > 10) return false;
  long long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return false;
  out = value;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  CVScriptWriterOptions options;
  std::string data, menu, after, out;
  bool haveSeed = false;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    long long number = 0;
    if (arg == "--data") {
      data = value;
    } else if (arg == "--menu") {
      menu = value;
    } else if (arg == "--after") {
      after = value;
    } else if (arg == "--out") {
      out = value;
    } else if (arg == "--seed" && ParseNumber(value, 0, 4294967295LL, number)) {
      options.seed = static_cast<uint32_t>(number);
      haveSeed = true;
    } else if (arg == "--boards" && ParseNumber(value, 0, 1000, number)) {
      options.boardsToClear = static_cast<int32_t>(number);
    } else if (arg == "--max-minutes" && ParseNumber(value, 1, 1440, number)) {
      options.maxGameMs = number * 60 * 1000;
    } else {
      return Usage();
    }
  }
  if (data.empty() || menu.empty() || !haveSeed) return Usage();
  if (!ReadWholeFile(menu, options.menuScript)) return Fail("cannot read " + menu);
  if (!after.empty() && !ReadWholeFile(after, options.afterScript))
    return Fail("cannot read " + after);
  std::error_code failed;
  if (!out.empty()) out = fs::absolute(out, failed).string();

  // A first start: empty settings and no saved game or score tables, in a folder of its own.
  std::string home = (fs::temp_directory_path() / "corvent-script-XXXXXX").string();
  if (!mkdtemp(home.data())) return Fail("cannot make a temporary folder");
  setenv("XDG_CONFIG_HOME", home.c_str(), 1);
  setenv("XDG_DATA_HOME", home.c_str(), 1);
  unsetenv("CORVENT_COMMON_DATA_HOME");
  const std::string folder = FindDataFolder(data, argv[0]);
  if (folder.empty() || chdir(folder.c_str()) != 0) {
    fs::remove_all(home, failed);
    return Fail("no data folder at " + data);
  }

  const CVScriptWriterResult result = WriteGameScript(options);
  fs::remove_all(home, failed);
  if (!result.ok) return Fail(result.error);
  std::printf("seed %u: game from %lld ms to %lld ms, %d board(s) cleared, score %u, %lld lines\n",
              options.seed, static_cast<long long>(result.gameStartMs),
              static_cast<long long>(result.gameOverMs), result.boardsCleared, result.score,
              static_cast<long long>(result.lines));
  if (out.empty()) {
    std::fputs(result.script.c_str(), stdout);
  } else if (!WriteFileAtomically(out, result.script, 0644)) {
    return Fail("cannot write " + out);
  }
  return 0;
}
