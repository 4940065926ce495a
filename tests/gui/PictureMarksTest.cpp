// Picture marks at the start of a line of a shipped text.
#include <gtest/gtest.h>

#include "gui/PictureMarks.h"

namespace {

struct MarkCase {
  // The text before the call; line and rest being equal means the mark was refused.
  std::string line;
  int32_t number;
  std::string rest;
};

// A refused mark gives 0 and leaves the line whole. The cases pin the range from both sides: 0 and
// 23 fail, 1 and 22 pass.
TEST(PictureMarks, OnlyAValidMarkAtTheStartIsTaken) {
  const MarkCase cases[] = {
      {"{capsule 8} Laser", 8, "Laser"},           {"{capsule 22}Skip", 22, "Skip"},
      {"{capsule 1}   Paddle", 1, "Paddle"},       {"{capsule 0} None", 0, "{capsule 0} None"},
      {"{capsule 23} Big", 0, "{capsule 23} Big"}, {"{capsule 8 Open", 0, "{capsule 8 Open"},
      {"{capsule -1} Neg", 0, "{capsule -1} Neg"}, {"Laser {capsule 8}", 0, "Laser {capsule 8}"},
      {"{capsule } Empty", 0, "{capsule } Empty"}, {"", 0, ""},
  };
  for (const MarkCase& c : cases) {
    // A copy, because TakeCapsuleMark cuts the mark and the spaces behind it out of its argument.
    std::string line = c.line;
    EXPECT_EQ(TakeCapsuleMark(line), c.number) << c.line;
    EXPECT_EQ(line, c.rest) << c.line;
  }
}

TEST(PictureMarks, EveryLineLosesItsMark) {
  EXPECT_EQ(WithoutCapsuleMarks("A\r\n{capsule 3} Ice\r\n{capsule 4} Boom"), "A\r\nIce\r\nBoom");
}

}  // namespace
