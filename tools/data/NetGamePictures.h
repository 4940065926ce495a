#pragma once
#include <map>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Fonts.h"

// The pictures of the network game screen and its help: the backdrop shown before and after
// play, and the help's "Prev", "Next" and "Close" buttons in the four looks.
void AddNetGamePictures(const std::vector<FontAsset>& fonts, std::map<std::string, Canvas>& out);
