// Numbers out of any sensible range in a definition are brought into range as they are
// read: nothing the definition says overflows the arithmetic of the element it shapes.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "gui/GuiTestSupport.h"
#include "gui/ZGEntity2DGUIListBox.h"
#include "gui/ZGEntity2DScene.h"
#include "gui/ZGEntityDialogBox.h"

namespace {

// Puts huge, negative and non-finite numbers into definition text and checks both the reader and
// the elements built from it. The first test loads one-key blocks and reads each value as an
// integer and as a float. The fixture tests file such values in list box and dialog types through
// Define, create the element with Make and run it through a frame before measuring it. SetUp must
// define the Row text and the Arrow sprite first, because the list box types refer to them by
// name.
TEST(DefinitionNumbers, HostileValuesReadInsideTheLimits) {
  struct Case {
    const char* value;
    int32_t asInt;
    float asFloat;  // NAN: any finite value inside the limits
  };
  const int32_t limit = kDefinitionNumberLimit;
  const float flimit = static_cast<float>(limit);
  // The two readers treat one text differently: "1e999" is 1 as an integer, since reading stops at
  // the e, but as a float it overflows and is brought to the limit.
  const Case cases[] = {
      {"2147483647", limit, flimit},
      {"-2147483648", -limit, -flimit},
      {"99999999999999999999", limit, flimit},
      {"1e999", 1, flimit},
      {"-1e999", -1, -flimit},
      {"nan", 0, 0.0f},
      {"inf", 0, flimit},
      {"-0.5e-999", 0, NAN},
      {"12.5", 12, 12.5f},
  };
  for (const Case& c : cases) {
    const std::string text = std::string("Value ") + c.value + "\n";
    ZGDefinitionBlock block;
    ASSERT_TRUE(block.LoadFromMemory(text.data(), text.size()));
    ASSERT_TRUE(block.FindKey("Value"));
    // Both start at 77, which no case expects, so a read that left the integer untouched fails its
    // comparison.
    int32_t i = 77;
    float f = 77.0f;
    block.GetInt(i);
    block.GetFloats(&f, 1);
    EXPECT_EQ(i, c.asInt) << c.value;
    EXPECT_TRUE(std::isfinite(f)) << c.value;
    EXPECT_LE(std::fabs(f), static_cast<float>(limit)) << c.value;
    // NAN compares unequal even to itself, so that case must skip the exact check and rely on the
    // two bounds above.
    if (!std::isnan(c.asFloat)) EXPECT_EQ(f, c.asFloat) << c.value;
  }
}

class DefinitionLimitsTest : public GuiFixture {
 protected:
  void SetUp() override { DefineListParts(); }
};

TEST_F(DefinitionLimitsTest, HugeListBoxKeepsAMeasurableSize) {
  // In the second case 256 rows of 99999999 come to 25599999744, far beyond 32 bits, although the
  // row count itself is ordinary.
  const char* const keys[] = {
      "ListHeight 2147483647\nLineHeight 2147483647\nListWidth 2147483647\n",
      "ListHeight 256\nLineHeight 99999999\nListWidth 99999999\n",
      "ListHeight -5\nLineHeight -2147483648\nListWidth -2147483648\n",
  };
  int n = 0;
  for (const char* k : keys) {
    const std::string type = "Huge" + std::to_string(n++);
    Define("class ListBox\ntype " + type +
           "\nTextEnt text,Row\nUpArrowEnt sprite,Arrow\nDownArrowEnt sprite,Arrow\n" + k);
    auto list = Make<ZGEntity2DGUIListBox>("ListBox", type);
    ASSERT_NE(list, nullptr);
    list->SetPosition({10, 10});
    for (int i = 0; i < 3; ++i) list->SetString(kPropListAdd, "item");
    list->Think(10);
    list->Draw();
    list->Click({20, 20});
    ZGRect r;
    list->GetRect(r);
    // A width that wrapped round when added to the left edge at 10 would put the right edge before
    // the left one.
    EXPECT_GE(r.right, r.left) << k;
    EXPECT_GE(r.bottom, r.top) << k;
  }
}

TEST_F(DefinitionLimitsTest, EndlessTimeOutCountsDownFromALongButFiniteTime) {
  Define("class ZGVectorFrame\ntype Plain\nHasTitle 1\n");
  const char* const timeOuts[] = {"1e999", "3.4e38", "nan", "-1e999"};
  int n = 0;
  for (const char* timeOut : timeOuts) {
    const std::string type = "Timed" + std::to_string(n++);
    Define("class ZGDialogBox\ntype " + type +
           "\nFrameEnt ZGVectorFrame,Plain\nTitle Wait\nTimeOut " + timeOut + "\n");
    auto box = Make<ZGEntityDialogBox>("ZGDialogBox", type);
    ASSERT_NE(box, nullptr);
    box->Think(10);
    const std::string title = box->GetTitle();
    // Either no countdown or a count of whole seconds that is not negative.
    if (title != "Wait") {
      // "Wait (" is six characters, so substr(6) starts at the count; stoll stops at the first
      // character after the digits and throws if there are none.
      ASSERT_EQ(title.rfind("Wait (", 0), 0u) << timeOut << ": " << title;
      EXPECT_GE(std::stoll(title.substr(6)), 0) << timeOut << ": " << title;
    }
  }
}

}  // namespace
