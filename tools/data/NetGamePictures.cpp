/*
 * Adds the network game's backdrop and its help buttons to a map of pictures. AddNetGamePictures
 * finds the bold interface font, lets GuiButton draw each button in four looks, and stores the
 * result of Backdrop beside them. Entries already in the map under the same paths are replaced.
 */
#include "NetGamePictures.h"

#include <cmath>

#include "GuiPictures.h"
#include "Style.h"

namespace {

const FontAsset* Find(const std::vector<FontAsset>& fonts, const std::string& type) {
  for (const FontAsset& f : fonts)
    if (f.type == type) return &f;
  return nullptr;
}

// Night blue with the two halves of a versus field: the opponent's half above a gold
// middle line, the player's below, and a faint grid of brick cells in each.
Canvas Backdrop() {
  Canvas c(640, 480);
  for (int y = 0; y < 480; ++y) {
    // The gradient is lightest at row 196, the centre of the gold line, and reaches plain night
    // blue about 203 rows away.
    const float t = std::fabs(y - 196.0f) / 284.0f;
    c.FillRect(0, y, 640, 1, Mix(style::kNightLight, style::kNight, std::min(1.0f, t * 1.4f)));
  }
  const Rgba grid = Mix(style::kNight, style::kSteelDark, 0.55f);
  for (int x = 20; x <= 620; x += 30) {
    c.FillRect(x, 46, 1, 140, grid);
    c.FillRect(x, 206, 1, 150, grid);
  }
  for (int y = 46; y <= 186; y += 15) c.FillRect(20, y, 600, 1, grid);
  for (int y = 206; y <= 356; y += 15) c.FillRect(20, y, 600, 1, grid);
  // Five rows from 194 to 198, strongest in the middle, give the line soft edges.
  const float greys[5] = {0.25f, 0.5f, 1.0f, 0.5f, 0.25f};
  for (int i = 0; i < 5; ++i)
    c.FillRect(18, 194 + i, 604, 1, Mix(style::kNight, style::kGold, greys[i]));
  for (int i = 0; i < 18; ++i) {
    // The brightness peaks at column 9 and falls off to both sides, which makes each border strip
    // look round; the right one mirrors the left.
    const float v = 1.0f - std::abs(i - 9) / 9.0f;
    c.FillRect(i, 0, 1, 480, Mix(style::kNight, style::kSteel, v));
    c.FillRect(639 - i, 0, 1, 480, Mix(style::kNight, style::kSteel, v));
  }
  return c;
}

}  // namespace

void AddNetGamePictures(const std::vector<FontAsset>& fonts, std::map<std::string, Canvas>& out) {
  const FontAsset* font = Find(fonts, "UIFontBold");
  const char* looks[] = {"_Main", "_Down", "_Hover", "_Off"};
  // Each word is both the label and part of the file name, as in NetGameHelpPrev_Main.bmp, so
  // changing a label also changes the path.
  for (const char* label : {"Prev", "Next", "Close"})
    for (int look = 0; look < 4; ++look)
      out[std::string("common/gui/NetGameHelp") + label + looks[look] + ".bmp"] =
          GuiButton(font, label, look);
  out["common/gui/NetGameBack.bmp"] = Backdrop();
}
