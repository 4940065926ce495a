/*
 * Saves sets made with the board editor into a temporary folder and reads them back in three ways:
 * with the game's loader, as text, and as a copy opened for editing. PaintedSet supplies the
 * content. Before the loader runs, a test must put the image lists the set names beside it,
 * because saving does not write them; a single byte is enough for loading. Further tests cover
 * file names, the reduction of cells to the palette, and which folder's sets the game lists.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "editor/CVBoardEditor.h"
#include "editor/EditorFiles.h"
#include "files/AtomicFile.h"
#include "files/TempFolder.h"
#include "gameplay/CVBoardFiles.h"
#include "gameplay/CVBoardSet.h"
#include "gameplay/CVBoardSetList.h"

namespace {

// A set of two boards with names, backdrops and every kind of the palette.
CVEditorSet PaintedSet(bool wide, bool versus) {
  CVEditorSet set;
  set.title = "Weekend Boards";
  set.author = "A. Player";
  set.description = "Two boards\nmade at home.";
  set.wide = wide;
  set.versus = versus;
  CVBoardEditor e(set);
  e.SetBoardName("Rainbow");
  e.SetBackground(3);
  const char* legend = "roylgtcbnpmkwsudXAIZMH";
  for (int i = 0; legend[i]; ++i) {
    // The legend has 22 characters, so 20 fill row 10 and the last two go to columns 0 and 1 of
    // row 11. Column i % 20 fits the narrow grid too, and starting at row 10 keeps the cells in
    // the half a versus set can paint.
    e.BeginStroke(CellForChar(legend[i]), i % 20, 10 + i / 20);
    e.EndStroke();
  }
  // The new board is on show at once, so the name, backdrop and rectangle that follow belong to
  // it. Its backdrop differs from the first board's, so boards saved in the wrong order would be
  // noticed.
  e.AddBoard();
  e.SetBoardName("Second");
  e.SetBackground(9);
  e.PaintRectangle(CellForChar('M'), {0, 19}, {4, 18});
  return e.Set();
}

TEST(EditorFiles, TheSavedSetLoadsWithTheGamesLoaderAndReadsBackAsText) {
  struct Case {
    const char* what;
    bool wide, versus;
    uint32_t version, columns;
    bool namesKept;  // a file of version 4 stores no board names
  };
  // The width decides the version: 37 columns are saved as version 7, 20 columns as version 4. A
  // versus set gets the same version and columns as a plain wide one.
  const Case cases[] = {
      {"37 x 20", true, false, 7, 37, true},
      {"20 x 20", false, false, 4, 20, false},
      {"versus", true, true, 7, 37, true},
  };
  for (const Case& c : cases) {
    // A fresh folder for each case: the title, and so the file names, are the same every time, and
    // files left by an earlier case could hide a failed save.
    TempFolder folder;
    const CVEditorSet set = PaintedSet(c.wide, c.versus);
    CVSavedSetFiles files;
    std::string error;
    // Nothing has made "boards" yet, so saving must create the folder.
    ASSERT_TRUE(SaveEditorSet(folder / "boards", set, files, error)) << c.what << error;
    EXPECT_EQ(files.setFile, folder / "boards/Weekend_Boards.bds") << c.what;

    // The game's own loader, finding the image lists it names as the game does.
    folder.Write("boards/Bricks16.img", "x");
    // The later tests save wide sets alone and do without this list.
    folder.Write("boards/Bricks30.img", "x");
    folder.Write("boards/Backgrounds.img", "x");
    CVFolderBoardFiles boardFiles(folder / "boards");
    CVBoardSet loaded;
    ASSERT_TRUE(loaded.LoadBoardSet(boardFiles, "Weekend_Boards.bds")) << c.what;
    EXPECT_EQ(loaded.version, c.version) << c.what;
    EXPECT_EQ(loaded.geometry.columns, c.columns) << c.what;
    EXPECT_EQ(loaded.title, set.title) << c.what;
    EXPECT_EQ(loaded.author, set.author) << c.what;
    EXPECT_EQ(folder.Read("boards/Weekend_Boards.txt"), set.description) << c.what;
    ASSERT_EQ(loaded.boards.size(), 2u) << c.what;
    for (size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(loaded.boards[i].cells, set.boards[i].cells) << c.what << i;
      EXPECT_EQ(loaded.boards[i].background, set.boards[i].background) << c.what << i;
      // The 20 x 20 file gives back empty names, so the expected name is empty there and not the
      // one painted.
      EXPECT_EQ(loaded.boards[i].name, c.namesKept ? set.boards[i].name : "") << c.what << i;
    }

    // The text form reads back into the same set, names included.
    BoardSetDesign text;
    ASSERT_TRUE(ParseBoardSetText(folder.Read("boards/Weekend_Boards.set"), text, error))
        << c.what << error;
    // Whole boards are compared, so for the 20 x 20 case this is where the names prove to survive
    // the save.
    EXPECT_EQ(text.boards, set.boards) << c.what;
    EXPECT_EQ(text.versus, c.versus) << c.what;
    // The text form refers to its companion files by bare name, without the folder.
    EXPECT_EQ(text.output, "Weekend_Boards.bds") << c.what;
    EXPECT_EQ(text.description, "Weekend_Boards.txt") << c.what;

    // Opening the loaded set as a copy gives the same set back.
    loaded.descriptionText = set.description;
    // The caller says whether the copy is a versus set, since version and columns alone do not
    // tell.
    CVEditorSet copy = EditorSetFromBoardSet(loaded, c.versus);
    EXPECT_EQ(copy.title, set.title) << c.what;
    EXPECT_EQ(copy.wide, c.wide) << c.what;
    ASSERT_EQ(copy.boards.size(), 2u) << c.what;
    EXPECT_EQ(copy.boards[1].cells, set.boards[1].cells) << c.what;
  }
}

TEST(EditorFiles, SavingAgainReplacesTheFilesWhole) {
  TempFolder folder;
  CVEditorSet set = PaintedSet(true, false);
  CVSavedSetFiles files;
  std::string error;
  ASSERT_TRUE(SaveEditorSet(folder.Path(), set, files, error)) << error;
  // The second save is one board shorter, so an old file left in place would load with two boards.
  set.boards.pop_back();
  ASSERT_TRUE(SaveEditorSet(folder.Path(), set, files, error)) << error;
  folder.Write("Bricks16.img", "x");
  folder.Write("Backgrounds.img", "x");
  CVFolderBoardFiles boardFiles(folder.Path());
  CVBoardSet loaded;
  ASSERT_TRUE(loaded.LoadBoardSet(boardFiles, "Weekend_Boards.bds"));
  EXPECT_EQ(loaded.boards.size(), 1u);
  // A file under a temporary name would mean a save had not moved its result into place or cleaned
  // up.
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
    EXPECT_FALSE(IsAtomicTemporaryName(entry.path().filename().string())) << entry.path();
  // A folder that cannot be made is told, not reported as saved.
  folder.Write("file", "x");
  // "file" is an ordinary file, so no folder can be made below it.
  EXPECT_FALSE(SaveEditorSet(folder / "file/boards", set, files, error));
  EXPECT_NE(error.find("Could not write"), std::string::npos) << error;
}

TEST(EditorFiles, FileNamesComeFromTheTitleAlone) {
  // Each unsuitable character becomes one underscore, so "../../" turns into six of them and the
  // name cannot lead out of the folder. A title with no usable character at all falls back to
  // "Untitled", as an empty one does.
  const std::pair<const char*, const char*> cases[] = {
      {"Weekend Boards", "Weekend_Boards"},
      {"../../etc/passwd", "______etc_passwd"},
      {"", "Untitled"},
      {"???", "Untitled"},
      {"A/B\\C:D", "A_B_C_D"},
  };
  for (const auto& [title, base] : cases) EXPECT_EQ(EditorFileBase(title), base) << title;
  // Long titles are cut to 40 characters.
  EXPECT_EQ(EditorFileBase(std::string(100, 'a')).size(), 40u);
}

TEST(EditorFiles, ACopyKeepsOnlyWhatThePaletteCanPaint) {
  // Values the palette holds come back unchanged; others become one it can paint: 19 gives 17, 26
  // gives 24, -3 gives 27, and both 900 and 2000 give 1.
  const std::pair<int32_t, int32_t> cases[] = {
      {0, 0},   {5, 5},   {17, 17}, {19, 17}, {22, 22},  {24, 24},
      {26, 24}, {27, 27}, {-3, 27}, {900, 1}, {2000, 1},
  };
  for (const auto& [cell, kept] : cases) EXPECT_EQ(PaletteCell(cell), kept) << cell;
  // A versus copy keeps its upper half empty even when the source did not.
  CVBoardSet source;
  source.title = "Someone Else's";
  source.geometry = GeometryForVersion(7);
  CVBoard board;
  board.columns = 37;
  board.rows = 20;
  // 37 x 20 = 740 cells, all filled, so the upper half holds something to clear.
  board.cells.assign(740, 1);
  source.boards.push_back(board);
  const CVEditorSet copy = EditorSetFromBoardSet(source, true);
  CVBoardEditor e(copy);
  // Row 9 is the last of the upper half and row 10 the first of the lower, so the pair checks the
  // exact border.
  EXPECT_EQ(e.Cell(3, 9), 0);
  EXPECT_EQ(e.Cell(3, 10), 1);
}

TEST(EditorFiles, TheGameListsASavedSetOfItsOwnTitleFromThePlayersFolderOnly) {
  TempFolder folder;
  CVSavedSetFiles files;
  std::string error;
  ASSERT_TRUE(SaveEditorSet(folder / "own", PaintedSet(true, false), files, error)) << error;
  std::filesystem::create_directories(folder / "shipped");
  // The same bytes under another name: if this set is left out, the folder is the reason and not
  // the content.
  std::filesystem::copy_file(files.setFile, folder / "shipped/Elsewhere.bds");
  for (const char* sub : {"own/", "shipped/"}) {
    folder.Write(std::string(sub) + "Bricks16.img", "x");
    folder.Write(std::string(sub) + "Backgrounds.img", "x");
  }
  struct Case {
    const char* what;
    std::string root;
    // The folder given to OwnFolderPolicy; an empty one lets no set of its own title in.
    std::string policyFolder;
    bool listed;
  };
  const Case cases[] = {
      {"the player's folder", folder / "own", folder / "own", true},
      {"another folder", folder / "shipped", folder / "own", false},
      {"no policy", folder / "own", "", false},
  };
  for (const Case& c : cases) {
    CVFolderBoardFiles boardFiles(c.root);
    CVBoardSetList list;
    LoadBoards(boardFiles, list, OwnFolderPolicy(c.policyFolder));
    ASSERT_EQ(list.size(), c.listed ? 1u : 0u) << c.what;
    // The list is empty in the refused cases, so list[0] below would be out of range.
    if (!c.listed) continue;
    EXPECT_EQ(list[0]->title, "Weekend Boards");
    EXPECT_EQ(list[0]->titleId, 0);
    EXPECT_EQ(list[0]->pack, 7);
    // A title with a control character would break the lines and file names it goes into.
    CVEditorSet odd = PaintedSet(true, false);
    odd.title = "Odd\nTitle";
    CVSavedSetFiles oddFiles;
    // Saving accepts the title and writes "Odd_Title.bds", with an underscore for the line break;
    // the refusal comes when the game loads it.
    ASSERT_TRUE(SaveEditorSet(c.policyFolder, odd, oddFiles, error)) << error;
    EXPECT_FALSE(
        LoadOneBoardSet(boardFiles, "Odd_Title.bds", list, OwnFolderPolicy(c.policyFolder)));
    // Loading the file again after a save replaces the set in place of adding one.
    ASSERT_TRUE(
        LoadOneBoardSet(boardFiles, "Weekend_Boards.bds", list, OwnFolderPolicy(c.policyFolder)));
    // Still one set: the odd title was not added, and the reload took the old entry's place.
    EXPECT_EQ(list.size(), 1u);
  }
}

}  // namespace
