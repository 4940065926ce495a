/*
 * Draws the board-set editor's pictures and stores them in the content's GUI picture map, keyed by
 * file path. AddEditorPictures is the entry point: it makes the backdrop, then every labelled
 * button in four looks, then a palette button for each usable brick frame. It reads the content's
 * fonts and the 16-pixel brick list, so both must be filled in before it runs. The look number 0
 * to 3 selects the file suffix and, in most cases, the drawing style too.
 */
#include "EditorPictures.h"

#include <cmath>

#include "GuiPictures.h"
#include "StdGamePictures.h"
#include "Style.h"

namespace {

const std::string kDir = "common/gui/Editor/";
const char* const kLooks[] = {"_Main", "_Down", "_Hover", "_Off"};

// The result points into the vector, so it holds only while the vector is unchanged; it is null
// when no font has that type.
const FontAsset* Find(const std::vector<FontAsset>& fonts, const std::string& type) {
  for (const FontAsset& f : fonts)
    if (f.type == type) return &f;
  return nullptr;
}

Canvas Backdrop() {
  Canvas c(640, 480);
  for (int y = 0; y < 480; ++y) {
    // Dividing by 479 rather than 480 makes the last row reach exactly 1, the full dark end of the
    // gradient.
    const float t = y / 479.0f;
    for (int x = 0; x < 640; ++x) {
      // The glow is an ellipse centred on (320, 40). It fades to nothing at 420 pixels sideways or
      // 380 down: at (320, 420) dy is 1, so glow is 0.
      const float dx = (x - 320) / 420.0f, dy = (y - 40) / 380.0f;
      const float glow = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
      const Rgba base = Mix(style::kNightLight, Shade(style::kNight, 0.55f), t);
      c.Set(x, y, Mix(base, Shade(style::kNightLight, 1.5f), glow * 0.3f));
    }
  }
  InsetWell(c, 18, 38, 604, 324);    // the board
  InsetWell(c, 14, 368, 478, 108);   // palette and tools
  InsetWell(c, 502, 368, 124, 108);  // the board list
  return c;
}

// A palette button: the brick on a dark tile; pressed sits a pixel lower, hover has a
// steel ring, the brick in hand a gold frame.
Canvas PaletteButton(const Canvas& brick, int look) {
  // The 20-pixel tile leaves two pixels around a 16-pixel brick, just enough for the gold frame.
  // Pressed, the brick covers rows 3 to 18 and still clears the edge row.
  Canvas c(20, 20);
  const Rgba edge = look == 3 ? style::kGold : look == 2 ? style::kSteel : style::kSteelDark;
  c.FillRect(0, 0, 20, 20, edge);
  const int inset = look == 3 ? 2 : 1;
  c.FillRect(inset, inset, 20 - 2 * inset, 20 - 2 * inset, Shade(style::kNight, 0.8f));
  c.Draw(brick, 2, look == 1 ? 3 : 2);
  return c;
}

struct Labelled {
  const char* file;
  const char* label;
  int width, height;
  bool offIsChosen;  // the "_Off" look shows the tool in hand, not a disabled button
};

// The first name goes into the file path and the second is the text drawn, so a label can change
// without renaming its pictures.
const Labelled kButtons[] = {
    {"Set", "Set", 48, 24, false},      {"Open", "Open", 48, 24, false},
    {"Test", "Test", 48, 24, false},    {"Check", "Check", 48, 24, false},
    {"Save", "Save", 48, 24, false},    {"Back", "Back", 48, 24, false},
    {"Pen", "Pen", 46, 22, true},       {"Line", "Line", 46, 22, true},
    {"Rect", "Box", 46, 22, true},      {"Undo", "Undo", 46, 22, false},
    {"Redo", "Redo", 46, 22, false},    {"Add", "Add", 48, 22, false},
    {"Copy", "Copy", 48, 22, false},    {"Up", "Up", 48, 22, false},
    {"Down", "Down", 48, 22, false},    {"Delete", "Del", 48, 22, false},
    {"Prev", "<", 22, 22, false},       {"Next", ">", 22, 22, false},
    {"MirrorLR", "L|R", 46, 22, false}, {"MirrorLROn", "L|R", 46, 22, true},
    {"MirrorTB", "T/B", 46, 22, false}, {"MirrorTBOn", "T/B", 46, 22, true},
};

}  // namespace

const std::vector<int>& EditorPaletteImages() {
  // Values are one-based image numbers, but a button's file is named after its position: image 24
  // stands eighteenth and becomes Brick18. Reordering the list therefore changes which brick each
  // numbered file shows.
  static const std::vector<int> images = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                          12, 13, 14, 15, 16, 17, 24, 21, 22, 23, 27};
  return images;
}

void AddEditorPictures(GameContent& content) {
  const FontAsset* font = Find(content.fonts, "UIFontBold");
  content.guiPictures[kDir + "Back.bmp"] = Backdrop();
  for (const Labelled& b : kButtons)
    for (int look = 0; look < 4; ++look) {
      // A switch that is on, or a tool in hand, looks pressed in and lit.
      const bool on = std::string(b.file).size() > 2 && std::string(b.file).ends_with("On");
      int drawn = look;
      // The "On" pictures are drawn pressed for every look except hover, which keeps its own
      // style.
      if (on) drawn = look == 2 ? 2 : 1;
      // Pen_Off is thus drawn pressed, while Undo_Off keeps look 3.
      if (b.offIsChosen && !on && look == 3) drawn = 1;
      content.guiPictures[kDir + b.file + kLooks[look] + ".bmp"] =
          GuiButton(font, b.label, drawn, b.width, b.height);
    }
  const auto it = content.imageLists.find("common/images/Bricks16.img");
  // Without the brick list, the backdrop and labelled buttons already added remain.
  if (it == content.imageLists.end()) return;
  const std::vector<int>& images = EditorPaletteImages();
  for (size_t i = 0; i < images.size(); ++i) {
    const size_t frame = static_cast<size_t>(images[i] - 1);
    // A skipped image still uses up its number, so later bricks keep their file names.
    if (frame >= it->second.frames.size()) continue;
    const Canvas& brick = it->second.frames[frame].rgba;
    for (int look = 0; look < 4; ++look)
      content.guiPictures[kDir + "Brick" + std::to_string(i + 1) + kLooks[look] + ".bmp"] =
          PaletteButton(brick, look);
  }
}
