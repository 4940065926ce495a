#pragma once
#include <map>
#include <string>
#include <vector>

#include "Assets.h"
#include "Canvas.h"
#include "Fonts.h"

// The pictures of the standard-game screens (game menu, options, hot seat, create game):
// the menu's backdrop, their labelled buttons, the pack buttons, and the image lists of the
// pack banners and the "not installed" cards (one frame a pack).
void AddStandardGamePictures(const std::vector<FontAsset>& fonts,
                             std::map<std::string, Canvas>& pictures,
                             std::map<std::string, ImageList>& lists);

// A sunken well for a list or a picture: dark inside, a thin gold rule and a steel line.
void InsetWell(Canvas& c, int x, int y, int w, int h);
