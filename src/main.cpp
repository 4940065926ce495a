#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/Version.h"
#include "engine/HeadlessPlatform.h"
#include "frontend/sdl/SDLVersion.h"
#include "frontend/sdl/ZGSDLPlatform.h"
#include "game/CommandLine.h"
#include "game/DataFolder.h"
#include "game/Entry.h"
#include "util/ReadFile.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const ZGCommandLine options = ParseCommandLine(args);
  if (!options.error.empty()) {
    std::fprintf(stderr, "corvent: %s\n\n%s", options.error.c_str(), UsageText().c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(UsageText().c_str(), stdout);
    return 0;
  }
  if (options.version) {
    std::printf("corvent %s (SDL %s)\n", ProjectVersion(), SDLVersionText().c_str());
    return 0;
  }

  ZGRunScript run;
  run.quitAfterMs = options.quitAfterMs;
  run.realTime = options.realTime;
  if (!options.scriptPath.empty()) {
    std::string error;
    if (!LoadHeadlessScript(options.scriptPath, run.script, error)) {
      std::fprintf(stderr, "corvent: %s\n", error.c_str());
      return 2;
    }
    run.hasScript = true;
    // Screenshots go where the script's user is, not into the data folder entered below.
    for (ZGScriptCommand& command : run.script.commands) {
      if (command.kind != ZGScriptCommand::Kind::kScreenshot) continue;
      std::error_code failed;
      const std::filesystem::path path = std::filesystem::absolute(command.text, failed);
      if (!failed) command.text = path.string();
    }
  }

  // The replay is named from where the user is, not from the data folder entered below.
  std::string replayPath = options.replayPath;
  if (!replayPath.empty()) {
    std::error_code failed;
    const std::filesystem::path path = std::filesystem::absolute(replayPath, failed);
    if (!failed) replayPath = path.string();
    // A replay that cannot even be read is a run that cannot do what it was asked (one that
    // reads but is damaged is refused on the screen, which says why).
    std::string bytes;
    if (!std::filesystem::is_regular_file(replayPath, failed) ||
        !ReadWholeFile(replayPath, bytes)) {
      std::fprintf(
          stderr, "corvent: the replay %s cannot be read (%s)\n", replayPath.c_str(),
          std::filesystem::exists(replayPath, failed) ? "not a readable file" : "no such file");
      return kExitBadCommandLine;
    }
  }

  int dataExitCode = 0;
  const ZGDataFolderCheck data = EnterAndCheckDataFolder(argc, argv, dataExitCode);
  for (const std::string& problem : data.problems)
    std::fprintf(stderr, "corvent: %s\n", problem.c_str());
  if (dataExitCode != 0) return dataExitCode;
  if (!data.playable) std::fprintf(stderr, "corvent: nothing playable is left; the game stops\n");

  if (options.headless) {
    if (!run.hasScript && run.quitAfterMs < 0) {
      std::fprintf(stderr, "corvent: --headless needs --script or --quit-after to end\n");
      return 2;
    }
    ZGHeadlessPlatform platform(std::move(run));
    const int code = RunGame(platform, options.gameCommandLine, &data, options.sceneType,
                             options.seed, replayPath);
    return platform.Failures() ? 1 : code;
  }
  ZGSDLPlatform platform(std::move(run));
  const int code = RunGame(platform, options.gameCommandLine, &data, options.sceneType,
                           options.seed, replayPath);
  return platform.Failures() ? 1 : code;
}
