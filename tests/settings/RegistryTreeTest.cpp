/*
 * Checks the text form of a registry tree in both directions. A tree built with SetValue must come
 * back from Serialize and Parse with its bytes intact, and Parse must drop malformed lines yet
 * keep the good ones around them. Data is compared raw, so string terminators count.
 */
#include <gtest/gtest.h>

#include <string>

#include "settings/ZGRegistryTree.h"

TEST(RegistryTree, TextFormRoundTripsAnyBytes) {
  ZGRegistryTree tree;
  const std::string oddName = std::string("we\"ird%\n\xFF[]", 10);
  // The literal holds eight characters, so length 9 takes in its terminator; the appended zero
  // makes ten bytes, the last two zero.
  tree.SetValue("Software\\Odd", oddName, kZGRegString, std::string("a\"b%c\r\n\x80", 9) + '\0');
  tree.SetValue("Software\\Odd", "Embedded", kZGRegString, std::string("a\0b\0", 4));
  tree.SetValue("Software\\Odd", "Binary", kZGRegBinary, std::string("\0\1\2", 3));
  tree.SetValue("Software\\Odd", "Short dword", kZGRegDword, std::string("\7", 1));
  tree.SetValue("Software\\Odd", "Empty", 0, "");
  tree.SetValue("Software\\Odd\\Child [1]", "Count", kZGRegDword, std::string("\x2A\0\0\0", 4));

  const std::string text = tree.Serialize();
  const ZGRegistryTree back = ZGRegistryTree::Parse(text);
  EXPECT_EQ(back.Serialize(), text);
  // Equal texts would not reveal a byte already lost in the first Serialize, so the values are
  // looked up as well.
  const ZGRegistryValue* odd = back.FindValue("software\\odd", oddName);
  ASSERT_NE(odd, nullptr) << text;
  EXPECT_EQ(odd->data, std::string("a\"b%c\r\n\x80", 9) + '\0');
  EXPECT_EQ(back.FindValue("Software\\Odd", "embedded")->data, std::string("a\0b\0", 4));
  EXPECT_EQ(back.FindValue("Software\\Odd", "Short dword")->data, std::string("\7", 1));
  EXPECT_EQ(back.FindValue("Software\\Odd", "Empty")->type, 0u);
  EXPECT_NE(text.find("\"Count\"=dword:0000002a"), std::string::npos) << text;
  EXPECT_EQ(back.SubKeyNames("Software\\Odd"), std::vector<std::string>{"Child [1]"});
}

TEST(RegistryTree, BrokenLinesAreSkipped) {
  const ZGRegistryTree tree = ZGRegistryTree::Parse(
      "\"Orphan\"=dword:00000001\n"
      "[Software\\Good]\n"
      "\"A\"=dword:1\n"
      "\"B\"=dword:123456789\n"
      "\"C\"=hex(3):0g\n"
      "\"D\"=hex(3):01,\n"
      "\"E\"=\"unterminated\n"
      "\"F\"=\"bad %zz escape\"\n"
      "\"G\"=\"fine\"\n"
      "[Broken\n"
      "\"H\"=dword:00000002\n");
  EXPECT_EQ(tree.FindValue("", "Orphan"), nullptr);
  EXPECT_NE(tree.FindValue("Software\\Good", "A"), nullptr);
  // B has nine digits where A's single one is accepted, D ends on a comma, and H follows a broken
  // header, so it must not land in the key before it.
  for (const char* name : {"B", "C", "D", "E", "F", "H"}) {
    EXPECT_EQ(tree.FindValue("Software\\Good", name), nullptr) << name;
  }
  EXPECT_EQ(tree.FindValue("Software\\Good", "G")->data, std::string("fine\0", 5));
}
