/*
 * Turns player records and option codes into the lobby's wording, builds the list rows, orders the
 * list and filters what is typed into the editor. The functions keep no state between calls.
 * Status bits can be set together, so both the wording and the activity order depend on which bit
 * is tested first.
 */
#include "screens/LobbyText.h"

#include <algorithm>

#include "gameroom/LobbyTypes.h"
#include "gameroom/ZGLobbyPlayer.h"
#include "util/NoCase.h"

namespace lobbytext {

std::string RankText(int32_t rank) {
  if (rank < 0) return "New";
  // Widened before adding 1, so the largest rank cannot overflow.
  const int64_t n = static_cast<int64_t>(rank) + 1;
  const int64_t lastTwo = n % 100;
  const char* suffix = "th";
  // 11, 12 and 13 keep "th" whatever their last digit: rank 20 gives "21st", but rank 111 gives
  // "112th".
  if (lastTwo < 11 || lastTwo > 13) {
    switch (n % 10) {
      case 1:
        suffix = "st";
        break;
      case 2:
        suffix = "nd";
        break;
      case 3:
        suffix = "rd";
        break;
      default:
        break;
    }
  }
  return std::to_string(n) + suffix;
}

std::string StatusText(uint16_t status) {
  // Deleted outranks every other bit, and a player both playing and hosting is reported as
  // playing.
  if (status & lobby::kStatusDeleted) return "Deleted";
  if (!(status & lobby::kStatusOnline)) return "Offline";
  if (status & lobby::kStatusPlaying) return "Playing";
  if (status & lobby::kStatusHosting) return "Hosting game - Waiting for player.";
  return "Online - Available for play.";
}

std::string DifficultyText(int32_t difficulty) {
  static const char* names[] = {"Easy", "Medium", "Hard", "Impossible"};
  return difficulty >= 0 && difficulty < 4 ? names[difficulty] : "";
}

std::string TimeLimitText(int32_t timeLimit) {
  static const char* names[] = {"None",       "5 minutes",  "10 minutes",
                                "15 minutes", "20 minutes", "30 minutes"};
  return timeLimit >= 0 && timeLimit < 6 ? names[timeLimit] : "";
}

std::string RowPrefix(const ZGLobbyPlayer& player, bool localPlayerMuted) {
  // The width is fixed and unused cells stay blank, so each name starts at the same character.
  std::string prefix(14, ' ');
  auto glyph = [](int code) { return static_cast<char>(static_cast<unsigned char>(code)); };
  prefix[0] = glyph(player.IsOnline() ? 202 : 204);
  if (player.status & lobby::kStatusPlaying)
    prefix[1] = glyph(207);
  else if (player.status & lobby::kStatusHosting)
    prefix[1] = glyph(208);
  if (player.status & lobby::kStatusInChatRoom) prefix[3] = glyph(210);
  prefix[4] = glyph(player.HasRight(lobby::kRightMuted) || localPlayerMuted ? 218 : 217);
  uint8_t packs = 0;
  // A player that is not a CVLobbyPlayer has no packs to show.
  if (auto* cv = dynamic_cast<const CVLobbyPlayer*>(&player)) packs = cv->packs;
  const int firstCode[] = {211, 213, 215};
  for (int i = 0; i < 3; ++i) {
    if (!(packs & (1u << i))) continue;
    // Each pack takes two neighbouring cells with consecutive codes: bit 2 puts 215 and 216 into
    // cells 10 and 11.
    prefix[6 + 2 * i] = glyph(firstCode[i]);
    prefix[7 + 2 * i] = glyph(firstCode[i] + 1);
  }
  return prefix;
}

std::string RowText(const ZGLobbyPlayer& player, bool localPlayerMuted) {
  return RowPrefix(player, localPlayerMuted) + player.name;
}

namespace {

int ActivityGroup(const ZGLobbyPlayer& p) {
  // A host whose game is already running belongs to the playing group, not at the top.
  if ((p.status & lobby::kStatusHosting) && !(p.status & lobby::kStatusPlaying)) return 0;
  if (p.status & lobby::kStatusPlaying) return 1;
  if (p.IsOnline()) return 2;
  return 3;
}

bool NameBefore(const ZGLobbyPlayer* a, const ZGLobbyPlayer* b) {
  return std::lexicographical_compare(a->name.begin(), a->name.end(), b->name.begin(),
                                      b->name.end(), [](char x, char y) {
                                        // Compared as unsigned, so that characters above 127 sort
                                        // after the ASCII letters even where char is signed.
                                        return static_cast<unsigned char>(LowerAscii(x)) <
                                               static_cast<unsigned char>(LowerAscii(y));
                                      });
}

}  // namespace

// Players that compare equal keep their previous order, and an unknown order leaves the list as it
// was.
void SortPlayers(std::vector<ZGLobbyPlayer*>& players, int order) {
  switch (order) {
    case kByActivity:
      std::stable_sort(players.begin(), players.end(), [](auto* a, auto* b) {
        const int ga = ActivityGroup(*a), gb = ActivityGroup(*b);
        return ga != gb ? ga < gb : NameBefore(a, b);
      });
      break;
    case kByName:
      std::stable_sort(players.begin(), players.end(), NameBefore);
      break;
    case kByRank:
      std::stable_sort(players.begin(), players.end(), [](auto* a, auto* b) {
        const bool ua = a->rank < 0, ub = b->rank < 0;
        if (ua != ub) return ub;  // unranked last
        // Unranked players skip this test, so differing negative ranks do not matter and the name
        // decides.
        if (!ua && a->rank != b->rank) return a->rank < b->rank;
        return NameBefore(a, b);
      });
      break;
    default:
      break;
  }
}

bool EditorKeyPasses(int32_t key) {
  // Control codes such as 8 (backspace) have to reach the field. Codes 128 to 255 fall through and
  // are refused.
  if (key < 32 || key > 255) return true;
  if (key >= '0' && key <= '9') return true;
  if ((key >= 'a' && key <= 'z') || (key >= 'A' && key <= 'Z')) return true;
  return key == ' ' || key == '_' || key == '.';
}

std::string TrimBlanks(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  // A text of blanks alone has no first character to cut from. Only the space counts as blank, so
  // tabs stay.
  if (first == std::string::npos) return "";
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

}  // namespace lobbytext
