// Saved games: the parser and its checks against the installed set, then a resumed game
// over whatever passed them.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gameplay/BoardSetFormat.h"
#include "gameplay/CVGameplay.h"
#include "gameplay/CVSavedGame.h"

namespace {

// Built on the first call and kept for later inputs. The parser and the game both take this list,
// so a save is played over the same set it was checked against.
CVBoardSetList& Sets() {
  static CVBoardSetList sets = [] {
    CVBoardSetList list;
    auto set = std::make_unique<CVBoardSet>();
    set->version = 7;
    set->geometry = GeometryForVersion(7);
    set->title = "Practice Yard";
    for (int b = 0; b < 3; ++b) {
      CVBoard board;
      board.columns = 37;
      board.rows = 20;
      board.cells.assign(37 * 20, 0);
      // Each board gets one non-zero cell in row 12, at column 0, 1 or 2, so no two boards are
      // alike.
      board.At(b, 12) = 1;
      set->boards.push_back(board);
    }
    set->ClassifyBrickImages({"red", "explo", "invin", "almostinvin", "multi", "multi", "hidden", "zapped"});
    list.push_back(std::move(set));
    return list;
  }();
  return sets;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  CVSavedGame saved;
  // Refused input is a normal end of the run; only a save that passed goes on to fill the session.
  if (!ParseSavedGame(bytes, Sets(), saved)) return 0;
  CVGameSession session;
  session.options = saved.options;
  session.rememberedBoardOrder = saved.boardOrder;
  session.currentPlayer = saved.currentPlayer;
  session.players = saved.players;
  ZGRandom random;
  CVGameplay game(session, Sets(), random);
  if (game.ResumeGame()) {
    for (int i = 0; i < 4; ++i) game.Step(20);
  }
  return 0;
}
