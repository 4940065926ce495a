#pragma once
#include "Generator.h"

// The pictures of the high-score screen and the text pages, in the house style: the pack
// buttons (four looks each), the "Done" button, the arrow beside a new entry, the
// hourglass, the big pack banners (one image list, a frame per pack) and the panels
// behind the table and the text.
void AddScorePictures(GameContent& content);
