#include <gtest/gtest.h>

#include "os/Windows1252.h"

namespace {

TEST(Windows1252, TypedTextBecomesTheGamesBytes) {
  const struct {
    std::string utf8;
    std::string bytes;
  } cases[] = {
      {"abc", "abc"},
      {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9"},  // é
      {"\xE2\x82\xAC", "\x80"},            // euro sign
      {"\xC5\xB8", "\x9F"},                // Y with diaeresis
      {"\xE2\x98\x83x", "x"},              // a snowman has no byte
      {"\xC2\x81", ""},                    // a control that 1252 leaves unassigned
      {"\xC0\xA9", ""},                    // overlong
      {"\xED\xA0\x80", ""},                // surrogate
      {"\xC3", ""},                        // cut short
      {"\x80z\xC3(", "z("},                // stray and broken sequences
      {"\xF0\x9F\x98\x80!", "!"},          // four bytes, no byte
  };
  for (const auto& c : cases) EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.bytes) << c.utf8;
}

TEST(Windows1252, TheGamesBytesBecomeUtf8AndBack) {
  const struct {
    std::string bytes;
    std::string utf8;
  } cases[] = {
      {"abc", "abc"},
      {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},
      {"\x80", "\xE2\x82\xAC"},
      {"\x9F", "\xC5\xB8"},
      {"\xA0\xFF", "\xC2\xA0\xC3\xBF"},
      {"\x81", "\xEF\xBF\xBD"},  // unassigned: the replacement character
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Windows1252ToUtf8(c.bytes), c.utf8) << c.bytes;
    if (c.bytes != "\x81") {
      EXPECT_EQ(Utf8ToWindows1252(c.utf8), c.bytes) << c.bytes;
    }
  }
}

}  // namespace
