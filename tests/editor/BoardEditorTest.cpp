/*
 * Makes changes through CVBoardEditor's own methods and compares the resulting set, with no window
 * or pointer involved. Two helpers turn the state into short strings: Painted lists the filled
 * cells of the board on show, Boards the names with a star on the current one. Painting by hand
 * goes BeginStroke, any StrokeTo, then EndStroke, and becomes one undo step at EndStroke; shapes,
 * texts and changes to the board list are steps by themselves. Each test builds its own editor, so
 * no undo history passes from one to the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "editor/CVBoardEditor.h"

namespace {

// The set comes back without boards. The editor supplies the first one itself, named "Board 1",
// which is why tests can paint straight away.
CVEditorSet NewSet(bool wide = true, bool versus = false) {
  CVEditorSet set;
  set.title = "Mine";
  set.wide = wide;
  set.versus = versus;
  return set;
}

// The painted cells of the board on show, as "c,r=v" in column order.
std::vector<std::string> Painted(const CVBoardEditor& e) {
  std::vector<std::string> out;
  // Columns are the outer loop and the order is numeric, so expected lists must put "1,4=7" before
  // "1,15=7".
  for (int32_t c = 0; c < static_cast<int32_t>(e.Set().Columns()); ++c)
    for (int32_t r = 0; r < static_cast<int32_t>(e.Set().Rows()); ++r)
      if (e.Cell(c, r) != 0)
        out.push_back(std::to_string(c) + "," + std::to_string(r) + "=" +
                      std::to_string(e.Cell(c, r)));
  return out;
}

TEST(BoardEditor, ADraggedStrokeLeavesNoGapAndIsOneStep) {
  CVBoardEditor e(NewSet());
  e.BeginStroke(3, 2, 12);
  e.StrokeTo(6, 12);  // a fast pointer: four cells in one move
  e.StrokeTo(6, 14);
  EXPECT_FALSE(e.CanUndo()) << "the stroke is not a step until the button is released";
  e.EndStroke();
  // One cell from BeginStroke, columns 3 to 6 from the first move, rows 13 and 14 from the second:
  // seven cells, with the corner 6,12 counted once.
  const std::vector<std::string> stroke = {"2,12=3", "3,12=3", "4,12=3", "5,12=3",
                                           "6,12=3", "6,13=3", "6,14=3"};
  EXPECT_EQ(Painted(e), stroke);
  // The right button erases with a stroke of its own.
  e.BeginStroke(0, 4, 12);
  e.EndStroke();
  // Value 0 is an empty cell, so erasing is a stroke with brush 0 and takes one of the seven cells
  // away.
  EXPECT_EQ(Painted(e).size(), stroke.size() - 1);
  ASSERT_TRUE(e.Undo());
  EXPECT_EQ(Painted(e), stroke);
  ASSERT_TRUE(e.Undo());
  EXPECT_TRUE(Painted(e).empty());
  EXPECT_FALSE(e.Undo());
  // This brings back the painting stroke alone. The erasing stroke can still be redone, and that
  // is what the next new stroke has to discard.
  ASSERT_TRUE(e.Redo());
  EXPECT_EQ(Painted(e), stroke);
  // A new change drops what was undone.
  e.BeginStroke(5, 0, 0);
  e.EndStroke();
  EXPECT_FALSE(e.CanRedo());
}

TEST(BoardEditor, UndoHasNoLimit) {
  CVBoardEditor e(NewSet());
  for (int i = 0; i < 2000; ++i) {
    // The brush runs from 1 to 16, so no stroke erases. The 740 cells are visited in turn, and a
    // cell's next visit comes 740 strokes later with a brush shifted by 740 % 16 = 4, so each
    // stroke really changes its cell.
    e.BeginStroke(1 + i % 16, i % 37, 19 - (i / 37) % 20);
    e.EndStroke();
  }
  int undone = 0;
  while (e.Undo()) ++undone;
  EXPECT_EQ(undone, 2000);
  EXPECT_TRUE(Painted(e).empty());
}

TEST(BoardEditor, MirrorsAndShapesPaintTheCellsTheyShow) {
  struct Case {
    const char* what;
    bool wide, versus, leftRight, topBottom;
    int tool;  // 0 pen, 1 line, 2 rectangle
    // The pen uses a alone; its cases just repeat the cell in b. Lines and rectangles run from a
    // to b.
    CVCell a, b;
    std::vector<std::string> painted;
  };
  // On 37 columns a left-right mirror maps c to 36 - c, so 1 gives 35 and 18 gives itself; on 20
  // columns 0 gives 19. Rows map to 19 - r, so 15 gives 4. A versus set accepts paint in rows 10
  // to 19 alone, which cuts the rectangle over rows 8 to 11 down to 10 and 11. The plain rectangle
  // gets its corners in reverse order on purpose.
  const Case cases[] = {
      {"pen", true, false, false, false, 0, {1, 15}, {1, 15}, {"1,15=7"}},
      {"left-right", true, false, true, false, 0, {1, 15}, {1, 15}, {"1,15=7", "35,15=7"}},
      {"top-bottom", true, false, false, true, 0, {1, 15}, {1, 15}, {"1,4=7", "1,15=7"}},
      {"both, narrow grid",
       false,
       false,
       true,
       true,
       0,
       {0, 0},
       {0, 0},
       {"0,0=7", "0,19=7", "19,0=7", "19,19=7"}},
      {"the middle column mirrors onto itself",
       true,
       false,
       true,
       false,
       0,
       {18, 10},
       {18, 10},
       {"18,10=7"}},
      {"versus: no top-bottom mirror", true, true, false, true, 0, {1, 15}, {1, 15}, {"1,15=7"}},
      {"versus: the upper half stays empty", true, true, false, false, 0, {1, 3}, {1, 3}, {}},
      {"line",
       true,
       false,
       false,
       false,
       1,
       {0, 10},
       {3, 12},
       {"0,10=7", "1,11=7", "2,11=7", "3,12=7"}},
      {"rectangle",
       true,
       false,
       false,
       false,
       2,
       {3, 12},
       {2, 11},
       {"2,11=7", "2,12=7", "3,11=7", "3,12=7"}},
      {"versus rectangle across the middle",
       true,
       true,
       false,
       false,
       2,
       {0, 8},
       {0, 11},
       {"0,10=7", "0,11=7"}},
  };
  for (const Case& c : cases) {
    CVBoardEditor e(NewSet(c.wide, c.versus));
    e.SetMirror(c.leftRight, c.topBottom);
    std::vector<CVCell> shown;
    if (c.tool == 0) {
      e.BeginStroke(7, c.a.column, c.a.row);
      e.EndStroke();
    } else if (c.tool == 1) {
      // The shape is asked for before painting, as a preview would be, so it cannot depend on
      // cells already painted.
      shown = e.LineShape(c.a, c.b);
      e.PaintLine(7, c.a, c.b);
    } else {
      shown = e.RectangleShape(c.a, c.b);
      e.PaintRectangle(7, c.a, c.b);
    }
    EXPECT_EQ(Painted(e), c.painted) << c.what;
    if (c.tool != 0) {
      // Counts are enough here because the cells were compared above. For the versus rectangle the
      // preview must already leave out rows 8 and 9, giving two cells and not four.
      EXPECT_EQ(shown.size(), c.painted.size()) << c.what;
    }
    // A stroke that falls wholly in the closed upper half paints nothing and must not leave an
    // empty undo step.
    EXPECT_EQ(e.CanUndo(), !c.painted.empty()) << c.what;
  }
}

// The board names in order, the one on show marked with "*".
std::string Boards(const CVBoardEditor& e) {
  std::string out;
  for (size_t i = 0; i < e.Set().boards.size(); ++i) {
    if (!out.empty()) out += " ";
    out += e.Set().boards[i].name;
    if (static_cast<int32_t>(i) == e.CurrentBoard()) out += "*";
  }
  return out;
}

TEST(BoardEditor, TheBoardListChangesAndEachUndoes) {
  struct Case {
    const char* what;
    std::function<bool(CVBoardEditor&)> change;
    // The value the change should return; false means it was refused and the order of the boards
    // stays as it was.
    bool done;
    const char* after;
  };
  // Every case starts from "A B C" with B on show, B painted.
  const Case cases[] = {
      {"add", [](CVBoardEditor& e) { return e.AddBoard(); }, true, "A B Board 4* C"},
      {"copy", [](CVBoardEditor& e) { return e.CopyBoard(); }, true, "A B B (copy)* C"},
      {"up", [](CVBoardEditor& e) { return e.MoveBoard(-1); }, true, "B* A C"},
      {"down", [](CVBoardEditor& e) { return e.MoveBoard(1); }, true, "A C B*"},
      {"delete", [](CVBoardEditor& e) { return e.DeleteBoard(); }, true, "A* C"},
      {"first up",
       [](CVBoardEditor& e) {
         e.ShowBoard(0);
         return e.MoveBoard(-1);
       },
       false, "A* B C"},
      {"last down",
       [](CVBoardEditor& e) {
         e.ShowBoard(2);
         return e.MoveBoard(1);
       },
       false, "A B C*"},
      {"rename", [](CVBoardEditor& e) { return e.SetBoardName("Bee"), true; }, true, "A Bee* C"},
  };
  for (const Case& c : cases) {
    CVEditorSet set = NewSet();
    // With three boards present, an added one is called "Board 4". It goes right behind the board
    // on show, not to the end of the list.
    for (const char* name : {"A", "B", "C"}) set.boards.push_back(set.EmptyBoard(name));
    CVBoardEditor e(set);
    e.ShowBoard(1);
    e.BeginStroke(9, 5, 15);
    e.EndStroke();
    // Taken after the stroke, so undoing a change must bring back B with its painted cell, not
    // just its name and place.
    const CVEditorSet before = e.Set();
    EXPECT_EQ(c.change(e), c.done) << c.what;
    EXPECT_EQ(Boards(e), c.after) << c.what;
    // A refused change has nothing of its own to undo or redo.
    if (!c.done) continue;
    ASSERT_TRUE(e.Undo()) << c.what;
    EXPECT_EQ(Boards(e), "A B* C") << c.what;
    EXPECT_EQ(e.Set().boards, before.boards) << c.what;
    ASSERT_TRUE(e.Redo()) << c.what;
    EXPECT_EQ(Boards(e), c.after) << c.what;
  }
  // A copy carries the cells; the set keeps one board at least and 128 at most.
  CVBoardEditor e(NewSet());
  e.BeginStroke(4, 1, 19);
  e.EndStroke();
  ASSERT_TRUE(e.CopyBoard());
  EXPECT_EQ(e.Cell(1, 19), 4);
  // The copy made two boards, so this deletion succeeds and the next one, on the last board, is
  // refused.
  ASSERT_TRUE(e.DeleteBoard());
  EXPECT_FALSE(e.DeleteBoard());
  // The loop ends only when AddBoard refuses at the limit; without a limit the test would hang
  // here.
  while (e.AddBoard()) {
  }
  EXPECT_EQ(e.Set().boards.size(), 128u);
  EXPECT_FALSE(e.CopyBoard());
}

TEST(BoardEditor, TextsAndBackdropsAreStepsToo) {
  CVBoardEditor e(NewSet());
  e.SetTitle("Mine");  // unchanged: no step
  EXPECT_FALSE(e.CanUndo());
  e.SetTitle("My Own Set");
  e.SetAuthor("  Me ");  // the text form keeps no spaces at the ends of a text
  EXPECT_EQ(e.Set().author, "Me");
  e.SetDescription("Ten boards\nof mine.");
  e.SetBackground(4);
  e.SetBackground(99);  // kept within the pictures
  // A text that is too long is cut to the limit, not refused, and still counts as a step.
  e.SetBoardName(std::string(300, 'n'));
  EXPECT_EQ(e.Board().background, 9);
  EXPECT_EQ(e.Board().name.size(), editor_limits::kBoardName);
  EXPECT_EQ(e.Set().title, "My Own Set");
  // Six steps: title, author, description, two backdrops and the board name. The unchanged title
  // at the start adds none, and the backdrop 99, held to 9, is a step because it differs from 4.
  for (int i = 0; i < 6; ++i) ASSERT_TRUE(e.Undo());
  EXPECT_EQ(e.Set().title, "Mine");
  EXPECT_EQ(e.Set().author, "");
  EXPECT_EQ(e.Set().description, "");
  EXPECT_EQ(e.Board().background, 0);
  EXPECT_EQ(e.Board().name, "Board 1");
}

TEST(BoardEditor, UndoShowsTheBoardItChanges) {
  CVEditorSet set = NewSet();
  for (const char* name : {"A", "B"}) set.boards.push_back(set.EmptyBoard(name));
  CVBoardEditor e(set);
  e.BeginStroke(2, 3, 13);
  e.EndStroke();
  // Board B is on show when the undo comes, so the editor has to return to board 0 by itself.
  e.ShowBoard(1);
  ASSERT_TRUE(e.Undo());
  EXPECT_EQ(e.CurrentBoard(), 0);
  // Cell reads the board on show, so this looks at A only because the undo switched back to it.
  EXPECT_EQ(e.Cell(3, 13), 0);
}

}  // namespace
