#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "util/Random.h"

// std::mt19937 seeded through seed_seq-free state injection serves as the independent
// reference: its recurrence and tempering are the standard ones, only the seeding differs.
TEST(Random, MatchesIndependentMersenneTwisterGivenSameState) {
  ZGRandom ours;
  ours.Seed(19650218u);
  // Rebuild the same 1998-style state and feed it to the standard engine via its stream form.
  std::string state;
  uint32_t word = 19650218u;
  for (int i = 0; i < 624; ++i) {
    state += std::to_string(word) + " ";
    word *= 69069u;
  }
  state += "624";
  std::istringstream in(state);
  std::mt19937 reference;
  in >> reference;
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(ours.Next(), reference()) << "draw " << i;
}

TEST(Random, UnseededGeneratorUses4357) {
  ZGRandom unseeded;
  ZGRandom seeded;
  seeded.Seed(4357);
  EXPECT_FALSE(unseeded.IsSeeded());
  for (int i = 0; i < 10; ++i) EXPECT_EQ(unseeded.Next(), seeded.Next());
}

TEST(Random, RandomIntStaysInRangeAndZeroIsSafe) {
  ZGRandom random;
  random.Seed(1234);
  bool seen[4] = {};
  for (int i = 0; i < 1000; ++i) {
    const uint32_t v = random.Int(4);
    ASSERT_LT(v, 4u);
    seen[v] = true;
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2] && seen[3]);
  EXPECT_EQ(random.Int(0), 0u);
  EXPECT_EQ(random.Int(1), 0u);
}

TEST(Random, RandomFloatFollowsSinglePrecisionFormula) {
  ZGRandom reference;
  reference.Seed(99);
  ZGRandom random;
  random.Seed(99);
  for (int i = 0; i < 100; ++i) {
    const uint32_t draw = reference.Next();
    const float expected = (static_cast<float>(draw) * (1.0f / 4294967296.0f) - 0.5f) * 2.0f * 3.0f;
    const float got = random.Float(3.0f);
    ASSERT_EQ(got, expected);
    ASSERT_GE(got, -3.0f);
    ASSERT_LE(got, 3.0f);
  }
}
