/*
 * Tests GUID formatting, parsing and creation, and URL encoding with both ways of writing a space.
 * The GUID cases cover field order, letter case and malformed text; the encoding cases come from a
 * table.
 */
#include <gtest/gtest.h>

#include "util/Guid.h"
#include "util/UrlEncode.h"

TEST(Guid, AllAbBytesFormat) {
  ZGGuid g{0xABABABAB, 0xABAB, 0xABAB, {0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB, 0xAB}};
  EXPECT_EQ(GuidToString(g), "ABABABAB-ABAB-ABAB-ABAB-ABABABABABAB");
}

TEST(Guid, RoundTripAndFieldOrder) {
  // Distinct bytes expose a swapped field: the first two of the eight form the fourth group, the
  // other six the last.
  ZGGuid g{0x01234567, 0x89AB, 0xCDEF, {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE}};
  const std::string text = GuidToString(g);
  EXPECT_EQ(text, "01234567-89AB-CDEF-1032-547698BADCFE");
  ZGGuid back;
  EXPECT_EQ(StringToGuid("01234567-89ab-cdef-1032-547698badcfe", back), 1);
  EXPECT_EQ(back, g);
}

TEST(Guid, MalformedTextGivesZero) {
  const char* bad[] = {
      "01234567-89AB-CDEF-1032-547698BADC",   // ten byte fields only
      "01234567-89AB-CDEF-1032",              // missing tail
      "0123456G-89AB-CDEF-1032-547698BADCFE", // not hexadecimal
      "{01234567-89AB-CDEF-1032-547698BADCFE}",
      "",
  };
  for (const char* text : bad) {
    // Starts non-zero, so IsZero proves that a failed parse cleared the value.
    ZGGuid g{1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    EXPECT_EQ(StringToGuid(text, g), 0) << text;
    EXPECT_TRUE(g.IsZero()) << text;
  }
}

TEST(Guid, CreatedGuidsDiffer) { EXPECT_NE(CreateGuid(), CreateGuid()); }

TEST(UrlEncode, Cases) {
  struct Case {
    std::string in;
    bool plus;
    std::string out;
  } cases[] = {
      {"a \n", true, "a+%0A"},
      {"a \n", false, "a%20%0A"},
      {"\xE9", true, "%E9"},
      {"Az09", false, "Az09"},
      {"-_.~", true, "%2D%5F%2E%7E"},
      {std::string(5000, '/'), false, ""},
  };
  // Index 5 is the row of slashes, so rows added before it shift this number. The expected text
  // grows to 15000 characters.
  cases[5].out.clear();
  for (int i = 0; i < 5000; ++i) cases[5].out += "%2F";
  for (const auto& c : cases) EXPECT_EQ(UrlEncode(c.in, c.plus), c.out) << c.in.substr(0, 10);
}
