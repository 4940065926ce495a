// The packs are named by what they hold: eight different names, none a bare number, each
// fitting every picture it is drawn on, and the standard-game menu's tool tip of every pack
// button telling the pack's name and what it holds.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "Generator.h"
#include "PackNames.h"

namespace {

int Width(const FontAsset& font, const std::string& text) {
  int w = 0;
  for (unsigned char c : text) w += font.advances[c];
  return w;
}

const FontAsset* Font(const GameContent& content, const std::string& type) {
  for (const FontAsset& f : content.fonts)
    if (f.type == type) return &f;
  return nullptr;
}

// The pack button's tool tip in a menu definition: the first "tooltip" line of its block.
std::string ToolTip(const std::string& ent, int button) {
  const std::string head = "Pack" + std::to_string(button) + "BtnEnt @{";
  const size_t at = ent.find(head);
  if (at == std::string::npos) return "";
  std::smatch m;
  const std::string rest = ent.substr(at);
  static const std::regex tip("\n\\s*tooltip ([^\r\n]*)");
  return std::regex_search(rest, m, tip) ? m[1].str() : "";
}

TEST(PackNames, EightNamesOfOurOwnThatFitEveryPicture) {
  std::vector<std::string> errors;
  const GameContent content = BuildContent(std::string(CORVENT_SOURCE_DIR) + "/data", errors);
  ASSERT_TRUE(errors.empty()) << errors.front();
  const FontAsset* bold = Font(content, "UIFontBold");
  const FontAsset* heading = Font(content, "HeadingFont");
  ASSERT_NE(bold, nullptr);
  ASSERT_NE(heading, nullptr);
  // Room for the label: the game menu's button (104 wide, text after the gem at 26, a
  // 6-pixel border), the high-score button (72 wide, centred, 7 pixels each side for the
  // border and some air) and the banners (game menu: 212 wide from 36; high scores: 200
  // wide, centred, 8 each side).
  struct Room {
    const char* picture;
    const FontAsset* font;
    int width;
  };
  const Room rooms[] = {{"game menu button", bold, 104 - 26 - 6},
                        {"high-score button", bold, 72 - 2 * 7},
                        {"game menu banner", heading, 212 - 36 - 6},
                        {"high-score banner", heading, 200 - 2 * 8}};
  std::set<std::string> seen;
  for (int pack = 0; pack < 8; ++pack) {
    const std::string name = PackName(pack);
    SCOPED_TRACE(name);
    EXPECT_TRUE(seen.insert(name).second) << "two packs share a name";
    EXPECT_FALSE(std::regex_search(name, std::regex("[0-9]"))) << "a number, not a name";
    EXPECT_FALSE(std::string(PackNamingOf(pack).holds).empty());
    for (const Room& room : rooms)
      EXPECT_LE(Width(*room.font, name), room.width) << "too wide for the " << room.picture;
  }
}

TEST(PackNames, EveryPackButtonsToolTipTellsWhatThePackHolds) {
  std::ifstream in(std::filesystem::path(CORVENT_SOURCE_DIR) / "data/gui/StdGameMenu.ent",
                   std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  for (int pack = 0; pack < 8; ++pack) {
    const PackNaming& naming = PackNamingOf(pack);
    EXPECT_EQ(ToolTip(text.str(), pack + 1), std::string(naming.name) + ": " + naming.holds);
  }
}

}  // namespace
