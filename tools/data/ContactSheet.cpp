/*
 * Draws the generated content, from fonts and image lists to GUI pictures, onto one tall labelled
 * sheet for viewing. A single y runs down the page: section() moves it past a heading, and every
 * block moves it past its own pictures, so blocks can be reordered but must leave y below what
 * they drew. Within a block x runs along the row and wraps near the right edge. The sheet is
 * cropped to the height used before the board pages are added under it.
 */
#include <algorithm>

#include "BoardSheet.h"
#include "Generator.h"
#include "Style.h"

namespace {

// Falls back to the first font when the type is missing, so the result is null only if the content
// has no fonts at all.
const FontAsset* FindFont(const GameContent& c, const std::string& type) {
  for (const FontAsset& f : c.fonts)
    if (f.type == type) return &f;
  return c.fonts.empty() ? nullptr : &c.fonts.front();
}

// Repeats each source pixel as a k by k block, which keeps small pictures sharp where smoothing
// would blur them.
Canvas Upscale(const Canvas& c, int k) {
  Canvas out(c.Width() * k, c.Height() * k);
  for (int y = 0; y < out.Height(); ++y)
    for (int x = 0; x < out.Width(); ++x) out.At(x, y) = c.At(x / k, y / k);
  return out;
}

// Frames of a list drawn over a panel colour, as the game would show them.
Canvas Framed(const ListFrame& f) {
  return f.isPalette ? PaletteToCanvas(f.palette) : f.rgba;
}

}  // namespace

Canvas MakeContactSheet(const GameContent& content) {
  constexpr int kWidth = 1400;
  // The height is a working limit: Canvas drops what is drawn beyond it, so content that grows
  // past it needs a larger number here.
  Canvas sheet(kWidth, 4000, style::kNight);
  const FontAsset* label = FindFont(content, "UIFontBold");
  const FontAsset* heading = FindFont(content, "HeadingFont");
  int y = 16;
  // Skips the text when there is no font, so the callers need no null check.
  auto text = [&](const FontAsset* f, int x, int yy, const std::string& s) {
    if (f) DrawFontText(sheet, *f, x, yy, s);
  };
  // Leaves y 12 pixels below the heading's height: 2 of gap, 2 for the rule and 8 free before the
  // content. Without a heading font a height of 20 stands in.
  auto section = [&](const std::string& title) {
    y += 10;
    sheet.FillRect(16, y + (heading ? heading->charHeight : 20) + 2, kWidth - 32, 2,
                   style::kGoldDeep);
    text(heading, 16, y, title);
    y += (heading ? heading->charHeight : 20) + 12;
  };

  if (const FontAsset* title = FindFont(content, "TitleFont"))
    text(title, 16, y, "Corvent - the look at a glance");
  y += 52;

  section("Fonts");
  for (const FontAsset& f : content.fonts) {
    text(label, 16, y, f.type);
    std::string sample = f.fixedPitch
                             ? "Score  %5d:    1250  | 0123456789 ABC xyz"
                             : "The quick brown fox jumps over the lazy dog 0123456789 !?&";
    text(&f, 170, y, sample);
    int h = f.charHeight + 4;
    // The two list fonts get a second line with character codes between 202 and 225, where code 32
    // puts a space between groups. Doubling h makes room for it.
    if (f.type == "ListFont" || f.type == "ListFontBold") {
      std::string icons = "Icons: ";
      for (int code : {202, 204, 207, 208, 210, 217, 218, 32,  211, 212, 32,  213, 214,
                       32,  215, 216, 32,  220, 221, 32,  222, 223, 32,  224, 225})
        icons += static_cast<char>(code);
      text(&f, 170, y + h, icons);
      h *= 2;
    }
    y += h + 4;
  }

  for (const char* list : {"common/images/Bricks30.img", "common/images/Bricks16.img"}) {
    section(std::string("Bricks: ") + list);
    // at() throws when the list is missing, so the lists fetched this way must exist before a
    // sheet can be made.
    const ImageList& bricks = content.imageLists.at(list);
    int x = 16;
    for (size_t i = 0; i < bricks.frames.size(); ++i) {
      Canvas big = Upscale(bricks.frames[i].rgba, 2);
      if (x + big.Width() + 16 > kWidth) x = 16, y += big.Height() + 26;
      sheet.Draw(big, x, y);
      // Numbered from 1 to match the cell values in boards, where 0 means an empty cell.
      text(FindFont(content, "SmallFont"), x, y + big.Height() + 2,
           std::to_string(i + 1) + " " + bricks.frames[i].name);
      // Narrow bricks still take 70 pixels so that their captions have room.
      x += std::max(big.Width(), 70) + 10;
    }
    y += 30 + 26;
  }

  section("Power-up capsules (images 0 to 21 = power-ups 1 to 22)");
  {
    const ImageList& caps = content.imageLists.at("common/images/PowerUps.img");
    int x = 16;
    for (const ListFrame& f : caps.frames) {
      Canvas big = Upscale(f.rgba, 2);
      // Steps of 124 put eleven capsules in a row: the last starts at x = 1256, and the next, at
      // 1380, would not fit.
      if (x + 120 > kWidth) x = 16, y += big.Height() + 26;
      sheet.Draw(big, x, y);
      text(FindFont(content, "SmallFont"), x, y + big.Height() + 2, f.name);
      x += 124;
    }
    y += 36 + 30;
  }

  section("Paddle frames: state 0, 1, 2 (rows); sizes 4 to 0, four frames each");
  {
    const ImageList& pad = content.imageLists.at("common/images/Paddle.img");
    for (int state = 0; state < 3; ++state)
      for (int half = 0; half < 2; ++half) {
        int x = 16;
        for (int i = half * 10; i < half * 10 + 10; ++i) {
          // A state owns 20 consecutive frames, shown as two rows of ten; the second row of state
          // 2 is frames 50 to 59. The list therefore needs at least 60 frames.
          const Canvas& f = pad.frames[state * 20 + i].rgba;
          sheet.Draw(f, x, y);
          x += f.Width() + 8;
        }
        y += 20;
      }
  }

  for (const char* list : {"common/images/FireExplosion.img", "common/images/IceExplosion.img"}) {
    section(std::string("Explosion: ") + list + " (every third frame, then the ball texture)");
    const ImageList& ex = content.imageLists.at(list);
    int x = 16;
    // Steps by three while that stays short of the last frame, then by one so that the last is not
    // jumped over. With 18 frames it draws 0, 3, 6, 9, 12, 15 and then 17; the test below drops
    // 16.
    for (size_t i = 0; i < ex.frames.size(); i += (i + 3 < ex.frames.size() - 1 ? 3 : 1)) {
      if (i < ex.frames.size() - 1 && i % 3 != 0) continue;
      sheet.Draw(Framed(ex.frames[i]), x, y);
      x += 68;
    }
    y += 72;
  }

  section("Backgrounds (640 x 480, 256 colours; shown at 40 %)");
  {
    const ImageList& bg = content.imageLists.at("common/images/Backgrounds.img");
    int x = 16;
    for (size_t i = 0; i < bg.frames.size(); ++i) {
      Canvas thumb = Framed(bg.frames[i]).Scaled(256, 192);
      if (x + 256 > kWidth) x = 16, y += 192 + 26;
      sheet.Blit(thumb, x, y);
      // Numbered from 0, as a board's background number is.
      text(label, x, y + 194, std::to_string(i) + " " + bg.frames[i].name);
      x += 266;
    }
    y += 192 + 30;
  }

  section("GUI: buttons (normal, pressed, hover ring, disabled), arrows, cursor, frame pieces");
  {
    int x = 16, rowHeight = 0;
    for (const auto& [path, picture] : content.guiPictures) {
      // The pictures differ in size, so a wrap moves down by the tallest of the finished row and
      // starts measuring again.
      if (x + picture.Width() > kWidth - 16) x = 16, y += rowHeight + 8, rowHeight = 0;
      sheet.Draw(picture, x, y);
      x += picture.Width() + 8;
      rowHeight = std::max(rowHeight, picture.Height());
    }
    y += rowHeight + 16;
  }

  section("Standard game: pack banners and not-installed cards");
  {
    int x = 16, rowHeight = 0;
    for (const char* path : {"common/gui/StdGame/PackBanners.img", "common/gui/StdGame/NotInstalled.img"}) {
      auto it = content.imageLists.find(path);
      // These two lists are optional: a missing one is passed over, unlike the lists fetched with
      // at().
      if (it == content.imageLists.end()) continue;
      for (const ListFrame& frame : it->second.frames) {
        const Canvas picture = Framed(frame);
        if (x + picture.Width() > kWidth - 16) x = 16, y += rowHeight + 8, rowHeight = 0;
        sheet.Draw(picture, x, y);
        x += picture.Width() + 8;
        rowHeight = std::max(rowHeight, picture.Height());
      }
    }
    y += rowHeight + 16;
  }
  return AppendBoardPages(sheet.Crop(0, 0, kWidth, std::min(y + 16, sheet.Height())), content);
}
