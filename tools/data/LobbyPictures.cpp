/*
 * Adds the lobby's pictures to a GameContent whose fonts are already filled. A table of file
 * names, labels and sizes drives the buttons, which GuiButton draws in four looks. The backdrop,
 * field boxes and game frame are composed here from flat fills and blended panels. Still pictures
 * go to guiPictures, while the ball's frames go to imageLists as one list.
 */
#include "LobbyPictures.h"

#include <cmath>

#include "GuiPictures.h"
#include "Style.h"

namespace {

// Null when the type is absent; the buttons and the game frame are then drawn without their text.
// The pointer is into the fonts vector, so that must not change while it is used.
const FontAsset* FindFont(const std::vector<FontAsset>& fonts, const std::string& type) {
  for (const FontAsset& f : fonts)
    if (f.type == type) return &f;
  return nullptr;
}

// The file part only forms the path and the label is what gets drawn, so two entries may share a
// label: ChatRoom and Invite both show "Chat Room" in different sizes.
struct LobbyButton {
  const char* file;
  const char* label;
  int width;
  int height;
};

// File names are "common/gui/Lobby<file>_<look>.bmp".
constexpr LobbyButton kButtons[] = {
    {"MainMenu", "Main Menu", 104, 26},
    {"FindGame", "Find Game", 104, 26},
    {"HostGame", "Host Game", 104, 26},
    {"Help", "Help", 104, 26},
    {"Settings", "Settings", 104, 26},
    {"Chat", "Chat", 96, 24},
    {"ChatRoom", "Chat Room", 96, 24},
    {"Challenge", "Challenge", 96, 24},
    {"Remove", "Remove", 96, 24},
    {"Mute", "Mute", 96, 24},
    {"Change", "Change", 80, 22},
    {"Join", "Join Game", 96, 24},
    {"Create", "Create", 80, 24},
    {"Edit", "Edit", 80, 24},
    {"Delete", "Delete", 80, 24},
    {"LogOut", "Log Out", 80, 24},
    {"Use", "Log In", 80, 24},
    {"Close", "Close", 80, 24},
    {"Send", "Send", 80, 24},
    {"OK", "OK", 80, 24},
    {"Leave", "Leave", 80, 24},
    {"Invite", "Chat Room", 80, 24},
    {"News", "News", 96, 24},
    {"Post", "Post", 80, 24},
    {"Online", "Online", 58, 20},
    {"Name", "Name", 58, 20},
    {"Rank", "Rank", 58, 20},
    {"ShowAll", "All", 58, 20},
    {"Remember", "Remember: Yes", 140, 20},
    {"Forget", "Remember: No", 140, 20},
    // The box of a room that does not answer.
    {"ChangeRoom", "Change", 104, 26},
    {"Retry", "Retry", 104, 26},
};

// A sunken box behind an input field.
Canvas FieldBox(int w, int h) {
  // Dark lines at the top and left with light ones at the bottom and right make the box look
  // pressed in. The light lines are drawn later and so take the shared corners.
  Canvas c(w, h, style::kShadow);
  c.FillRect(1, 1, w - 2, h - 2, Mix(style::kNight, style::kShadow, 0.4f));
  c.FillRect(0, 0, w, 1, style::kSteelDark);
  c.FillRect(0, 0, 1, h, style::kSteelDark);
  c.FillRect(0, h - 1, w, 1, style::kSteel);
  c.FillRect(w - 1, 0, 1, h, style::kSteel);
  return c;
}

// An outlined panel: a translucent night face and a thin gold rule.
void PanelOutline(Canvas& c, int x, int y, int w, int h, const Rgba& edge) {
  // The face is blended at 0.55, so what is already on the canvas shows through; the background
  // must be drawn before this is called.
  for (int yy = y; yy < y + h; ++yy)
    for (int xx = x; xx < x + w; ++xx) c.Blend(xx, yy, style::kNight, 0.55f);
  // The rule lies inside the w x h box, so a panel never grows past the size it was given.
  c.FillRect(x, y, w, 1, edge);
  c.FillRect(x, y + h - 1, w, 1, edge);
  c.FillRect(x, y, 1, h, edge);
  c.FillRect(x + w - 1, y, 1, h, edge);
}

Canvas Backdrop() {
  Canvas c(640, 480);
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) {
      // The glow is 1 at (470, 120) and about 0.37 at 300 pixels away. The weight below therefore
      // runs from near 0.25 up to 0.75.
      const float glow =
          std::exp(-((x - 470.0f) * (x - 470.0f) + (y - 120.0f) * (y - 120.0f)) / 90000.0f);
      Rgba base = Mix(style::kNight, style::kNightLight, 0.25f + 0.5f * glow);
      // Marks every 23rd pixel of a row, shifted two to the left on each row down, which gives a
      // fine slanted texture.
      if ((x + 2 * y) % 23 == 0) base = Mix(base, style::kNightLight, 0.5f);
      c.Set(x, y, base);
    }
  // Header strip, the player column, the details column and the status strip.
  for (int y = 0; y < 70; ++y)
    c.FillRect(0, y, 640, 1, Mix(Shade(style::kGoldDeep, 0.35f), style::kNight, y / 70.0f));
  c.FillRect(0, 70, 640, 2, style::kGoldDeep);
  // The two columns cover x 8 to 269 and 280 to 631 and both end at row 341; the strip below
  // starts at row 350. Positions of anything placed over this picture depend on these numbers.
  PanelOutline(c, 8, 80, 262, 262, style::kSteelDark);
  PanelOutline(c, 280, 80, 352, 262, style::kSteelDark);
  PanelOutline(c, 8, 350, 624, 92, style::kSteelDark);
  return c;
}

// The frame around a hosted game, with the captions of its values.
Canvas GameFrame(const FontAsset* small) {
  Canvas c(332, 88);
  PanelOutline(c, 0, 0, 332, 88, style::kGold);
  // Without the small font only the outer frame is drawn; the preview box is left out as well.
  if (small) {
    Canvas text(332, 88);
    // The preview of the set's first board sits on the left (96 x 72 from 6, 8).
    PanelOutline(c, 5, 7, 98, 74, style::kGoldDeep);
    // The box before this covers x 5 to 102 and y 7 to 80, one pixel more than the preview on each
    // side. Captions start at 108 to clear it, and the three value lines are 16 pixels apart.
    DrawFontText(text, *small, 108, 2, "HOSTED GAME");
    DrawFontText(text, *small, 108, 36, "Difficulty");
    DrawFontText(text, *small, 108, 52, "Random boards");
    DrawFontText(text, *small, 108, 68, "Time limit");
    c.Draw(text, 0, 0);
  }
  return c;
}

// A ball turning through eight frames: a gold sphere with a moving highlight.
ImageList BallFrames() {
  ImageList list;
  for (int f = 0; f < 8; ++f) {
    Canvas c(20, 20);
    c.Disc(10, 10, 8.5f, style::kGoldDeep);
    c.Disc(10, 10, 7.0f, style::kGold);
    // Each frame turns the highlight by 45 degrees, so frame 7 leads back to frame 0 without a
    // jump. As y grows downwards, frame 2 has it below the centre, at (10, 14).
    const float a = static_cast<float>(f) * 3.14159265f / 4.0f;
    // The highlight reaches 4.0 + 2.6 = 6.6 from the centre, which keeps it inside the gold disc
    // of radius 7.
    c.Disc(10 + 4.0f * std::cos(a), 10 + 4.0f * std::sin(a), 2.6f, style::kCream);
    list.Add("Ball" + std::to_string(f), c);
  }
  return list;
}

}  // namespace

void AddLobbyPictures(GameContent& content) {
  const FontAsset* font = FindFont(content.fonts, "UIFontBold");
  // The suffixes follow GuiButton's look numbers, so their order must not change.
  const char* looks[] = {"_Main", "_Down", "_Hover", "_Off"};
  for (const LobbyButton& b : kButtons)
    for (int look = 0; look < 4; ++look)
      content.guiPictures[std::string("common/gui/Lobby") + b.file + looks[look] + ".bmp"] =
          GuiButton(font, b.label, look, b.width, b.height);
  content.guiPictures["common/gui/LobbyBack.bmp"] = Backdrop();
  content.guiPictures["common/gui/LobbyField.bmp"] = FieldBox(214, 22);
  content.guiPictures["common/gui/LobbyNotesField.bmp"] = FieldBox(300, 22);
  content.guiPictures["common/gui/LobbyGameFrame.bmp"] =
      GameFrame(FindFont(content.fonts, "SmallFont"));
  content.imageLists["common/images/LobbyBall.img"] = BallFrames();
}
