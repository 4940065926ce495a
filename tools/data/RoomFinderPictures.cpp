// Pictures of the room chooser, the room finder and the room editor: their buttons in the
// shared look and the sunken fields the typed texts sit in.
#include "GuiPictures.h"
#include "Style.h"

namespace {

// A sunken field: night blue with a steel edge, lighter at the bottom right.
Canvas Field(int w, int h) {
  Canvas c(w, h);
  c.FillRect(0, 0, w, h, style::kSteelDark);
  c.FillRect(1, 1, w - 1, h - 1, style::kSteel);
  c.FillRect(1, 1, w - 2, h - 2, Mix(style::kNight, style::kShadow, 0.4f));
  return c;
}

}  // namespace

void AddRoomFinderPictures(std::map<std::string, Canvas>& out,
                           const std::vector<FontAsset>& fonts) {
  const FontAsset* font = nullptr;
  for (const FontAsset& f : fonts) {
    if (f.type == "UIFontBold") font = &f;
  }
  const char* looks[] = {"_Main", "_Down", "_Hover", "_Off"};
  for (const char* label : {"Use", "Activate", "Find", "Refresh", "Create", "Edit", "Delete"}) {
    for (int look = 0; look < 4; ++look) {
      out[std::string("common/gui/Room") + label + looks[look] + ".bmp"] =
          GuiButton(font, label, look);
    }
  }
  out["common/gui/RoomFieldLong.bmp"] = Field(420, 22);
  out["common/gui/RoomField.bmp"] = Field(230, 22);
  out["common/gui/RoomPortField.bmp"] = Field(80, 22);
  // The list's panel: the rows sit on it.
  Canvas details(310, 166);
  details.FillRect(0, 0, 310, 166, style::kSteelDark);
  details.FillRect(1, 1, 308, 164, Mix(style::kNight, style::kNightLight, 0.35f));
  out["common/gui/RoomDetails.bmp"] = details;
}
