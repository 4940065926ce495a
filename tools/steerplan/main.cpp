// corvent-steerplan: writes a script that steers a standard game with the keys or a
// simulated gamepad until its first board is cleared, then continues to the next board and
// quits with a saved game; or plays a script back with a seed to check it.
//
//   corvent-steerplan --data DIR --seed N --controls keys|pad --prefix MENU.txt --out OUT.txt
//                     [--name NAME] [--scene TYPE]
//   corvent-steerplan --data DIR --seed N --play SCRIPT [--scene TYPE]
//   (both also take [--shots FOLDER])
// The run starts in the scene of type TYPE (default "stdgamemenu"), as "corvent --scene".
// The script's screenshots go into FOLDER, by default a new temporary folder, never into the
// working folder.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SteeringPlanner.h"
#include "engine/HeadlessScript.h"
#include "game/DataFolder.h"
#include "game/Entry.h"

namespace {

int Usage() {
  std::fputs(
      "usage: corvent-steerplan --data DIR --seed N --controls keys|pad --prefix MENU.txt "
      "--out OUT.txt [--name NAME] [--scene TYPE]\n"
      "       corvent-steerplan --data DIR --seed N --play SCRIPT [--scene TYPE]\n"
      "       (both also take --shots FOLDER; default: a new temporary folder)\n",
      stderr);
  return 2;
}

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A new folder of our own under the system's temporary folder; empty on failure.
std::string MakeShotsFolder() {
  std::string pattern =
      (std::filesystem::temp_directory_path() / "corvent-steerplan-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) return {};
  return pattern;
}

}  // namespace

int main(int argc, char** argv) {
  std::string prefixPath, outPath, playPath, controls = "keys", name = "steer";
  std::string scene = "stdgamemenu", shotsPath;
  uint32_t seed = 1;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto next = [&]() -> std::string { return i + 1 < argc ? argv[++i] : std::string(); };
    if (arg == "--data") {
      next();  // read by the data-folder search
    } else if (arg == "--seed") {
      seed = static_cast<uint32_t>(std::strtoul(next().c_str(), nullptr, 10));
    } else if (arg == "--controls") {
      controls = next();
    } else if (arg == "--prefix") {
      prefixPath = next();
    } else if (arg == "--out") {
      outPath = next();
    } else if (arg == "--play") {
      playPath = next();
    } else if (arg == "--name") {
      name = next();
    } else if (arg == "--scene") {
      scene = next();
    } else if (arg == "--shots") {
      shotsPath = next();
    } else {
      return Usage();
    }
  }
  if (!outPath.empty()) outPath = std::filesystem::absolute(outPath).string();
  const bool play = !playPath.empty();
  if (!play && (prefixPath.empty() || outPath.empty())) return Usage();
  if (controls != "keys" && controls != "pad") return Usage();

  ZGHeadlessScript script;
  std::string error;
  const std::string scriptPath = play ? playPath : prefixPath;
  const std::string prefixText = play ? std::string() : ReadText(prefixPath);
  if (!LoadHeadlessScript(scriptPath, script, error)) {
    std::fprintf(stderr, "corvent-steerplan: %s\n", error.c_str());
    return 2;
  }
  if (shotsPath.empty()) shotsPath = MakeShotsFolder();
  if (shotsPath.empty()) {
    std::fprintf(stderr, "corvent-steerplan: cannot make a folder for the screenshots\n");
    return 2;
  }
  shotsPath = std::filesystem::absolute(shotsPath).string();
  // Screenshots named without a folder land in the shots folder.
  for (ZGScriptCommand& command : script.commands)
    if (command.kind == ZGScriptCommand::Kind::kScreenshot &&
        std::filesystem::path(command.text).is_relative())
      command.text = (std::filesystem::path(shotsPath) / command.text).string();
  std::printf("screenshots go to %s\n", shotsPath.c_str());
  std::unique_ptr<SteeringPlanner> planner;
  if (!play) {
    // The menu part must not end the run: the planner plays on after it.
    ZGScriptCommand end;
    end.timeMs = kScriptMaxTimeMs;
    end.kind = ZGScriptCommand::Kind::kEnd;
    script.commands.push_back(end);
    planner = std::make_unique<SteeringPlanner>(controls == "keys" ? PlanControls::kKeys
                                                                   : PlanControls::kPad);
  }

  int dataExit = 0;
  const ZGDataFolderCheck data = EnterAndCheckDataFolder(argc, argv, dataExit);
  if (dataExit != 0 || !data.playable) {
    std::fprintf(stderr, "corvent-steerplan: no playable data folder\n");
    return 2;
  }
  PlanPlatform platform(std::move(script), seed, std::move(planner));
  // The planner quits the run once the board is cleared.
  const int code = RunGame(platform, "", &data, scene);
  if (play) return code != 0 || platform.Failures() ? 1 : 0;
  if (!platform.BoardCleared()) {
    std::fprintf(stderr, "corvent-steerplan: the board was not cleared\n");
    return 1;
  }

  std::ofstream out(outPath, std::ios::binary);
  out << prefixText;
  if (!prefixText.empty() && prefixText.back() != '\n') out << "\n";
  out << "# From here on written by corvent-steerplan (--seed " << seed << " --controls "
      << controls
      << "): the paddle is steered\n# under the ball until the first board is "
         "cleared.\n";
  for (const std::string& line : platform.Planner()->Lines()) out << line << "\n";
  const char* continueLine = controls == "keys" ? "key space" : "pad button a press";
  // The quit box's Yes is clicked where the box shows it.
  out << "# The bonus screen; continue to the next board, then quit with a saved game (Escape, "
         "then\n# the quit box's Yes).\n"
      << "+600   screenshot " << name << "-cleared.png\n"
      << "+100   " << continueLine << "\n"
      << "+2500  screenshot " << name << "-next-board.png\n"
      << "+100   key escape\n"
      << "+400   click 262 296\n"
      << "+1500  end\n";
  std::printf("%s: %zu lines\n", outPath.c_str(), platform.Planner()->Lines().size());
  return 0;
}
