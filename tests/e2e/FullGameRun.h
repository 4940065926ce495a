#pragma once
// A whole standard game played by the real program from the main menu: the script is
// written by corvent-autoplay-script (the mouse follows the ball, with a fixed seed) from
// the menu and closing lines beside this file, then played by `corvent --headless --seed`.
#include <sys/wait.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "util/ReadFile.h"

struct FullGameRun {
  static constexpr uint32_t kSeed = 5;

  // Boards the mouse clears by following the ball before it lets the balls go.
  int boardsToClear = 1;
  // The menu lines before the game and the lines after it (beside this file).
  std::string menuScript = "standard_game_full_menu.txt";
  std::string endScript = "standard_game_full_end.txt";
  // Values (settings-file lines) the writer's and the player's settings start with.
  std::string writerSettings;
  std::string playSettings;

  // What the writer saw of the game it played.
  int64_t gameStartMs = -1;
  int64_t gameOverMs = -1;
  int boardsCleared = -1;
  uint32_t score = 0;
  std::string output;  // of the last program run

  // Writes `dir`/full.txt; false (with `output` saying why) when that failed.
  bool Write(const std::filesystem::path& dir) {
    // The writer plays the game in-process: it gets its own empty settings and data folders, so
    // it neither reads the user's settings nor leaves replays, scores or saved games behind.
    const std::filesystem::path home = dir / "writer-home";
    std::filesystem::create_directories(home);
    WriteSettings(home, writerSettings);
    const std::string command =
        "XDG_CONFIG_HOME='" + home.string() + "' XDG_DATA_HOME='" + home.string() +
        "' CORVENT_COMMON_DATA_HOME= '" CORVENT_BINARY_DIR
        "/tools/autoplay/corvent-autoplay-script' --data '" CORVENT_BINARY_DIR "/data' --seed " +
        std::to_string(kSeed) + " --menu '" CORVENT_SOURCE_DIR "/tests/e2e/" + menuScript +
        "' --after '" CORVENT_SOURCE_DIR "/tests/e2e/" + endScript + "' --max-minutes 4 --boards " +
        std::to_string(boardsToClear) + " --out '" + (dir / "full.txt").string() + "' > '" +
        (dir / "writer.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    output.clear();
    ReadWholeFile(dir / "writer.txt", output);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    unsigned seed = 0;
    long long start = 0, over = 0, lines = 0;
    int boards = 0;
    unsigned points = 0;
    if (std::sscanf(output.c_str(),
                    "seed %u: game from %lld ms to %lld ms, %d board(s) cleared, score %u, "
                    "%lld lines",
                    &seed, &start, &over, &boards, &points, &lines) != 6)
      return false;
    gameStartMs = start;
    gameOverMs = over;
    boardsCleared = boards;
    score = points;
    return true;
  }

  // Plays `dir`/`script` (the written whole game by default) in `dir`, its settings starting
  // with `playSettings`; the exit code.
  int Play(const std::filesystem::path& dir, const std::string& script = "full.txt") {
    WriteSettings(dir, playSettings);
    const std::string command =
        "cd '" + dir.string() + "' && XDG_CONFIG_HOME='" + dir.string() + "' XDG_DATA_HOME='" +
        dir.string() +
        "' CORVENT_COMMON_DATA_HOME= CORVENT_REPAINT_CHECK=1 '" CORVENT_BINARY_DIR
        "/corvent' --headless --seed " +
        std::to_string(kSeed) + " --script '" + script + "' > play.txt 2>&1";
    const int status = std::system(command.c_str());
    output.clear();
    ReadWholeFile(dir / "play.txt", output);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // A settings file in the home `dir` holding `lines` (nothing when there are none).
  static void WriteSettings(const std::filesystem::path& dir, const std::string& lines) {
    if (lines.empty()) return;
    std::filesystem::create_directories(dir / "Orvane" / "Corvent");
    std::ofstream(dir / "Orvane" / "Corvent" / "settings.reg")
        << "CORVENT SETTINGS STORE 1\n\n[Software]\n\n[Software\\Orvane]\n\n"
           "[Software\\Orvane\\Corvent]\n"
        << lines;
  }
};
