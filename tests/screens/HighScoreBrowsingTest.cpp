// Browsing the tables of other board sets, and what stops it: while a new entry waits for
// its name, the wheel, the list and the pack buttons leave the table alone.
#include "ScoreScreensFixture.h"

namespace scorescreens {
namespace {

class HighScoreBrowsing : public ScoreScreensTest {
 protected:
  void SetUp() override {
    ScoreScreensTest::SetUp();
    if (IsSkipped()) return;
    WriteTable(kPlayedTitle, {Entry("Ada", 9000)});
    WriteTable("Lodestone", {Entry("Lou", 7000)});
    WriteTable(kOtherTitle, {Entry("Fay", 4000)});
  }
  // The table and browsing state a refused action must leave as they were.
  void ExpectUnmoved(CVEntityHighScoreScene& scene) {
    EXPECT_EQ(scene.CurrentPack(), 5);
    EXPECT_EQ(scene.TableTitle(), kPlayedTitle);
    EXPECT_EQ(ListSelection(), kPlayedTitle);
    EXPECT_EQ(state_.highScores.table.Size(), 2u);
    EXPECT_EQ(state_.highScores.table.At(0).name, "Ada");
  }
};

TEST_F(HighScoreBrowsing, OpenedFromTheMenuShowsTheSelectedSetsPackAndTable) {
  CVEntityHighScoreScene& scene = OpenHighScores();
  EXPECT_EQ(scene.CurrentPack(), 5);
  EXPECT_EQ(ListSelection(), kPlayedTitle);
  uint32_t count = 0;
  Type().boardList->instance->GetUInt(kPropListCount, count);
  EXPECT_EQ(count, 6u) << "every title of the pack, installed or not";
  int32_t pressed = 0;
  Type().packButtons[5]->instance->GetInt(kPropButtonPressed, pressed);
  EXPECT_EQ(pressed, 1);
  EXPECT_EQ(Row(0), "Ada");
}

TEST_F(HighScoreBrowsing, TheWheelMovesOneRowAndStopsAtTheEnds) {
  CVEntityHighScoreScene& scene = OpenHighScores();
  scene.MouseWheel(120);  // up: Lodestone
  Frame();
  EXPECT_EQ(ListSelection(), "Lodestone");
  EXPECT_EQ(Row(0), "Lou");
  scene.MouseWheel(120);  // already the first row
  EXPECT_EQ(ListSelection(), "Lodestone");
  scene.MouseWheel(-120);
  Frame();
  EXPECT_EQ(Row(0), "Ada");
}

TEST_F(HighScoreBrowsing, ATitleWithoutAFileShowsAnEmptyTable) {
  CVEntityHighScoreScene& scene = OpenHighScores();
  scene.MouseWheel(-120);  // Copper Wire: not installed, no file
  Frame();
  EXPECT_EQ(ListSelection(), "Copper Wire");
  for (int row = 0; row < 10; ++row) EXPECT_EQ(Row(row), "") << row;
}

TEST_F(HighScoreBrowsing, ClickingARowOfTheListLoadsItsTable) {
  OpenHighScores();
  ZGRect list;
  Type().boardList->instance->GetRect(list);
  ClickAt({list.left + 20, list.top + 17 / 2});  // the first row
  Frame();
  EXPECT_EQ(ListSelection(), "Lodestone");
  EXPECT_EQ(Row(0), "Lou");
}

// Each way of browsing, tried while a new entry waits for its name.
struct BrowseCase {
  const char* name;
  int action;  // 0 wheel, 1 pack button, 2 list row
};
void PrintTo(const BrowseCase& c, std::ostream* os) {
  *os << c.name;
}

class BrowsingWhileANameIsPending : public HighScoreBrowsing,
                                    public ::testing::WithParamInterface<BrowseCase> {
 protected:
  void Browse() {
    switch (GetParam().action) {
      case 0:
        scene_->MouseWheel(120);
        break;
      case 1:
        ClickOn(Type().packButtons[0]);
        break;
      default: {
        ZGRect list;
        Type().boardList->instance->GetRect(list);
        ClickAt({list.left + 20, list.top + 17 / 2});
      }
    }
  }
};

TEST_P(BrowsingWhileANameIsPending, DoesNothingWhileTheDialogIsOpen) {
  EndGame("Player One", 5000);
  CVEntityHighScoreScene& scene = OpenHighScores();
  ASSERT_NE(NameDialog(), nullptr);
  Browse();
  Frame();
  ExpectUnmoved(scene);
  ASSERT_NE(NameDialog(), nullptr) << "the dialog stays";
  Type("Ann");
  Key(kGuiKeyEnter);
  EXPECT_EQ(ReadTable(kPlayedTitle).At(1).name, "Ann");
  EXPECT_EQ(ReadTable(kOtherTitle).Size(), 1u);
  EXPECT_EQ(ReadTable("Lodestone").Size(), 1u);
}

TEST_P(BrowsingWhileANameIsPending, DoesNothingBeforeTheDialogOpens) {
  EndGame("Player One", 5000);
  scene_ = registry_->Create<ZGEntity2DScene>({"CVHighScore", "highscores"}, kKindScene);
  CVEntityHighScoreScene& scene = HighScores();
  ASSERT_TRUE(scene.IsInputPending());
  Browse();  // a click completes the waiting name first; nothing is browsed
  ExpectUnmoved(scene);
  // A click completes the name and writes the table; the wheel leaves the entry waiting.
  EXPECT_EQ(ReadTable(kPlayedTitle).Size(), GetParam().action == 0 ? 1u : 2u);
  EXPECT_EQ(scene.IsEnteringName(), GetParam().action == 0);
  EXPECT_EQ(ReadTable(kOtherTitle).Size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Ways, BrowsingWhileANameIsPending,
                         ::testing::Values(BrowseCase{"Wheel", 0}, BrowseCase{"PackButton", 1},
                                           BrowseCase{"ListRow", 2}),
                         [](const ::testing::TestParamInfo<BrowseCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace scorescreens
