#pragma once
#include <map>
#include <string>
#include <vector>

#include "Canvas.h"

// The pictures of the main and settings menus, by archive path: the backdrop, the title
// logo, the large menu buttons and the value buttons of the settings toggles, each button
// in four looks (_Main, _Down, _Hover ring, _Off), in the shared night-blue and gold style.
std::map<std::string, Canvas> MakeMenuPictures();

// The menu buttons (file name stem, label) and the settings values (stem, label): a stem
// "MenuQuit" has the looks common/gui/MenuQuit_Main.bmp ... MenuQuit_Off.bmp.
const std::vector<std::pair<std::string, std::string>>& MenuButtonLabels();
const std::vector<std::pair<std::string, std::string>>& MenuValueLabels();
