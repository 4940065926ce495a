/*
 * Builds outlines and raised boxes from one-pixel FillRect strips, whose right and bottom bounds
 * are exclusive.
 */
#include "gui/ClippedShapes.h"

void ClippedOutline(ZGScreen2D& screen, const ZGRect& r, ZGColor color) {
  screen.FillRect({r.left, r.right + 1, r.top, r.top + 1}, color);
  screen.FillRect({r.left, r.right + 1, r.bottom, r.bottom + 1}, color);
  // The corners already belong to the two rows above.
  screen.FillRect({r.left, r.left + 1, r.top + 1, r.bottom}, color);
  screen.FillRect({r.right, r.right + 1, r.top + 1, r.bottom}, color);
}

void ClippedPanel(ZGScreen2D& screen, const ZGRect& r, ZGColor fill, ZGColor light, ZGColor dark) {
  if (r.IsEmpty()) return;
  screen.FillRect(r, fill);
  // The top-right and bottom-left corner pixels belong to neither edge and keep the fill.
  screen.FillRect({r.left, r.right - 1, r.top, r.top + 1}, light);
  screen.FillRect({r.left, r.left + 1, r.top, r.bottom - 1}, light);
  screen.FillRect({r.right - 1, r.right, r.top + 1, r.bottom}, dark);
  screen.FillRect({r.left + 1, r.right, r.bottom - 1, r.bottom}, dark);
}
