// corvent-autoplay: plays one board set headless and prints a line per board and a final
// state hash. Usage:
//   corvent-autoplay [--seed N] [--frame-ms F] [--difficulty D] [--random] [--max-minutes M]
//                    [--root DIR] SETFILE
//   corvent-autoplay --write-fixtures DIR
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>

#include "gameplay/CVAutoplay.h"
#include "gameplay/CVAutoplayFixtures.h"
#include "gameplay/CVBoardFiles.h"
#include "gameplay/CVBoardSet.h"

namespace {

int Usage() {
  std::fprintf(stderr,
               "usage: corvent-autoplay [--seed N] [--frame-ms F] [--difficulty D] [--random] "
               "[--max-minutes M]\n"
               "                        [--root DIR] SETFILE\n"
               "       corvent-autoplay --write-fixtures DIR\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  CVAutoplayOptions options;
  std::string root = ".";
  std::string file;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--write-fixtures" && hasValue) return WriteAutoplayFixtureSets(argv[++i]) ? 0 : 1;
    if (arg == "--seed" && hasValue)
      options.seed = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    else if (arg == "--frame-ms" && hasValue)
      options.frameMs = std::strtof(argv[++i], nullptr);
    else if (arg == "--difficulty" && hasValue)
      options.difficulty = std::atoi(argv[++i]);
    else if (arg == "--max-minutes" && hasValue)
      options.maxGameMinutes = std::strtof(argv[++i], nullptr);
    else if (arg == "--root" && hasValue)
      root = argv[++i];
    else if (arg == "--random")
      options.randomBoards = true;
    else if (!arg.empty() && arg[0] != '-' && file.empty())
      file = arg;
    else
      return Usage();
  }
  if (file.empty() || !(options.frameMs > 0)) return Usage();
  CVFolderBoardFiles files(root);
  auto set = std::make_unique<CVBoardSet>();
  if (!set->LoadBoardSet(files, file)) {
    std::fprintf(stderr, "corvent-autoplay: cannot load the board set %s\n", file.c_str());
    return 1;
  }
  // No pictures are loaded here: the bricks take their kinds from the autoplay palette.
  set->ClassifyBrickImages(AutoplayBrickNames());
  const CVAutoplayResult result = RunAutoplay(std::move(set), options, &std::cout);
  return result.frames > 0 ? 0 : 1;
}
