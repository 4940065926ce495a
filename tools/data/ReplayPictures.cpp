#include "ReplayPictures.h"

#include "GuiPictures.h"

void AddReplayPictures(GameContent& content) {
  const FontAsset* font = nullptr;
  for (const FontAsset& f : content.fonts)
    if (f.type == "SmallFont") font = &f;
  const char* looks[] = {"_Main", "_Down", "_Hover", "_Off"};
  for (int look = 0; look < 4; ++look)
    content.guiPictures[std::string("common/gui/Replay/Watch") + looks[look] + ".bmp"] =
        GuiButton(font, "Watch", look, 44, 14);
}
