#pragma once
#include <cstdint>
#include <string>
#include <vector>

class ZGLobbyPlayer;

// The texts and orders of the lobby's player list and details, apart from any screen.
namespace lobbytext {

// "New" for an unranked player (-1); otherwise rank + 1 with its English ordinal suffix.
std::string RankText(int32_t rank);
// The status line of the details: "Deleted", "Offline", "Playing", hosting or available.
std::string StatusText(uint16_t status);
// "Easy", "Medium", "Hard", "Impossible" for 0 to 3; empty otherwise.
std::string DifficultyText(int32_t difficulty);
// A hosted game's time limit code: "None", "5 minutes" ... "30 minutes" for 0 to 5.
std::string TimeLimitText(int32_t timeLimit);

// The 14 icon glyphs in front of a player's name in the list (fonts draw codes from 128 up
// as icons).
std::string RowPrefix(const ZGLobbyPlayer& player, bool localPlayerMuted);
std::string RowText(const ZGLobbyPlayer& player, bool localPlayerMuted);

// Sort orders of the list.
enum Order { kByActivity = 1, kByName = 2, kByRank = 3 };
// Stable sort of the players by the order (names without regard to case).
void SortPlayers(std::vector<ZGLobbyPlayer*>& players, int order);

// Whether the player editor lets a key into the name and password fields: digits, ASCII
// letters, blank, "_" and ".", and every code below 32 or above 255.
bool EditorKeyPasses(int32_t key);

// Leading and trailing blanks removed.
std::string TrimBlanks(const std::string& text);

}  // namespace lobbytext
