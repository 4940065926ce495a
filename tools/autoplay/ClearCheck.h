#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

// Proves the board sets of a data folder clearable: every board is played on its own, as
// a one-board game at the given difficulty, once from each seed. A board fails when a game
// on it is neither cleared nor lost within the game-time limit (a ball caught in a loop no
// paddle can break, bricks out of reach), or when no seed clears it. A game the scripted
// paddle loses from one seed is reported but is no fault of the board.
struct ClearCheckOptions {
  std::string data;                 // the generated data folder
  std::vector<std::string> titles;  // the sets to check; empty: every set of the folder
  int32_t shard = 0, shards = 1;    // of the sets in title-table order, those with
                                    // position % shards == shard
  std::vector<uint32_t> seeds = {1, 2, 3};
  int32_t difficulty = 1;
  float boardMinutes = 20;  // game time one board may take
};

// Writes a line per failing board and a summary to `out`; 0 when every board was
// cleared from every seed, 1 when one was not, 2 when the folder or a set cannot be read.
int RunClearCheck(const ClearCheckOptions& options, std::ostream& out);

// "K/N" (0 <= K < N) into a shard; false for anything else.
bool ParseShard(const std::string& text, int32_t& shard, int32_t& shards);
// "1,2,3" into seeds; false for anything else.
bool ParseSeeds(const std::string& text, std::vector<uint32_t>& seeds);

// The command "corvent-autoplay --check-boards --data DIR [--set TITLE]... [--shard K/N]
// [--seeds 1,2,3] [--difficulty D] [--board-minutes M]"; argv[1] is "--check-boards".
int ClearCheckMain(int argc, char** argv);
