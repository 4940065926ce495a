// "--seed N": the number the game's random generator starts from in a scripted run.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/CommandLine.h"

namespace {

// One row of the table: an argument list and what must come of it. A nullopt seed without
// `refused` means that the option was absent, which is a valid outcome.
struct SeedCase {
  const char* name;
  std::vector<std::string> args;
  std::optional<uint32_t> seed;  // nullopt with `refused`: the option is refused
  bool refused;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SeedCase. Without it a failure would print the row as raw bytes.
void PrintTo(const SeedCase& c, std::ostream* os) {
  *os << c.name;
}

class SeedOption : public ::testing::TestWithParam<SeedCase> {};

TEST_P(SeedOption, IsReadOrRefusedClearly) {
  const SeedCase& c = GetParam();
  const ZGCommandLine line = ParseCommandLine(c.args);
  if (c.refused) {
    EXPECT_EQ(line.error, "--seed needs a whole number from 0 to 4294967295");
    return;
  }
  EXPECT_TRUE(line.error.empty()) << line.error;
  // Comparing optionals keeps "no seed given" apart from seed 0.
  EXPECT_EQ(line.seed, c.seed);
  // The number is the option's own, never part of the game's command line.
  EXPECT_EQ(line.gameCommandLine.find_first_of("0123456789"), std::string::npos);
}

// The limits are both value and length: 4294967295 is 2^32 - 1, and ten digits are accepted even
// with leading zeros, while "00000000001" is refused for its eleventh digit although its value is
// 1.
const SeedCase kSeedCases[] = {
    {"Absent", {"--headless", "--quit-after", "5"}, std::nullopt, false},
    {"Zero", {"--seed", "0"}, 0u, false},
    {"Typical", {"--headless", "--seed", "7", "/net"}, 7u, false},
    {"LargestThatFits", {"--seed", "4294967295"}, 4294967295u, false},
    {"LeadingZeros", {"--seed", "0000000042"}, 42u, false},
    {"OneTooLarge", {"--seed", "4294967296"}, std::nullopt, true},
    {"ElevenDigits", {"--seed", "00000000001"}, std::nullopt, true},
    {"Negative", {"--seed", "-1"}, std::nullopt, true},
    {"Plus", {"--seed", "+1"}, std::nullopt, true},
    {"Hexadecimal", {"--seed", "0x10"}, std::nullopt, true},
    {"Word", {"--seed", "seven"}, std::nullopt, true},
    {"TrailingBlank", {"--seed", "7 "}, std::nullopt, true},
    {"Empty", {"--seed", ""}, std::nullopt, true},
    {"Missing", {"--seed"}, std::nullopt, true},
    {"AnotherOptionInstead", {"--seed", "--headless"}, std::nullopt, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, SeedOption, ::testing::ValuesIn(kSeedCases),
                         [](const ::testing::TestParamInfo<SeedCase>& info) {
                           // The row's name becomes part of the test's name, so it must be unique
                           // and hold only letters, digits or underscores.
                           return std::string(info.param.name);
                         });

TEST(SeedOptionHelp, IsListedInTheUsageText) {
  EXPECT_NE(UsageText().find("--seed N"), std::string::npos);
}

}  // namespace
