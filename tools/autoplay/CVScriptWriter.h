#pragma once
#include <cstdint>
#include <optional>
#include <string>

// Writes a headless script that plays a whole standard game in the real program: the
// given menu lines lead from the main menu to "Start"; then, frame by frame, the mouse
// follows the ball as autoplay's paddle would until `boardsToClear` boards are cleared,
// after which it keeps away from the ball until the game is over; the closing lines follow
// the end of the game. The game runs in this process with the fixed seed, the same frame
// loop and virtual clock as `corvent --headless --seed N --script FILE`, so that command
// plays the same game again.
struct CVScriptWriterOptions {
  std::string menuScript;   // script text played before the game (absolute times)
  std::string afterScript;  // script text after the game ends (times relative: "+N")
  uint32_t seed = 1;
  int32_t boardsToClear = 1;
  int64_t maxGameMs = 10 * 60 * 1000;  // gives up after this much script time
};

struct CVScriptWriterResult {
  bool ok = false;
  std::string error;
  std::string script;        // the whole script
  int64_t gameStartMs = -1;  // script time of the first steered frame
  int64_t gameOverMs = -1;   // script time the game scene was left
  uint32_t score = 0;        // the score at the end
  int32_t boardsCleared = 0;
  int64_t lines = 0;  // steering lines written
};

// Runs the game in the current working folder, which must be the data folder; the user's
// settings and files go where XDG_CONFIG_HOME and XDG_DATA_HOME point.
CVScriptWriterResult WriteGameScript(const CVScriptWriterOptions& options);
