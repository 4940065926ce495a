/*
 * Turns a standard game into the bytes of a saved game and back, and looks after the file that
 * holds them. The writer and the parser walk the same fields in the same order, so a change to one
 * needs the same change in the other. Parsing fills a separate CVSavedGame, and a session is
 * altered only once all of it was accepted. Writing runs that parser over its own bytes before the
 * file is touched. Loading and describing share one path: a read with a size limit, the parse, and
 * a copy set aside when the content is damaged.
 */
#include "gameplay/CVSavedGame.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>

#include "base/Log.h"
#include "files/AtomicFile.h"
#include "files/DamagedCopy.h"
#include "gameplay/ByteCursor.h"
#include "settings/ZGSettingsManager.h"
#include "util/ReadFile.h"

namespace {

// The limit handed to the string reads; SavedGameBytes hands none to the writer, so the trial
// parse in WriteSavedGame is what applies it before a file is written.
constexpr uint32_t kMaxSavedString = 1023;

// Unsigned, so large sums wrap the same way when writing and when parsing. Score 1200, 3 paddles,
// no time left, 40 bricks to clear, 5 hidden and 45 occupied cells give 1293. Names, positions and
// the cells themselves do not enter the sum.
uint32_t RecordSum(const CVPlayerState& p) {
  return p.score + static_cast<uint32_t>(p.paddles) + static_cast<uint32_t>(p.timeLeft) +
         p.board.bricksToClear + p.board.hiddenBricks + p.board.occupiedCells;
}

// Reads one record in the order SavedGameBytes writes it. On false the record may be half filled,
// so the caller must drop it.
bool ReadPlayer(CVByteCursor& in, const CVBoardSet& set, CVPlayerState& p) {
  uint32_t paddles = 0, timeLeft = 0, background = 0, columns = 0, rows = 0;
  if (!in.String(p.name, kMaxSavedString) || !in.U32(p.score) || !in.U32(paddles) ||
      !in.U32(timeLeft) || !in.U32(p.position) || !in.U32(p.boardsPlayed) || !in.U32(background) ||
      !in.U32(columns) || !in.U32(rows) || !in.String(p.board.name, kMaxSavedString) ||
      !in.U32(p.board.bricksToClear) || !in.U32(p.board.hiddenBricks) ||
      !in.U32(p.board.occupiedCells))
    return false;
  // Signed fields travel as unsigned words: 0xFFFFFFFF becomes -1 here and is refused by the range
  // checks below.
  p.paddles = static_cast<int32_t>(paddles);
  p.timeLeft = static_cast<int32_t>(timeLeft);
  p.board.background = static_cast<int32_t>(background);
  // The board must have the set's grid, and the player a place in the set.
  if (columns != set.geometry.columns || rows != set.geometry.rows) return false;
  // One past the last board is valid: in a set of 50 boards positions 0 to 49 are boards, and 50
  // is a player who is through the set.
  if (p.position > set.BoardCount()) return false;
  if (p.timeLeft < 0 || p.timeLeft > TimeLimitMilliseconds(kTimeLimitCount - 1)) return false;
  if (p.paddles < 0 || p.paddles > 1000) return false;
  p.board.columns = columns;
  p.board.rows = rows;
  // The grid was matched with the installed set first, so damaged counts in the file cannot decide
  // how much is allocated.
  p.board.cells.resize(static_cast<size_t>(columns) * rows);
  for (int32_t& cell : p.board.cells) {
    // INT32_MIN is the one value whose negation does not fit an int32_t.
    if (!in.S32(cell) || cell == INT32_MIN) return false;
  }
  return true;
}

// The file, unless it is not a regular file or larger than any saved game can be: that is
// told, and never read whole.
bool ReadSavedGameFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::string problem;
  const ZGReadStatus status = ReadRegularFile(path, bytes, kMaxSavedGameBytes, &problem);
  if (status == ZGReadStatus::kRead) return true;
  // Having no saved game is an ordinary state and is not reported; any other failure goes to
  // stderr and the log.
  if (status == ZGReadStatus::kMissing) return false;
  const std::string text = "The saved game " + path + " cannot be read: " + problem + ".";
  std::fprintf(stderr, "corvent: %s\n", text.c_str());
  LogF("*** %s", text.c_str());
  return false;
}

}  // namespace

std::string SavedGamePath(ZGSettingsManager* store) {
  return (store ? store->GetUserDataFolder("") : std::string()) + "Corvent.sav";
}

std::vector<uint8_t> SavedGameBytes(const CVGameSession& session, const CVBoardSet& set,
                                    bool withChecksum) {
  CVByteWriter out;
  const CVGameOptions& o = session.options;
  out.U32(kSavedGameMagic);
  out.U8(1);
  out.U8(0);
  // Says whether a checksum follows the records; ParseSavedGame insists on one only when this byte
  // is not 0.
  out.U8(withChecksum ? 1 : 0);
  out.U32(static_cast<uint32_t>(o.difficulty));
  out.U32(static_cast<uint32_t>(o.timeLimit));
  out.U32(o.randomBoards ? 1 : 0);
  out.U32(o.repeatBoards ? 1 : 0);
  out.String(set.title);
  // An order whose length differs from the set's board count is left out. The count 0 then stands
  // for "no order", and the parser leaves boardOrder empty.
  const bool order =
      session.rememberedBoardOrder && session.rememberedBoardOrder->size() == set.BoardCount();
  out.U32(order ? set.BoardCount() : 0);
  if (order) {
    for (uint32_t i : *session.rememberedBoardOrder) out.U32(i);
  }
  out.U32(static_cast<uint32_t>(session.currentPlayer));
  out.U32(static_cast<uint32_t>(session.players.size()));
  uint32_t sum = 0;
  for (const CVPlayerState& p : session.players) {
    out.String(p.name);
    out.U32(p.score);
    out.S32(p.paddles);
    out.S32(p.timeLeft);
    out.U32(p.position);
    out.U32(p.boardsPlayed);
    out.S32(p.board.background);
    out.U32(p.board.columns);
    out.U32(p.board.rows);
    out.String(p.board.name);
    out.U32(p.board.bricksToClear);
    out.U32(p.board.hiddenBricks);
    out.U32(p.board.occupiedCells);
    for (int32_t cell : p.board.cells) out.S32(cell);
    sum += RecordSum(p);
  }
  if (withChecksum) out.U32(sum);
  return out.Data();
}

// Clears `out` first and fills it while reading, so after false it may hold part of a game. Each
// count is checked before it sizes a vector or serves as an index.
bool ParseSavedGame(const std::vector<uint8_t>& bytes, const CVBoardSetList& sets,
                    CVSavedGame& out) {
  out = CVSavedGame{};
  CVByteCursor in(bytes);
  uint32_t magic = 0;
  uint8_t v[3] = {};
  if (!in.U32(magic) || magic != kSavedGameMagic || !in.U8(v[0]) || !in.U8(v[1]) || !in.U8(v[2]))
    return false;
  if (v[0] != 1 || v[1] != 0) return false;
  uint32_t difficulty = 0, timeLimit = 0, random = 0, repeat = 0;
  if (!in.U32(difficulty) || !in.U32(timeLimit) || !in.U32(random) || !in.U32(repeat)) return false;
  // DescribeSavedGame indexes its four difficulty names with this value, so the bound of 3 must
  // match that table.
  if (difficulty > 3 || timeLimit >= static_cast<uint32_t>(kTimeLimitCount) || random > 1 ||
      repeat > 1)
    return false;
  out.options.difficulty = static_cast<int32_t>(difficulty);
  out.options.timeLimit = static_cast<int32_t>(timeLimit);
  out.options.randomBoards = random != 0;
  out.options.repeatBoards = repeat != 0;
  if (!in.String(out.title, kMaxSavedString)) return false;
  // The set is found by its title and the index is taken from the present list, so the saved game
  // survives a change in the order of the sets.
  const int index = FindBoardSetByTitle(sets, out.title);
  if (index < 0) return false;
  out.options.selectedBoardSet = index;
  const CVBoardSet& set = *sets[static_cast<size_t>(index)];
  uint32_t count = 0;
  if (!in.U32(count)) return false;
  if (count != 0) {
    // The order must be a permutation of the set's boards.
    if (count != set.BoardCount()) return false;
    std::vector<uint32_t> order(count);
    std::vector<bool> seen(count, false);
    for (uint32_t& i : order) {
      // The range test must come before seen[i]. With count 3, the entries 2, 0, 2 fail at the
      // third; count distinct values below count can only be a permutation.
      if (!in.U32(i) || i >= count || seen[i]) return false;
      seen[i] = true;
    }
    out.boardOrder = std::move(order);
  }
  uint32_t current = 0, players = 0;
  if (!in.U32(current) || !in.U32(players)) return false;
  if (players < 1 || players > static_cast<uint32_t>(kMaxPlayers) || current >= players)
    return false;
  out.currentPlayer = static_cast<int32_t>(current);
  uint32_t sum = 0;
  out.players.resize(players);
  for (CVPlayerState& p : out.players) {
    if (!ReadPlayer(in, set, p)) return false;
    sum += RecordSum(p);
  }
  uint32_t checksum = 0;
  // The read is tried in any case, but its outcome matters only when the header byte announced a
  // checksum.
  const bool hasChecksum = in.U32(checksum);
  if (v[2] != 0 && (!hasChecksum || checksum != sum)) return false;
  return true;
}

bool WriteSavedGame(const CVGameSession& session, const CVBoardSetList& sets,
                    const std::string& path) {
  const int32_t index = session.options.selectedBoardSet;
  if (index < 0 || static_cast<size_t>(index) >= sets.size()) return false;
  const std::vector<uint8_t> bytes = SavedGameBytes(session, *sets[static_cast<size_t>(index)]);
  // A file that would not load again is never written: it would only look like a saved game.
  CVSavedGame check;
  if (!ParseSavedGame(bytes, sets, check)) return false;
  // Mode 0600: only the file's owner may read or write it.
  return WriteFileAtomically(path, bytes, 0600);
}

namespace {

// A saved game of a set that is simply not installed is whole; anything else that does not
// parse is damaged.
bool OfAMissingSet(const std::vector<uint8_t>& bytes, const CVBoardSetList& sets) {
  // Repeats just the start of ParseSavedGame, as far as the title. It does not judge version
  // numbers or option values.
  CVByteCursor in(bytes);
  uint32_t magic = 0, value = 0;
  uint8_t version[3] = {};
  if (!in.U32(magic) || magic != kSavedGameMagic) return false;
  for (uint8_t& v : version)
    if (!in.U8(v)) return false;
  // Steps over difficulty, time limit, random boards and repeat boards to reach the title.
  for (int i = 0; i < 4; ++i)
    if (!in.U32(value)) return false;
  std::string title;
  return in.String(title, kMaxSavedString) && FindBoardSetByTitle(sets, title) < 0;
}

// Parses the saved game; a damaged one is kept aside beside it before the next game
// removes it, and the player told once.
bool ParseOrKeepAside(const std::vector<uint8_t>& bytes, const CVBoardSetList& sets,
                      const std::string& path, CVSavedGame& saved) {
  if (ParseSavedGame(bytes, sets, saved)) return true;
  // No copy and no message here: the file stays as it is and can be resumed once its set is
  // installed.
  if (OfAMissingSet(bytes, sets)) return false;
  std::string copy;
  bool keptBefore = false;
  const bool kept = KeepDamagedCopy(path, std::string(bytes.begin(), bytes.end()), copy, 0600,
                                    std::time(nullptr), &keptBefore);
  // Both loading and describing come through here, so the same damaged file can turn up
  // repeatedly; a copy kept earlier silences the message.
  if (keptBefore) return false;
  const std::string text = kept ? "The saved game " + path +
                                      " is damaged and cannot be resumed; it is kept as " + copy +
                                      "."
                                : "The saved game " + path +
                                      " is damaged and cannot be resumed, and it could not be "
                                      "kept aside.";
  std::fprintf(stderr, "corvent: %s\n", text.c_str());
  LogF("*** %s", text.c_str());
  return false;
}

}  // namespace

bool LoadSavedGame(CVGameSession& session, const CVBoardSetList& sets, const std::string& path) {
  std::vector<uint8_t> bytes;
  CVSavedGame saved;
  if (!ReadSavedGameFile(path, bytes) || !ParseOrKeepAside(bytes, sets, path, saved)) return false;
  session.options = saved.options;
  // Assigned even when the file holds no order, so that an order from the session's previous game
  // does not remain.
  session.rememberedBoardOrder = saved.boardOrder;
  session.currentPlayer = saved.currentPlayer;
  session.players = std::move(saved.players);
  return true;
}

// Does the full read and parse of LoadSavedGame, including its side effect: describing a damaged
// file also sets a copy aside.
bool DescribeSavedGame(std::string& text, const CVBoardSetList& sets, const std::string& path) {
  text = "Saved Game: ";
  std::vector<uint8_t> bytes;
  CVSavedGame saved;
  if (!ReadSavedGameFile(path, bytes) || !ParseOrKeepAside(bytes, sets, path, saved)) return false;
  static const char* const kDifficulty[4] = {"Easy, ", "Medium, ", "Hard, ", "Impossible, "};
  text += saved.title + " \r\n";
  text += kDifficulty[saved.options.difficulty];
  if (saved.options.timeLimit != 0) text += "Time Limit, ";
  if (saved.options.randomBoards) text += "Random Boards, ";
  if (saved.options.repeatBoards) text += "Repeat Boards, ";
  text += "\r\n";
  for (const CVPlayerState& p : saved.players) {
    char line[128];
    // The name is added outside the buffer, so a long one cannot crowd out the numbers. Positions
    // count from 0: position 4 is shown as Board 5.
    std::snprintf(line, sizeof line, ", %u Points, Board %u, %u Paddles\r\n", p.score,
                  p.position + 1, static_cast<uint32_t>(p.paddles));
    text += p.name + line;
  }
  return true;
}

void DeleteSavedGame(const std::string& path) {
  // Only a saved game (or a link standing for one): a folder or a FIFO put in its place is
  // not the game's to remove.
  struct stat info;
  // lstat looks at a link itself, not at its target, and remove() below likewise takes away only
  // the link.
  if (lstat(path.c_str(), &info) != 0 || !(S_ISREG(info.st_mode) || S_ISLNK(info.st_mode))) return;
  // One too big to be a saved game was never read, nor copied: it is moved aside instead.
  std::string aside;
  // When the move fails, control falls through and the file is removed after all.
  if (S_ISREG(info.st_mode) && static_cast<uint64_t>(info.st_size) > kMaxSavedGameBytes &&
      MoveDamagedAside(path, aside)) {
    LogF("*** The saved game %s, too big to be read, is kept as %s.", path.c_str(), aside.c_str());
    return;
  }
  std::remove(path.c_str());
}
