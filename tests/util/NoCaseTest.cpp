/*
 * Checks case-blind equality, prefix and suffix comparison with one table. Each row holds two
 * strings and the three expected answers, and the single parameterised test runs all three
 * functions on it.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/CaseName.h"
#include "util/NoCase.h"

namespace {

struct NoCaseCase {
  const char* name;
  std::string a, b;
  // For the last two, b is the part looked for at the start or end of a.
  bool equal, startsWith, endsWith;  // EqualNoCase(a, b), StartsWithNoCase(a, b), ...
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// object.
void PrintTo(const NoCaseCase& c, std::ostream* os) {
  *os << c.name;
}

class NoCase : public ::testing::TestWithParam<NoCaseCase> {};

TEST_P(NoCase, ComparesAsciiLettersWithoutRegardToCase) {
  const NoCaseCase& c = GetParam();
  EXPECT_EQ(EqualNoCase(c.a, c.b), c.equal);
  // Equality must hold in both directions; prefix and suffix tests are not symmetric, so they run
  // one way.
  EXPECT_EQ(EqualNoCase(c.b, c.a), c.equal);
  EXPECT_EQ(StartsWithNoCase(c.a, c.b), c.startsWith);
  EXPECT_EQ(EndsWithNoCase(c.a, c.b), c.endsWith);
}

// '@' and '`' differ by 0x20, just as 'A' and 'a' do, so folding by that bit alone would wrongly
// match them.
INSTANTIATE_TEST_SUITE_P(
    Table, NoCase,
    ::testing::Values(NoCaseCase{"Same", "Board", "Board", true, true, true},
                      NoCaseCase{"OtherCase", "HKLM:Software", "hklm:SOFTWARE", true, true, true},
                      NoCaseCase{"Prefix", "Explosive", "EXPLO", false, true, false},
                      NoCaseCase{"Suffix", "level.LEV", ".lev", false, false, true},
                      NoCaseCase{"Longer", "abc", "abcd", false, false, false},
                      NoCaseCase{"BothEmpty", "", "", true, true, true},
                      NoCaseCase{"EmptyPart", "abc", "", false, true, true},
                      // Only ASCII letters fold: neighbours of the letter ranges and bytes
                      // above 127 (Windows-1252 E acute, e acute) stay apart.
                      NoCaseCase{"AtAndBacktick", "@[", "`{", false, false, false},
                      NoCaseCase{"NonAscii", "\xC9t\xE9", "\xE9T\xC9", false, false, false},
                      NoCaseCase{"EmbeddedZero", std::string("a\0b", 3), std::string("A\0B", 3),
                                 true, true, true}),
    CaseName());

}  // namespace
