// Two dialogs of one type open at once: each shows its own content.
#include <gtest/gtest.h>

#include <vector>

#include "gui/GuiTestSupport.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntity2DScene.h"
#include "gui/ZGEntityDialogBox.h"
#include "gui/ZGEntityDialogScene.h"
#include "support/ShippedData.h"

namespace {

// Opens dialogs side by side and checks that none of them disturbs another's content. SetUp mounts
// the data folder and loads its definitions before it makes the host scene, in which the message
// boxes are then shown. The message box test compares frame-buffer pixels before and after a
// second box opens. The other two tests file small inline definitions, make dialog scenes directly
// and look at the element instances inside them.
class DialogInstancesTest : public GuiFixture {
 protected:
  void SetUp() override {
    const std::filesystem::path data = std::filesystem::path(CORVENT_BINARY_DIR) / "data";
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so no test meets a null
    // scene_.
    if (!std::filesystem::exists(data / "common.zga")) GTEST_SKIP() << "no data folder";
    MountShippedData(files_, data);
    registry_->LoadDefinitions();
    Define("class 2DScene\ntype host\n");
    scene_ = Make<ZGEntity2DScene>("2DScene", "host", kKindScene);
    ASSERT_NE(scene_, nullptr);
    input_.scene = scene_.get();
  }
  void Frame() {
    scene_->Think(10);
    scene_->Draw();
  }
  // The frame buffer's pixels inside a rectangle.
  std::vector<uint16_t> Pixels(const ZGRect& r) {
    // Right and bottom are exclusive and the order is row by row, so two results for one rectangle
    // compare pixel for pixel.
    std::vector<uint16_t> pixels;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x) pixels.push_back(PixelAtFrame(x, y));
    return pixels;
  }
  // As a member of the derived fixture it is destroyed before the base destructor resets
  // registry_, so the scene goes before the registry that made it.
  std::unique_ptr<ZGEntity2DScene> scene_;
};

TEST_F(DialogInstancesTest, OlderMessageBoxKeepsDrawingItsOwnWrappedText) {
  ZGEntityDialogBox* older =
      scene_->ShowMessageBox("Alice would like to join your game. Do you accept the challenge now?",
                             1, kButtonsYes | kButtonsNo);
  ASSERT_NE(older, nullptr);
  older->SetPosition({4, 4});
  Frame();
  ZGRect area;
  older->GetRect(area);
  // The older box must end left of 320 and above 240, which leaves room for the newer one at 330,
  // 250.
  ASSERT_LT(area.right, 320);
  ASSERT_LT(area.bottom, 240);
  const std::vector<uint16_t> alone = Pixels(area);

  ZGEntityDialogBox* newer = scene_->ShowMessageBox(
      "Bob says: the game you asked for has been cancelled, because the room is closing for "
      "the night and will open again tomorrow morning.",
      2, kButtonsOK);
  ASSERT_NE(newer, nullptr);
  newer->SetPosition({330, 250});
  Frame();
  ZGRect other;
  newer->GetRect(other);
  // With no overlap, a changed pixel in the older area can only come from the older box being
  // drawn differently.
  ASSERT_GE(other.left, area.right);
  // The older box is drawn exactly as before: its own words, wrapped for its own width.
  EXPECT_EQ(Pixels(area), alone);
}

TEST_F(DialogInstancesTest, DialogScenesOfOneTypeHaveTheirOwnElements) {
  Define(
      "class ZGDialogScene\ntype twice\nSceneEnt @{ class 2DScene\n  NumGUIElements 1\n"
      "  GUIElement1Ent @{ class text\n    FontEnt font,UIFont\n  }\n}\n");
  // Counted after Define, so the inline types are already included and any growth later would come
  // from making the boxes.
  const size_t types = registry_->TypeCount();
  std::unique_ptr<ZGEntityDialogScene> boxes[2];
  ZGEntity2DGUIElement* texts[2] = {};
  for (int i = 0; i < 2; ++i) {
    boxes[i] = Make<ZGEntityDialogScene>("ZGDialogScene", "twice", kKindDialogScene);
    ASSERT_NE(boxes[i], nullptr);
    ASSERT_NE(boxes[i]->GetScene(), nullptr);
    // The element instances hang on the entries of the scene type, not on the scene, so two boxes
    // sharing one scene type would share the text as well.
    ZGEntity2DSceneType* type = boxes[i]->GetScene()->SceneType();
    ASSERT_NE(type, nullptr);
    ASSERT_EQ(type->Entries().size(), 1u);
    texts[i] = type->Entries()[0]->instance.get();
    ASSERT_NE(texts[i], nullptr);
  }
  EXPECT_NE(texts[0], texts[1]);
  // Both texts are written before either is read: with a shared element the second write would
  // replace the first and "second" would come back.
  texts[0]->SetString(kPropText, "first");
  texts[1]->SetString(kPropText, "second");
  std::string shown;
  texts[0]->GetString(kPropGetText, shown);
  EXPECT_EQ(shown, "first");
  // The boxes use the inline types the definition filed: the registry does not grow.
  EXPECT_EQ(registry_->TypeCount(), types);
}

TEST_F(DialogInstancesTest, ADialogWhoseSceneShowsItAgainStopsAtOneLevel) {
  Define(
      "class ZGDialogScene\ntype loop\nSceneEnt @{ class 2DScene\n  NumGUIElements 1\n"
      "  GUIElement1Ent ZGDialogScene,loop\n}\n");
  auto box = Make<ZGEntityDialogScene>("ZGDialogScene", "loop", kKindDialogScene);
  ASSERT_NE(box, nullptr);
  ASSERT_NE(box->GetScene(), nullptr);
  const auto& entries = box->GetScene()->SceneType()->Entries();
  ASSERT_EQ(entries.size(), 1u);
  auto* inner = dynamic_cast<ZGEntityDialogScene*>(entries[0]->instance.get());
  ASSERT_NE(inner, nullptr);
  // The chain ends here: the outer box has a scene, its entry is a dialog of the same type, and
  // that inner dialog has no scene, so creation does not recurse.
  EXPECT_EQ(inner->GetScene(), nullptr);
  // Thinking and drawing must cope with the inner dialog's missing scene.
  box->Think(10);
  box->Draw();
}

}  // namespace
