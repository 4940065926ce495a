#pragma once
#include <map>
#include <string>
#include <vector>

#include "Canvas.h"
#include "Fonts.h"

// The pictures of the GUI framework's shared elements, by archive path: labelled buttons in
// four looks (normal, pressed, hover ring, disabled), list arrows, the cursor and the
// pieces of the image frame. Transparent pixels become the colour key.
std::map<std::string, Canvas> MakeGuiPictures(const std::vector<FontAsset>& fonts);

// The labels that get a button; a button "X" has the looks common/gui/X_Main.bmp,
// X_Down.bmp, X_Hover.bmp and X_Off.bmp.
const std::vector<std::string>& GuiButtonLabels();

// One labelled button picture in a look (0 normal, 1 pressed, 2 hover ring, 3 disabled), for
// the screens that draw buttons of their own.
Canvas GuiButton(const FontAsset* font, const std::string& label, int look);
// The same in another size.
Canvas GuiButton(const FontAsset* font, const std::string& label, int look, int width, int height);

// The room chooser's, finder's and editor's pictures (RoomFinderPictures.cpp).
void AddRoomFinderPictures(std::map<std::string, Canvas>& out, const std::vector<FontAsset>& fonts);
