#pragma once
#include "util/ZGGeometry.h"

class ZGScreen2D;

// Marks all of `area` when a dirty part touches it without holding it whole: for anything
// drawn again over the dirty parts that must land on pixels all repainted beneath it (an
// element, a see-through band). True when it marked.
bool MarkWholeWhereTouched(ZGScreen2D& screen, const ZGRect& area);
