#pragma once
// Outlines and raised boxes drawn with fills, which keep to the dirty parts of the screen
// as pictures do. The screen's own lines ignore the dirty parts: drawn by an element, they
// would cover what lies above it there (a dialog's corner piece, another dialog, the
// cursor) without that being drawn again.
#include "gfx/ZGScreen2D.h"

// An outline with both edges included (left..right, top..bottom).
void ClippedOutline(ZGScreen2D& screen, const ZGRect& r, ZGColor color);
// As ZGScreen2D::Panel: the fill, a light top-left and a dark bottom-right edge.
void ClippedPanel(ZGScreen2D& screen, const ZGRect& r, ZGColor fill, ZGColor light, ZGColor dark);
