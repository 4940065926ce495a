// The board preview: the card-flip geometry line by line and what the pictures hold.
#include <gtest/gtest.h>

#include <cmath>

#include "screens/CVBoardPreview.h"
#include "screens/PreviewFlip.h"
#include "screens/StdGameTestSupport.h"

namespace {

TEST(PreviewFlip, LinesStartFurtherBackTheLowerTheyAre) {
  EXPECT_FLOAT_EQ(InitialFlipAngle(0, 192), 0.0f);
  EXPECT_FLOAT_EQ(InitialFlipAngle(96, 192), -kFlipQuarterTurn / 2);
  EXPECT_NEAR(InitialFlipAngle(191, 192), -(191.0f / 192.0f) * 1.570795f, 1e-6f);
  EXPECT_FLOAT_EQ(InitialFlipAngle(5, 0), 0.0f);
}

struct LineCase {
  const char* name;
  float angle;
  bool fromNew;
  int32_t width;
};

class PreviewLines : public ::testing::TestWithParam<LineCase> {};

// The width is that of the squeezed picture on a preview 256 pixels wide.
TEST_P(PreviewLines, PictureAndSqueezedWidth) {
  const LineCase& c = GetParam();
  const CVPreviewLine line = PreviewLineAt(c.angle, 256);
  EXPECT_EQ(line.fromNew, c.fromNew);
  EXPECT_EQ(line.width, c.width);
}

// Between 0 and half a turn the width is 256 times the absolute cosine, cut to a whole number: cos
// 1.0 gives 138.3 and so 138, cos 2.2 gives 150.7 and so 150. A negative angle means the line is
// still waiting and is drawn at full width, not at its cosine. The picture changes at a quarter
// turn, where the line is edge-on and the swap cannot be seen.
INSTANTIATE_TEST_SUITE_P(
    Cases, PreviewLines,
    ::testing::Values(LineCase{"NotYetTurningShowsTheOldLine", -0.5f, false, 256},
                      LineCase{"JustStartedIsFullWidthOld", 0.0f, false, 256},
                      LineCase{"TurningLineIsSqueezed", 1.0f, false, 138},
                      LineCase{"EdgeOnIsAlmostNothing", 1.5707f, false, 0},
                      LineCase{"PastTheEdgeShowsTheNewLine", 2.2f, true, 150},
                      LineCase{"TurnedOverIsFullWidthNew", 3.14159f, true, 256}),
    [](const ::testing::TestParamInfo<LineCase>& info) { return std::string(info.param.name); });

TEST(PreviewFlip, SqueezedLineIsCentredWithBlackBesideIt) {
  std::vector<uint16_t> oldLine(640, 0x1111), newLine(640, 0x2222), out(8, 0xFFFF);
  ComposePreviewLine(oldLine.data(), newLine.data(), 1.0f, 8, 640, out.data());
  // cos 1 of 8 pixels is 4, centred: 2 black, 4 old, 2 black.
  EXPECT_EQ(out, (std::vector<uint16_t>{0, 0, 0x1111, 0x1111, 0x1111, 0x1111, 0, 0}));
  // An angle past half a turn counts as finished. Its cosine would give only 7 of the 8 pixels.
  ComposePreviewLine(oldLine.data(), newLine.data(), 3.2f, 8, 640, out.data());
  EXPECT_EQ(out, std::vector<uint16_t>(8, 0x2222));
}

TEST(PreviewFlip, FullWidthLineSamplesTheSourceColumnsInSteps) {
  std::vector<uint16_t> source(640);
  for (int i = 0; i < 640; ++i) source[i] = static_cast<uint16_t>(i);
  std::vector<uint16_t> out(4);
  // Each source pixel holds its own column number, so the output shows which columns were read:
  // steps of 640 / 4 = 160. The negative angle keeps the line at full width.
  ComposePreviewLine(source.data(), source.data(), -1.0f, 4, 640, out.data());
  EXPECT_EQ(out, (std::vector<uint16_t>{0, 160, 320, 480}));
}

// Every test starts with two board sets, index 0 and 1, and a 64 by 48 preview that shows neither.
class BoardPreviewTest : public StdGameFixture {
 protected:
  void SetUp() override {
    Define("class CVBoardPreview\ntype P\nWidth 64\nHeight 48\n");
    type_ = TypeOf<CVBoardPreviewType>("CVBoardPreview", "P");
    ASSERT_NE(type_, nullptr);
    AddSet("First", 0);
    AddSet("Second", 0);
    preview_ = Make<CVBoardPreview>("CVBoardPreview", "P");
    ASSERT_NE(preview_, nullptr);
  }
  CVBoardPreviewType* type_ = nullptr;
  std::unique_ptr<CVBoardPreview> preview_;
};

TEST_F(BoardPreviewTest, ReadsItsSizeAndStartsStill) {
  EXPECT_EQ(preview_->GetWidth(), 64);
  EXPECT_EQ(preview_->GetHeight(), 48);
  EXPECT_FALSE(preview_->IsAnimating());
  // No set is shown as -1, the same value that clears the preview when passed to Show.
  EXPECT_EQ(preview_->ShownSet(), -1);
}

TEST_F(BoardPreviewTest, ShowingASetTurnsEveryLineOverFromTopToBottom) {
  preview_->Show(0);
  ASSERT_TRUE(preview_->IsAnimating());
  // A reference, so the checks after Think read the current angles and not a copy of the starting
  // ones.
  const std::vector<float>& angles = preview_->Angles();
  ASSERT_EQ(angles.size(), 48u);
  // Strictly falling angles make each line turn later than the one above it.
  for (size_t i = 1; i < angles.size(); ++i) EXPECT_LT(angles[i], angles[i - 1]);
  preview_->Think(100.0f);
  EXPECT_NEAR(angles[0], 100.0f * kFlipSpeed, 1e-5f);
  // The last line starts at almost minus a quarter turn and needs (pi + pi/2) / speed ms.
  const float total = (kFlipHalfTurn + kFlipQuarterTurn * 47.0f / 48.0f) / kFlipSpeed;
  float ran = 100.0f;
  // The second condition ends the loop even if the animation never does, so a fault fails the test
  // instead of hanging it.
  while (preview_->IsAnimating() && ran < total + 100.0f) {
    preview_->Think(10.0f);
    ran += 10.0f;
  }
  EXPECT_FALSE(preview_->IsAnimating());
  // The animation can stop only at a 10 ms step, so two steps of tolerance are allowed.
  EXPECT_NEAR(ran, total, 20.0f);
}

TEST_F(BoardPreviewTest, TheSameSetTwiceChangesNothingAndNoSetClears) {
  preview_->Show(0);
  // Two seconds in steps of 10 ms let the flip finish. Otherwise the next check could not tell a
  // restarted flip from one still running.
  for (int i = 0; i < 200; ++i) preview_->Think(10.0f);
  ASSERT_FALSE(preview_->IsAnimating());
  preview_->Show(0);
  EXPECT_FALSE(preview_->IsAnimating());
  preview_->Show(1);
  EXPECT_TRUE(preview_->IsAnimating());
  // The set shown before is remembered, because lines that have not yet turned over still draw it.
  EXPECT_EQ(preview_->PreviousSet(), 0);
  // Clearing does not flip: the animation stops at once and both pictures go black.
  preview_->Show(-1);
  EXPECT_FALSE(preview_->IsAnimating());
  for (uint16_t p : preview_->NewPicture()) ASSERT_EQ(p, 0);
  for (uint16_t p : preview_->OldPicture()) ASSERT_EQ(p, 0);
}

TEST_F(BoardPreviewTest, AnEmptyUpperHalfIsDrawnMirrored) {
  // Brick pictures in the screen's table: the set draws brick 1 as a solid block.
  ZGBitmap bitmap;
  bitmap.Allocate(16, 8, 24);
  std::fill(bitmap.pixels.begin(), bitmap.pixels.end(), 0xC0);
  ZGImageHandle handle = kNoImage;
  ASSERT_TRUE(screen_.LoadImage(bitmap, handle, 0));
  CVBoardSet& set = *state_.boardSets[0];
  // The image must be in place before Show, which draws the new picture from it.
  set.brickImages.push_back({handle, 16, 8, "red"});
  preview_->Show(0);
  // Two pixels inside the cell, to stay clear of its edge.
  const int32_t x = set.CellLeft(5) + 2;
  const auto at = [&](int32_t row) {
    // The picture is stored row by row, 640 pixels to a row, whatever the size of the preview.
    return preview_->NewPicture()[size_t(set.CellTop(row) + 2) * 640 + size_t(x)];
  };
  EXPECT_NE(at(12), 0);  // the brick itself
  EXPECT_NE(at(7), 0);   // its mirror: row 19 - 12
  // Row 3 would mirror row 16, and neither has a brick, so it stays black.
  EXPECT_EQ(at(3), 0);
}

}  // namespace
