// Reads the shipped font definitions and config.cfg with the game's definition reader, and
// checks that the game will build the same glyph and advance tables the generator drew.
#include <gtest/gtest.h>

#include "Generator.h"
#include "entity/ZGEntityRegistry.h"
#include "files/ZGDefinitionBlock.h"
#include "gui/ZGEntity2DGUIFont.h"

namespace {

// A failed parse is recorded but does not stop the test: the block is returned anyway, and the key
// checks made on it show what is missing.
ZGDefinitionBlock Load(const std::string& text) {
  ZGDefinitionBlock block;
  EXPECT_EQ(block.LoadFromMemory(text.data(), text.size()), 1);
  return block;
}

// FindKey selects the key that the following GetString reads, so the two calls must stay paired.
// An absent key yields an empty string.
std::string String(ZGDefinitionBlock& b, const char* key) {
  std::string v;
  if (b.FindKey(key)) b.GetString(v);
  return v;
}

int32_t Int(ZGDefinitionBlock& b, const char* key, int32_t fallback = -99999) {
  int32_t v = fallback;
  if (b.FindKey(key)) b.GetInt(v);
  return v;
}

class ShippedDefinitions : public ::testing::Test {
 protected:
  // Built once for the suite, since the tests only read it.
  static void SetUpTestSuite() {
    std::vector<std::string> errors;
    content_ = new GameContent(BuildContent(std::string(CORVENT_SOURCE_DIR) + "/data", errors));
  }
  static void TearDownTestSuite() { delete content_; }
  static GameContent* content_;
};
GameContent* ShippedDefinitions::content_ = nullptr;

TEST_F(ShippedDefinitions, FontsReadBackAsDrawn) {
  ASSERT_GE(content_->fonts.size(), 4u);
  for (const FontAsset& font : content_->fonts) {
    SCOPED_TRACE(font.type);
    ZGDefinitionBlock b = Load(font.definition);
    EXPECT_EQ(String(b, "class"), "font");
    EXPECT_EQ(String(b, "type"), font.type);
    EXPECT_EQ(String(b, "image"), font.sheetPath);
    EXPECT_EQ(String(b, "alphaimage"), font.maskPath);
    const int32_t charWidth = Int(b, "charwidth"), charHeight = Int(b, "charheight");
    EXPECT_EQ(charWidth, font.charWidth);
    EXPECT_EQ(charHeight, font.charHeight);
    EXPECT_EQ(font.sheet.Width() % charWidth, 0);
    EXPECT_EQ(font.sheet.Height() % charHeight, 0);
    // The characters, blanks, quotes and backslashes included, come back byte for byte.
    EXPECT_EQ(String(b, "chars"), font.chars);
    // The advance table as the font type builds it.
    std::vector<int> advances(256, (charWidth + Int(b, "offsetx", 0)) % 256);
    int32_t count = Int(b, "numfontelements", 0);
    for (int32_t i = 1; i <= count; ++i) {
      std::string key = "FontWidth" + std::to_string(i);
      ASSERT_TRUE(b.FindKey(key)) << key;
      char c = 0;
      int32_t w = -1;
      ASSERT_EQ(b.GetCharAndInt(c, w), 1) << key;
      advances[static_cast<unsigned char>(c)] = w;
    }
    for (int code = 32; code < 128; ++code)
      EXPECT_EQ(advances[code], font.advances[code]) << "code " << code;
    // The whole table, the letters from 128 up included, as the game's font type reads it.
    ZGEntityRegistry registry;
    ZGEntity2DGUIFontType type(&b, registry);
    for (int code = 32; code < 256; ++code)
      EXPECT_EQ(type.advance[code], font.advances[code]) << "code " << code;
    // Accented letters are as wide as their plain letters, not padded to the widest glyph.
    if (!font.fixedPitch)
      for (auto [accented, plain] : {std::pair{0xE9, 'e'}, {0xF6, 'o'}, {0xE5, 'a'}, {0xC9, 'E'}})
        EXPECT_EQ(type.advance[accented], type.advance[static_cast<unsigned char>(plain)])
            << "code " << accented;
    if (font.fixedPitch) {
      EXPECT_EQ(advances['1'], advances['W']);
      EXPECT_EQ(advances[' '], advances['W']);
    }
  }
}

TEST_F(ShippedDefinitions, ConfigHoldsTheStartUpKeys) {
  ZGDefinitionBlock b = Load(content_->texts.at("config.cfg"));
  // An absent key reads as -99999, so this fails unless the key is really there.
  EXPECT_EQ(Int(b, "ShowFPS"), 0);
  EXPECT_EQ(Int(b, "HighPriorityClass"), 0);
}

}  // namespace
