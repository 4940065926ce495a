// A finished game's score entering the table: when the name is asked for, what the name
// dialog does with keys, and what ends up in the table and in the set's file on disk.
#include "ScoreScreensFixture.h"

namespace scorescreens {
namespace {

// A typical test seeds the set's file with WriteTable if it needs older entries, leaves a score
// waiting with EndGame, then opens the screen. That order matters, because the screen reads the
// file and takes the waiting score while it opens.
class HighScoreNameEntry : public ScoreScreensTest {
 protected:
  // Ten entries of 1000, 2000, ... 10000.
  void WriteFullTable() {
    // Built lowest first, but the table is read highest first: "Old 10" with 10000 is at index 0
    // and "Old 1" with 1000 at index 9, the place a new score has to reach.
    std::vector<CVStdHighScore> entries;
    for (int i = 1; i <= 10; ++i)
      entries.push_back(Entry("Old " + std::to_string(i), 1000u * static_cast<uint32_t>(i)));
    WriteTable(kPlayedTitle, entries);
  }
};

TEST_F(HighScoreNameEntry, AQualifyingScoreAsksForTheNameAndTheTypedNameIsShownAndSaved) {
  // 5000 belongs between 9000 and 3000, so the new entry lands at index 1 and the three entries
  // become four.
  WriteTable(kPlayedTitle, {Entry("Ada", 9000), Entry("Bo", 3000), Entry("Cy", 100)});
  EndGame("Player One", 5000);
  CVEntityHighScoreScene& scene = OpenHighScores();

  ZGEntityHighScoreInputScene* dialog = NameDialog();
  ASSERT_NE(dialog, nullptr) << "the name dialog opens at the first frame";
  EXPECT_EQ(dialog->GetName(), "Player One");
  EXPECT_EQ(scene.NewEntryIndex(), 1);
  // The rows were filled before the dialog opened, the arrow beside the new entry.
  EXPECT_EQ(Row(0), "Ada");
  // While the dialog is open the row already holds the name given to EndGame; the typed name
  // replaces it only on Enter.
  EXPECT_EQ(Row(1), "Player One");
  ZGEntity2DGUIElement* arrow = Type().arrow->instance.get();
  ASSERT_NE(arrow, nullptr);
  EXPECT_TRUE(arrow->IsVisible());
  EXPECT_EQ(arrow->GetPosition(), (ZGPoint{34, 227 + 15}));

  // The first key clears the opening name, so this gives "Ann" and not "Player OneAnn".
  Type("Ann");
  Frame();
  KeepShot("high_scores_name_dialog.png");
  Key(kGuiKeyEnter);
  Frame();
  EXPECT_EQ(NameDialog(), nullptr);
  EXPECT_FALSE(scene.IsEnteringName());
  EXPECT_EQ(Row(1), "Ann");
  EXPECT_EQ(TextOf(Type().scores[1]), "5000");
  EXPECT_FALSE(arrow->IsVisible()) << "the entry is no longer new";

  // Read from disk and not from the scene, which proves that Enter saved the table as well as
  // updating the rows.
  ZGHighScoreTable onDisk = ReadTable(kPlayedTitle);
  ASSERT_EQ(onDisk.Size(), 4u);
  EXPECT_EQ(onDisk.At(1).name, "Ann");
  EXPECT_EQ(onDisk.At(1).score, 5000u);

  // Browsing to another set and back shows the entry again, read from the file.
  ClickOn(Type().packButtons[0]);
  Frame();
  EXPECT_EQ(scene.CurrentPack(), 0);
  EXPECT_EQ(ListSelection(), "First Light");
  EXPECT_EQ(Row(1), "");
  // Coming back to the pack does not bring back the title that was shown before, so the wheel is
  // needed to reach the played one.
  ClickOn(Type().packButtons[5]);
  Frame();
  EXPECT_EQ(ListSelection(), "Lodestone") << "a new pack starts at its first title";
  scene.MouseWheel(-120);  // one row down: Ashfall
  Frame();
  EXPECT_EQ(ListSelection(), kPlayedTitle);
  EXPECT_EQ(Row(1), "Ann");
  EXPECT_EQ(TextOf(Type().scores[1]), "5000");
}

// 999 is one point short of the tenth score of 1000. Nothing is inserted, so no index is marked
// new and the file keeps its ten entries.
TEST_F(HighScoreNameEntry, AScoreBelowTheTenthAsksForNothingAndMarksNothing) {
  WriteFullTable();
  EndGame("Player One", 999);
  CVEntityHighScoreScene& scene = OpenHighScores();
  EXPECT_EQ(scene.OpenDialogCount(), 0u);
  EXPECT_FALSE(scene.IsEnteringName());
  EXPECT_EQ(state_.highScores.table.IndexOfNew(), -1);
  EXPECT_FALSE(Type().arrow->instance->IsVisible());
  EXPECT_EQ(Row(9), "Old 1");
  EXPECT_EQ(ReadTable(kPlayedTitle).Size(), 10u);
}

// In a full table a tie with the tenth is enough to enter: the older 1000 drops out and the new
// one takes index 9. With room to spare, a tie goes below the older entry instead and both stay.
TEST_F(HighScoreNameEntry, AScoreEqualToTheTenthTakesItsPlace) {
  WriteFullTable();
  EndGame("Player One", 1000);
  CVEntityHighScoreScene& scene = OpenHighScores();
  ASSERT_NE(NameDialog(), nullptr);
  EXPECT_EQ(scene.NewEntryIndex(), 9);
  Key(kGuiKeyEnter);
  ZGHighScoreTable onDisk = ReadTable(kPlayedTitle);
  ASSERT_EQ(onDisk.Size(), 10u);
  EXPECT_EQ(onDisk.At(9).name, "Player One");
  EXPECT_EQ(onDisk.At(8).name, "Old 2");
  // The size check alone would not show which entry was dropped, so the whole table is searched
  // for the old tenth.
  for (size_t i = 0; i < onDisk.Size(); ++i) EXPECT_NE(onDisk.At(i).name, "Old 1");
}

// The table has free places, so both scores of 5000 are kept and the later one goes to index 1.
TEST_F(HighScoreNameEntry, TwoEqualScoresKeepTheOlderAbove) {
  WriteTable(kPlayedTitle, {Entry("Ada", 5000)});
  EndGame("Player One", 5000);
  CVEntityHighScoreScene& scene = OpenHighScores();
  EXPECT_EQ(scene.NewEntryIndex(), 1);
}

// One run of NameDialogKeys. The name becomes part of the test's name, so it must be unique and
// made of letters and digits only.
struct NameCase {
  const char* name;
  std::string typed;  // then Enter; "\b" is a backspace
  std::string stored;
};
// GoogleTest finds this by argument lookup, so it must stay in the namespace of NameCase. Without
// it a failing case would be printed as raw bytes.
void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.name;
}

// The fixture does not derive from TestWithParam, so the parameter interface is added beside it.
class NameDialogKeys : public HighScoreNameEntry, public ::testing::WithParamInterface<NameCase> {};

// No table is written first, so the new entry is the only one and sits at index 0.
TEST_P(NameDialogKeys, StoreWhatTheRulesSay) {
  EndGame("Player One", 5000);
  OpenHighScores();
  ASSERT_NE(NameDialog(), nullptr);
  // Going through signed char makes letters above 0x7F arrive as negative key codes on every
  // platform: 0xEB is sent as -21. The dialog has to accept these as letters.
  for (char c : GetParam().typed)
    Key(c == '\b' ? kGuiKeyBackspace : static_cast<int32_t>(static_cast<signed char>(c)));
  Key(kGuiKeyEnter);
  Frame();
  EXPECT_EQ(NameDialog(), nullptr);
  ZGHighScoreTable onDisk = ReadTable(kPlayedTitle);
  ASSERT_EQ(onDisk.Size(), 1u);
  EXPECT_EQ(onDisk.At(0).name, GetParam().stored);
  EXPECT_EQ(Row(0), GetParam().stored);
}

// A lone backspace counts as the first key and clears the whole opening name, so the default is
// stored and not "Player On". In the hexadecimal escapes the next character must not be a
// hexadecimal digit, or the compiler would read it as part of the escape.
INSTANTIATE_TEST_SUITE_P(
    Cases, NameDialogKeys,
    ::testing::Values(
        NameCase{"EnterAloneKeepsThePlayersName", "", "Player One"},
        NameCase{"TheFirstKeyClearsTheOpeningName", "Zed", "Zed"},
        NameCase{"AnErasedNameBecomesTheDefault", "\b", "ORV"},
        NameCase{"TypedThenErasedBecomesTheDefault", "ab\b\b", "ORV"},
        NameCase{"NamesAreCutAt32Characters", std::string(40, 'i'), std::string(32, 'i')},
        NameCase{"Windows1252LettersAreTyped", "Zo\xEB \xC6r\xF8", "Zo\xEB \xC6r\xF8"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

TEST_F(HighScoreNameEntry, AWindows1252NameComesBackFromTheFileByteForByte) {
  const std::string name = "J\xFCrgen \xC5ngstr\xF6m \x80";
  EndGame("Player One", 5000);
  OpenHighScores();
  Type(name);
  Key(kGuiKeyEnter);
  std::string bytes;
  {
    // Opened in binary and searched as raw bytes, because reading through the table class could
    // hide a conversion on the way out and back. In UTF-8 the 0xFC would have become two bytes and
    // the search would fail.
    std::ifstream in(ScorePath(kPlayedTitle), std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_NE(bytes.find(name), std::string::npos) << "stored as the same single bytes";
  EXPECT_EQ(ReadTable(kPlayedTitle).At(0).name, name);
  // A new scene reads it back into its row.
  scene_.reset();
  OpenHighScores();
  EXPECT_EQ(Row(0), name);
}

TEST_F(HighScoreNameEntry, TheCongratulationLinesAreShownOnceAndTheHourglassHidden) {
  // Both lines are put in the shared state before the screen opens. The screen takes them and
  // leaves the strings empty, which is why a second screen shows nothing.
  state_.highScores.shared.congratulation1 = "Congratulations!";
  state_.highScores.shared.congratulation2 = "You made it into the top ten of Ashfall.";
  EndGame("Player One", 5000);
  OpenHighScores();
  Key(kGuiKeyEnter);
  Frame();
  EXPECT_EQ(TextOf(Type().congrats), "Congratulations!");
  EXPECT_EQ(TextOf(Type().congrats2), "You made it into the top ten of Ashfall.");
  EXPECT_FALSE(Type().hourglass->instance->IsVisible());
  EXPECT_TRUE(state_.highScores.shared.congratulation1.empty());
  EXPECT_TRUE(state_.highScores.shared.congratulation2.empty());
  KeepShot("high_scores_new_entry.png");
  // Shown by the screen that follows the game only.
  scene_.reset();
  OpenHighScores();
  EXPECT_EQ(TextOf(Type().congrats), "");
}

TEST_F(HighScoreNameEntry, OkClosesTheDialogWithTheTypedName) {
  EndGame("Player One", 5000);
  OpenHighScores();
  Type("Kim");
  Frame();  // the dialog has been on screen for a frame
  // The button belongs to the dialog's own scene type, not to the high score screen's, so that
  // type is fetched to find where to click.
  auto* type = dynamic_cast<ZGEntityHighScoreInputSceneType*>(NameDialog()->GetType());
  ASSERT_NE(type, nullptr);
  ClickOn(type->okButton);
  Frame();
  EXPECT_EQ(NameDialog(), nullptr);
  ZGHighScoreTable onDisk = ReadTable(kPlayedTitle);
  ASSERT_EQ(onDisk.Size(), 1u);
  EXPECT_EQ(onDisk.At(0).name, "Kim");
}

TEST_F(HighScoreNameEntry, ThePendingScoreIsEnteredOnlyOnce) {
  EndGame("Player One", 5000);
  OpenHighScores();
  // The score is taken when the screen opens, before the name is confirmed. A later screen
  // therefore finds nothing waiting, opens no dialog and adds no second entry.
  EXPECT_EQ(state_.highScores.shared.pendingScore, nullptr);
  Key(kGuiKeyEnter);
  scene_.reset();
  OpenHighScores();
  EXPECT_EQ(scene_->OpenDialogCount(), 0u);
  EXPECT_EQ(ReadTable(kPlayedTitle).Size(), 1u);
}

}  // namespace
}  // namespace scorescreens
