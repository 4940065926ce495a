/*
 * Chooses frame by frame between a partial and a whole repaint, carrying over the last bands and
 * any whole repaint still owed.
 */
#include "screens/PlayFieldRedraw.h"

#include "gameplay/CVGameplay.h"
#include "gfx/ZGScreen2D.h"

bool CVPlayFieldRedraw::Mark(const CVGameplay& game, ZGScreen2D* screen, bool fieldClear,
                             const std::vector<ZGRect>& bands) {
  if (!screen || !fieldClear) {
    repaintWholeField_ = true;
    return false;
  }
  if (repaintWholeField_) game.ForgetDrawnFrame();
  repaintWholeField_ = false;
  game.MarkChangedAreas();
  // Marking last frame's rectangles too clears a band that has since gone.
  for (const ZGRect& r : bandsDrawn_) screen->AddDirtyRect(r, false);
  for (const ZGRect& r : bands) screen->AddDirtyRect(r, false);
  bandsDrawn_ = bands;
  return true;
}
