/*
 * Checks that boards can be cleared by playing each one alone, once per seed, with the scripted
 * paddle. ClearCheckMain turns the arguments into options; RunClearCheck mounts the data, picks
 * the titles of its shard and tallies the runs. A board fails if any seed runs out of time or if
 * no seed clears it, while a lost game is only counted. The games share the mounted board sets, so
 * a set's board list is swapped for a single board during play and put back afterwards.
 */
#include "ClearCheck.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "CVAutoplayData.h"
#include "boardproof/BoardPlay.h"
#include "gameplay/BoardSetTitles.h"
#include "gameplay/CVBoardSet.h"

namespace {

// The sets of the folder to check, by title, in title-table order.
std::vector<std::string> TitlesToCheck(CVAutoplayData& data, const ClearCheckOptions& options) {
  // No titles given means every set in the folder.
  std::vector<std::string> titles = options.titles;
  if (titles.empty())
    for (const auto& set : data.Sets()) titles.push_back(set->title);
  // Each shard works out its own share, so all of them need the same order. The stable sort keeps
  // titles with equal ids in the order they came.
  std::stable_sort(titles.begin(), titles.end(), [](const std::string& a, const std::string& b) {
    return BoardSetId(a) < BoardSetId(b);
  });
  std::vector<std::string> mine;
  // Deals the titles out in turn: with 3 shards, shard 1 takes titles 1, 4, 7 and so on, counted
  // from 0. Every title lands in exactly one shard.
  for (size_t i = 0; i < titles.size(); ++i)
    if (static_cast<int32_t>(i % static_cast<size_t>(options.shards)) == options.shard)
      mine.push_back(titles[i]);
  return mine;
}

// Plays board `board` of set `index` alone from one seed.
BoardRun PlayOneBoard(CVAutoplayData& data, int32_t index, const std::vector<CVBoard>& boards,
                      size_t board, uint32_t seed, const ClearCheckOptions& options) {
  CVBoardSet& set = *data.Sets()[static_cast<size_t>(index)];
  // Overwrites the shared set's own list, so `boards` must be a separate copy and the caller must
  // restore the list when done.
  set.boards.assign(1, boards[board]);
  BoardPlayOptions play;
  play.seed = seed;
  play.difficulty = options.difficulty;
  play.boardMinutes = options.boardMinutes;
  BoardRun run = PlayBoardAlone(data.Sets(), index, play);
  // A game that cannot start is not cleared within the limit either.
  if (!run.started) run.timedOut = true;
  return run;
}

}  // namespace

// Returns 0 when no board failed, 1 when at least one did, and 2 when the folder or a set could
// not be loaded, which ends the check at once. Lost games alone do not change the result.
int RunClearCheck(const ClearCheckOptions& options, std::ostream& out) {
  CVAutoplayData data;
  std::string error;
  if (!data.Mount(options.data, error)) {
    out << "cannot mount " << options.data << ": " << error << "\n";
    return 2;
  }
  data.KeepPicturesLoaded();
  int32_t boardsChecked = 0, failures = 0, lostGames = 0;
  for (const std::string& title : TitlesToCheck(data, options)) {
    const int32_t index = data.PrepareSet(title, error);
    if (index < 0) {
      out << error << "\n";
      return 2;
    }
    CVBoardSet& set = *data.Sets()[static_cast<size_t>(index)];
    // A copy, not a reference: PlayOneBoard replaces set.boards on every run.
    const std::vector<CVBoard> boards = set.boards;
    double seconds = 0;
    int32_t lives = 0;
    for (size_t b = 0; b < boards.size(); ++b) {
      ++boardsChecked;
      int32_t cleared = 0;
      bool failed = false;
      for (uint32_t seed : options.seeds) {
        const BoardRun run = PlayOneBoard(data, index, boards, b, seed, options);
        seconds += run.seconds;
        lives += run.livesLost;
        const std::string where = "\"" + title + "\" board " + std::to_string(b + 1) + " \"" +
                                  boards[b].name + "\" seed " + std::to_string(seed);
        if (run.cleared) {
          // One timeout fails the board even if other seeds clear it.
          ++cleared;
        } else if (run.timedOut) {
          failed = true;
          out << where << ": FAILED, not cleared within " << options.boardMinutes
              << " game minutes (a ball caught in a loop, or bricks out of reach)\n";
        } else {
          ++lostGames;
          out << where << ": the scripted paddle lost the game\n";
        }
      }
      // Losing is the scripted paddle's weakness; a board no seed clears is the board's.
      if (cleared == 0) {
        failed = true;
        out << "\"" << title << "\" board " << b + 1 << " \"" << boards[b].name
            << "\": FAILED, cleared from no seed\n";
      }
      // Counts boards, not runs: three timeouts on one board add 1.
      if (failed) ++failures;
    }
    set.boards = boards;
    // The averages are per game: 10 boards with 3 seeds divide by 30. The checks below avoid
    // dividing by zero for a set without boards.
    const double runs = static_cast<double>(boards.size() * options.seeds.size());
    char line[256];
    std::snprintf(line, sizeof line,
                  "\"%s\": %zu boards, %.0f game seconds and %.2f lives lost a board\n",
                  title.c_str(), boards.size(), runs > 0 ? seconds / runs : 0.0,
                  runs > 0 ? lives / runs : 0.0);
    out << line;
  }
  out << boardsChecked << " boards, " << options.seeds.size() << " seeds each: " << failures
      << " boards failed, " << lostGames << " games lost by the scripted paddle\n";
  return failures == 0 ? 0 : 1;
}

// Reads "K/N" with K counted from 0, so "0/4" to "3/4" cover four shards and "4/4" is refused. The
// first number must end right at the slash and the second at the end of the text. The outputs are
// written only on success.
bool ParseShard(const std::string& text, int32_t& shard, int32_t& shards) {
  const size_t slash = text.find('/');
  if (slash == std::string::npos) return false;
  char* end = nullptr;
  const long k = std::strtol(text.c_str(), &end, 10);
  if (end != text.c_str() + slash) return false;
  const char* rest = text.c_str() + slash + 1;
  const long n = std::strtol(rest, &end, 10);
  if (end == rest || *end != '\0' || n < 1 || n > 1000 || k < 0 || k >= n) return false;
  shard = static_cast<int32_t>(k);
  shards = static_cast<int32_t>(n);
  return true;
}

// Collects into a local list first, so a bad item leaves `seeds` as it was. An empty item, as in
// "1,,2", is refused.
bool ParseSeeds(const std::string& text, std::vector<uint32_t>& seeds) {
  std::vector<uint32_t> parsed;
  std::istringstream in(text);
  std::string item;
  while (std::getline(in, item, ',')) {
    char* end = nullptr;
    const unsigned long v = std::strtoul(item.c_str(), &end, 10);
    // strtoul accepts a minus sign and wraps the value, hence the test of the first character.
    if (item.empty() || *end != '\0' || item[0] == '-' || v > 0xFFFFFFFFul) return false;
    parsed.push_back(static_cast<uint32_t>(v));
  }
  if (parsed.empty()) return false;
  seeds = parsed;
  return true;
}

int ClearCheckMain(int argc, char** argv) {
  ClearCheckOptions options;
  bool ok = true;
  // Options start after the mode argument. Each one takes a value, so a last argument without one
  // is an error whatever its name.
  for (int i = 2; i < argc && ok; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (!hasValue) {
      ok = false;
    } else if (arg == "--data") {
      options.data = argv[++i];
    } else if (arg == "--set") {
      // Adds to the list, so --set can be repeated.
      options.titles.push_back(argv[++i]);
    } else if (arg == "--shard") {
      ok = ParseShard(argv[++i], options.shard, options.shards);
    } else if (arg == "--seeds") {
      ok = ParseSeeds(argv[++i], options.seeds);
    } else if (arg == "--difficulty") {
      options.difficulty = std::atoi(argv[++i]);
      ok = options.difficulty >= 0 && options.difficulty <= 3;
    } else if (arg == "--board-minutes") {
      options.boardMinutes = std::strtof(argv[++i], nullptr);
      ok = options.boardMinutes > 0;
    } else {
      ok = false;
    }
  }
  if (!ok || options.data.empty()) {
    std::fprintf(stderr,
                 "usage: corvent-autoplay --check-boards --data DIR [--set TITLE]... "
                 "[--shard K/N] [--seeds 1,2,3] [--difficulty D] [--board-minutes M]\n");
    return 2;
  }
  return RunClearCheck(options, std::cout);
}
