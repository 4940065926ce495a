#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gameplay/CVBoardSetList.h"
#include "gameplay/CVGameSession.h"

// The saved standard game "Corvent.sav": options, the set's title, the board order, the
// current player and every player's record, with a checksum over the records.
constexpr uint32_t kSavedGameMagic = 0x43565356u;  // "VSVC" on disk

// A saved game read and checked against the installed sets, not yet applied.
struct CVSavedGame {
  CVGameOptions options;
  std::string title;
  std::optional<std::vector<uint32_t>> boardOrder;
  int32_t currentPlayer = 0;
  std::vector<CVPlayerState> players;
};

class ZGSettingsManager;

// The path of the saved game in the user data folder of `store` ("Corvent.sav" alone
// without a settings store).
std::string SavedGamePath(ZGSettingsManager* store);
// Far more than four players on the largest board take (the same bound as a saved game
// inside a replay); a larger file is refused without being read.
constexpr size_t kMaxSavedGameBytes = 256u << 10;

// The file's bytes for `session` playing `set`.
std::vector<uint8_t> SavedGameBytes(const CVGameSession& session, const CVBoardSet& set,
                                    bool withChecksum = true);
// Parses and checks saved-game bytes: every count, index, option, permutation and board
// must fit the installed set of that title. False for anything inconsistent.
bool ParseSavedGame(const std::vector<uint8_t>& bytes, const CVBoardSetList& sets,
                    CVSavedGame& out);

// Writes the session's game (temporary file, then rename). False when it was not written,
// also when its bytes would not load again (e.g. more than four players).
bool WriteSavedGame(const CVGameSession& session, const CVBoardSetList& sets,
                    const std::string& path);
// Reads the saved game into the session (options, selected set, board order, current
// player, players). A file that fails any check leaves the session untouched.
bool LoadSavedGame(CVGameSession& session, const CVBoardSetList& sets, const std::string& path);
// The tool-tip text of "Resume"; false (text "Saved Game: ") when there is no valid one.
bool DescribeSavedGame(std::string& text, const CVBoardSetList& sets, const std::string& path);
void DeleteSavedGame(const std::string& path);
