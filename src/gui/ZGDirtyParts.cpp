/*
 * Widens the dirty region to a whole area when dirty parts touch it but none alone contains it.
 */
#include "gui/ZGDirtyParts.h"

#include "gfx/ZGScreen2D.h"

bool MarkWholeWhereTouched(ZGScreen2D& screen, const ZGRect& area) {
  if (area.IsEmpty()) return false;
  bool touched = false, inside = false;
  for (const ZGRect& part : screen.GetDirtyRects()) {
    const ZGRect common = IntersectRects(area, part);
    if (common.IsEmpty()) continue;
    touched = true;
    inside = inside || common == area;
  }
  // Parts that only jointly cover the area still mark it.
  if (!touched || inside) return false;
  screen.AddDirtyRect(area, false);
  return true;
}
