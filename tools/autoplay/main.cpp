// corvent-autoplay: plays one board set headless and prints a line per board and a final
// state hash. Usage:
//   corvent-autoplay [OPTIONS] --data DIR --set TITLE
//   corvent-autoplay [OPTIONS] [--root DIR] SETFILE
//   corvent-autoplay --write-fixtures DIR
//   corvent-autoplay --check-boards --data DIR ...  (see ClearCheck.h)
//   corvent-autoplay --replay FILE --verify [--data DIR]
// OPTIONS: --seed N --frame-ms F --difficulty D --random --max-minutes M
//          --screenshot FILE --screenshot-frame N (with --data)
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "CVAutoplay.h"
#include "CVAutoplayData.h"
#include "CVAutoplayFixtures.h"
#include "CVAutoplayReplay.h"
#include "ClearCheck.h"
#include "gameplay/CVBoardFiles.h"
#include "gameplay/CVBoardSet.h"

namespace {

// Takes the stream as a parameter because requested help goes to stdout, while Usage sends the
// same text to stderr after a bad command line.
void PrintUsage(FILE* out) {
  std::fprintf(out,
               "usage: corvent-autoplay [OPTIONS] --data DIR --set TITLE\n"
               "       corvent-autoplay [OPTIONS] [--root DIR] SETFILE\n"
               "       corvent-autoplay --write-fixtures DIR\n"
               "       corvent-autoplay --replay FILE --verify [--data DIR]\n"
               "       corvent-autoplay --check-boards --data DIR [--set TITLE]... [--shard K/N]\n"
               "                        [--seeds 1,2,3] [--difficulty D] [--board-minutes M]\n"
               "       corvent-autoplay --help\n"
               "options: --seed N  --frame-ms F  --difficulty D (0-3)  --random  "
               "--max-minutes M\n"
               "         --screenshot FILE --screenshot-frame N  (with --data: the play field\n"
               "         after frame N, as .png or .bmp)\n");
}

// Returns the exit code 2, so that callers can write `return Usage()`; Fail does the same with 1
// for errors met while running.
int Usage() {
  PrintUsage(stderr);
  return 2;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "corvent-autoplay: %s\n", message.c_str());
  return 1;
}

// What the command line said, before main checks which options may go together. An empty string
// means the option was not given.
struct Arguments {
  CVAutoplayOptions options;
  std::string root = ".";
  std::string file;
  std::string data;
  std::string title;
  // Kept apart from the title so that an empty title still counts as given.
  bool haveTitle = false;
  std::string screenshot;
  // 0 stands for "not given"; the parser accepts frame numbers from 1 up.
  int64_t screenshotFrame = 0;
  std::string replay;
  bool verify = false;
};

// A whole-number argument; false for anything else.
bool ParseInt(const char* text, long long min, long long& out) {
  // strtoll leaves `end` at the start when it finds no digits and at the first character it cannot
  // use, so both "" and "12x" are refused. `out` is written even when the result is false.
  char* end = nullptr;
  out = std::strtoll(text, &end, 10);
  return end != text && *end == '\0' && out >= min;
}

// Mounts the folder, prepares the set and only then runs the game on the mounted data. The exit
// code tells whether the game started and the requested picture was written, not whether the
// boards were cleared.
int PlayFromData(const Arguments& args) {
  CVAutoplayData data;
  std::string error;
  if (!data.Mount(args.data, error)) return Fail(error);
  const int32_t index = data.PrepareSet(args.title, error);
  if (index < 0) return Fail(error);
  // A copy, because the devices and the frame callback are added to it while `args` stays const.
  CVAutoplayOptions options = args.options;
  options.devices = data.Devices();
  bool shot = false;
  bool shotWritten = false;
  if (!args.screenshot.empty()) {
    // Captures locals by reference, which holds because the callback is used during RunAutoplay,
    // while they are still alive.
    options.afterFrame = [&](int64_t frame, const CVGameplay& game) {
      if (frame != args.screenshotFrame) return;
      shot = true;
      shotWritten = data.WritePicture(game, args.screenshot);
    };
  }
  const CVAutoplayResult result = RunAutoplay(data.Sets(), index, options, &std::cout);
  if (!result.started) return Fail("the game over \"" + args.title + "\" cannot start");
  if (!args.screenshot.empty()) {
    // Two flags keep two failures apart: the game ended before the requested frame, or the frame
    // came but its picture could not be written.
    if (!shot)
      return Fail("the game stopped after " + std::to_string(result.frames) +
                  " frames, before frame " + std::to_string(args.screenshotFrame));
    if (!shotWritten) return Fail("cannot write " + args.screenshot);
  }
  return 0;
}

// The game's data folder beside the program (the build's "data", or an installed
// "share/corvent"), else "data".
std::string DefaultDataFolder() {
  // The error_code overloads report failure without throwing, so a system without /proc falls
  // through to the plain "data" folder.
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const std::filesystem::path dir = exe.parent_path();
    for (const std::filesystem::path& candidate :
         {dir / ".." / ".." / "data", dir / "data", dir / ".." / "share" / "corvent"}) {
      // The first existing folder wins, in the order listed: a program in build/tools/autoplay
      // tries build/data before a "data" folder next to itself.
      if (std::filesystem::is_directory(candidate, ec)) return candidate.string();
    }
  }
  return "data";
}

// Plays a replay headless and compares its final hash: exit 0 when it matches, 1 when it
// differs, 3 when the replay is refused.
int VerifyReplayMain(const std::string& path, std::string dataFolder) {
  if (dataFolder.empty()) dataFolder = DefaultDataFolder();
  CVAutoplayData data;
  std::string error;
  // A folder that cannot be mounted ends with exit code 1 through Fail, before the replay is
  // looked at.
  if (!data.Mount(dataFolder, error)) return Fail(error);
  std::string message;
  const CVReplayVerdict verdict = VerifyReplayFile(data, path, message);
  // A refused replay has no result to compare, so this is tested before `matches`, and its message
  // goes to stderr.
  if (!verdict.check.ok()) {
    std::fprintf(stderr, "corvent-autoplay: %s\n", message.c_str());
    return 3;
  }
  std::printf("%s\n", message.c_str());
  return verdict.matches ? 0 : 1;
}

// Plays a set file without a mounted data folder. The bricks must be classified before the set is
// handed over, since std::move gives up ownership of it. The exit code is 0 once at least one
// frame was played.
int PlayFromFile(const Arguments& args) {
  CVFolderBoardFiles files(args.root);
  auto set = std::make_unique<CVBoardSet>();
  if (!set->LoadBoardSet(files, args.file)) return Fail("cannot load the board set " + args.file);
  // No pictures are loaded here: the bricks take their kinds from the autoplay palette.
  set->ClassifyBrickImages(AutoplayBrickNames());
  const CVAutoplayResult result = RunAutoplay(std::move(set), args.options, &std::cout);
  return result.frames > 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 2 && (std::string(argv[1]) == "--help" || std::string(argv[1]) == "-h")) {
    PrintUsage(stdout);
    return 0;
  }
  // Handed over before the loop below because that mode has its own option parser, which starts at
  // argv[2].
  if (argc > 1 && std::string(argv[1]) == "--check-boards") return ClearCheckMain(argc, argv);
  Arguments args;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    long long n = 0;
    // Acts at once, so words after the folder name are not looked at.
    if (arg == "--write-fixtures" && hasValue) return WriteAutoplayFixtureSets(argv[++i]) ? 0 : 1;
    if (arg == "--seed" && hasValue)
      args.options.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    else if (arg == "--frame-ms" && hasValue)
      args.options.frameMs = std::strtof(argv[++i], nullptr);
    else if (arg == "--difficulty" && hasValue)
      args.options.difficulty = std::atoi(argv[++i]);
    else if (arg == "--max-minutes" && hasValue)
      args.options.maxGameMinutes = std::strtof(argv[++i], nullptr);
    else if (arg == "--root" && hasValue)
      args.root = argv[++i];
    else if (arg == "--data" && hasValue)
      args.data = argv[++i];
    else if (arg == "--set" && hasValue) {
      args.title = argv[++i];
      args.haveTitle = true;
    } else if (arg == "--screenshot" && hasValue)
      args.screenshot = argv[++i];
    else if (arg == "--screenshot-frame" && hasValue && ParseInt(argv[i + 1], 1, n)) {
      // The condition parsed argv[i + 1] without moving on, so the index advances here. A bad
      // frame number fails that condition and ends in Usage.
      args.screenshotFrame = n;
      ++i;
    } else if (arg == "--replay" && hasValue) {
      args.replay = argv[++i];
    } else if (arg == "--verify") {
      args.verify = true;
    } else if (arg == "--random")
      args.options.randomBoards = true;
    else if (!arg.empty() && arg[0] != '-' && args.file.empty())
      args.file = arg;
    else
      return Usage();
  }
  // Written as a negated comparison so that NaN is refused along with zero and negative values.
  if (!(args.options.frameMs > 0)) return Usage();
  if (!args.replay.empty() || args.verify) {
    // --replay and --verify are valid only together, and neither a set title nor a set file may
    // join them. --data stays optional here.
    if (args.replay.empty() || !args.verify || args.haveTitle || !args.file.empty()) return Usage();
    return VerifyReplayMain(args.replay, args.data);
  }
  if (!args.data.empty() || args.haveTitle) {
    if (args.data.empty() || !args.haveTitle || !args.file.empty()) return Usage();
    // The picture file and its frame must be given both or not at all: the two sides differ
    // exactly when one of them is missing.
    if (args.screenshot.empty() != (args.screenshotFrame == 0)) return Usage();
    return PlayFromData(args);
  }
  // Pictures need the mounted data folder, so a plain set file refuses both screenshot options.
  if (args.file.empty() || !args.screenshot.empty() || args.screenshotFrame) return Usage();
  return PlayFromFile(args);
}
