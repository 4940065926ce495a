#include "ReplayPictures.h"

#include "GuiPictures.h"

void AddReplayPictures(GameContent& content) {
  const FontAsset* font = nullptr;
  for (const FontAsset& f : content.fonts)
    if (f.type == "SmallFont") font = &f;
  constexpr int kWidth = 48, kHeight = 14;
  const std::string dir = "common/gui/Replay/";
  content.guiPictures[dir + "Watch_Main.bmp"] = GuiButton(font, "Watch", 0, kWidth, kHeight);
  content.guiPictures[dir + "Watch_Down.bmp"] = GuiButton(font, "Watch", 1, kWidth, kHeight);
  content.guiPictures[dir + "Watch_Off.bmp"] = GuiButton(font, "Watch", 3, kWidth, kHeight);
  // The hover look is whole (the normal look with the gold ring over it): the button is
  // small enough to be drawn in one piece.
  Canvas hover = GuiButton(font, "Watch", 0, kWidth, kHeight);
  hover.Draw(GuiButton(font, "Watch", 2, kWidth, kHeight), 0, 0);
  content.guiPictures[dir + "Watch_Hover.bmp"] = hover;
}
