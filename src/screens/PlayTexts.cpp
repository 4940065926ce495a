/*
 * Maps a text's index to the string the game holds for it now, and an unknown index to an empty
 * string.
 */
#include "screens/PlayTexts.h"

#include "gameplay/CVGameplay.h"

std::string PlayTextFor(const CVGameplay& g, size_t index) {
  // At most one of the two phases holds, so the continue prompt shows at 12 or 18, not both.
  const bool boardPhase = g.IsBoardFinished() && !g.IsSetFinished();
  const bool setPhase = g.IsBoardFinished() && g.IsSetFinished();
  switch (index) {
    case 0:
      return g.ScoreText();
    case 1:
      return g.MessageLine1();
    case 2:
      return g.MessageLine2();
    case 3:
      return g.BoardText();
    case 4:
      return g.SparePaddlesText();
    case 5:
      return g.PlayerText();
    case 6:
      return g.TimeText();
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
      return g.BoardBonusLines()[index - 7];
    case 12:
      return boardPhase ? g.ContinuePrompt() : std::string();
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
      return g.SetBonusLines()[index - 13];
    case 18:
      return setPhase ? g.ContinuePrompt() : std::string();
    default:
      return {};
  }
}
