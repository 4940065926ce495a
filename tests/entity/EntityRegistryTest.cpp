// The registry: definitions, duplicates, inline types, kinds, references, cycles, clearing.
#include <gtest/gtest.h>

#include "../gui/GuiTestSupport.h"
#include "gui/ZGEntity2DGUIButton.h"
#include "gui/ZGEntity2DGUISprite.h"
#include "gui/ZGEntity2DGUIToggleButton.h"
#include "gui/ZGEntity2DScene.h"
#include "support/LogCapture.h"

namespace {

class EntityRegistryTest : public GuiFixture {};

// A type that records the order of unloads and deletions into a shared journal.
class JournalType : public ZGEntityBaseType {
 public:
  JournalType(ZGDefinitionBlock*, ZGEntityRegistry& registry) : ZGEntityBaseType(&registry) {}
  // The base part still exists while this body runs, so the type name can still be read.
  ~JournalType() override { Journal() += "~" + GetTypeName() + " "; }
  void Unload() override {
    Journal() += "U" + GetTypeName() + " ";
    ZGEntityBaseType::Unload();
  }
  static std::string& Journal() {
    // One string serves every object of the class and lasts until the program ends, so a test has
    // to clear it before it compares.
    static std::string journal;  // test-only record
    return journal;
  }
};

TEST_F(EntityRegistryTest, FirstDefinitionWinsAndTheSecondIsTraced) {
  std::string traced;
  // The hook lambda captures nothing and can reach only static variables, so this static pointer
  // leads it to the local string.
  static std::string* sink = nullptr;
  sink = &traced;
  SetTraceHook([](const char* text) { *sink += text; });
  EXPECT_EQ(Define("class sprite\ntype Logo\nimage a.bmp\n"), (ZGEntityRef{"sprite", "Logo"}));
  // An empty reference is how a refused definition is reported to the caller.
  EXPECT_TRUE(Define("class sprite\ntype Logo\nimage b.bmp\n").IsEmpty());
  // The hook has to go before the local string does, or a later trace would write through a
  // dangling pointer.
  SetTraceHook(nullptr);
  EXPECT_NE(traced.find("sprite|Logo - already defined."), std::string::npos);
  auto* type = dynamic_cast<ZGEntity2DGUISpriteType*>(registry_->FindType("sprite", "Logo"));
  ASSERT_NE(type, nullptr);
  EXPECT_EQ(type->image, "a.bmp");
}

TEST_F(EntityRegistryTest, UnknownClassAndMissingTypeName) {
  EXPECT_TRUE(Define("class nosuch\ntype X\n").IsEmpty());
  // A missing type name is not an error: the type is stored under the empty name and can be found
  // by it.
  EXPECT_EQ(Define("class sprite\n"), (ZGEntityRef{"sprite", ""}));
  EXPECT_NE(registry_->FindType("sprite", ""), nullptr);
}

// A type can be created under its own kind or a wider one. A sprite is an element but not a
// button, while a button is both. The unknown kind accepts either type, but it does not help when
// the type itself does not exist.
TEST_F(EntityRegistryTest, KindsDecideWhatCanBeCreated) {
  Define("class sprite\ntype Logo\n");
  Define("class button\ntype Play\n");
  EXPECT_NE(Make<ZGEntityBase>("sprite", "Logo", kKindElement), nullptr);
  EXPECT_EQ(Make<ZGEntityBase>("sprite", "Logo", kKindButton), nullptr);
  EXPECT_NE(Make<ZGEntityBase>("sprite", "Logo", kKindUnknown), nullptr);
  EXPECT_NE(Make<ZGEntityBase>("button", "Play", kKindButton), nullptr);
  EXPECT_EQ(Make<ZGEntityBase>("sprite", "Nothing", kKindUnknown), nullptr);
  ZGEntityBaseType* button = registry_->FindType("button", "Play");
  EXPECT_TRUE(button->IsA(kKindButton) && button->IsA(kKindElement) && button->IsA(kKindUnknown));
  EXPECT_FALSE(button->IsA(kKindScene));
}

TEST_F(EntityRegistryTest, SecondPrototypeUnderATakenNameIsRefused) {
  // The result 0 means refused. The cast below then shows that the name still builds sprites, so
  // the first prototype was kept.
  EXPECT_EQ(registry_->RegisterPrototype(
                std::make_unique<ZGTypePrototype<ZGEntity2DGUIButtonType>>(), "sprite"),
            0);
  Define("class sprite\ntype S\n");
  EXPECT_NE(dynamic_cast<ZGEntity2DGUISpriteType*>(registry_->FindType("sprite", "S")), nullptr);
}

TEST_F(EntityRegistryTest, ReferenceWithBlanksAndUnderscoreReadsNamesOnly) {
  Define("class button\ntype PlayBtn\n");
  // The underscore and the blanks round the comma are dropped on reading, so "button , Play_Btn"
  // finds the type defined as PlayBtn.
  Define("class togglebutton\ntype T\nNumStates 1\nButton1Ent button , Play_Btn\n");
  auto* toggle =
      dynamic_cast<ZGEntity2DGUIToggleButtonType*>(registry_->FindType("togglebutton", "T"));
  ASSERT_NE(toggle, nullptr);
  EXPECT_EQ(toggle->stateRefs[0], (ZGEntityRef{"button", "PlayBtn"}));
}

TEST_F(EntityRegistryTest, NestedInlineTypesGetDistinctNames) {
  // Inline blocks give no type name, so the registry has to make one up for each. The toggle
  // button holds another inline button, which means a name is handed out while the outer block is
  // still being read.
  const ZGEntityRef outer = Define(
      "class button\ntype Outer\n"
      "MainImageEnt @{ class togglebutton\n NumStates 1\n Button1Ent @{ class button\n } }\n"
      "DownImageEnt @{ class sprite\n image x.bmp\n }\n");
  EXPECT_EQ(outer, (ZGEntityRef{"button", "Outer"}));
  auto* type = dynamic_cast<ZGEntity2DGUIButtonType*>(registry_->FindType("button", "Outer"));
  ASSERT_NE(type, nullptr);
  const ZGEntityRef main = type->lookRefs[ZGEntity2DGUIButtonType::kMain];
  const ZGEntityRef down = type->lookRefs[ZGEntity2DGUIButtonType::kDown];
  EXPECT_EQ(main.className, "togglebutton");
  EXPECT_EQ(down.className, "sprite");
  auto* toggle = dynamic_cast<ZGEntity2DGUIToggleButtonType*>(
      registry_->FindType(main.className, main.typeName));
  ASSERT_NE(toggle, nullptr);
  const ZGEntityRef inner = toggle->stateRefs[0];
  EXPECT_EQ(inner.className, "button");
  // Equal names here would mean that the counter was not moved on before the nested block was
  // read.
  EXPECT_NE(inner.typeName, main.typeName);
  EXPECT_NE(registry_->FindType("button", inner.typeName), nullptr);
  // Outer, the toggle button, the button inside it and the sprite make four.
  EXPECT_EQ(registry_->TypeCount(), 4u);
}

TEST_F(EntityRegistryTest, RefusedDefinitionsDefineNoInlineTypes) {
  // Unknown class and duplicate key are refused before the block's own keys are read.
  EXPECT_TRUE(Define("class nosuch\nMainImageEnt @{ class sprite\n }\n").IsEmpty());
  EXPECT_FALSE(Define("class button\ntype B\nMainImageEnt @{ class sprite\n }\n").IsEmpty());
  EXPECT_TRUE(Define("class button\ntype B\nMainImageEnt @{ class sprite\n }\n").IsEmpty());
  EXPECT_NE(registry_->FindType("sprite", "Anon0"), nullptr);
  // Only B and the sprite of its first definition count. Had either refused block been read, its
  // inline sprite would have raised the number.
  EXPECT_EQ(registry_->TypeCount(), 2u);
}

TEST_F(EntityRegistryTest, DeepInlineNestingIsRefusedWithALogLine) {
  LogCapture log;
  std::string text = "class button\ntype Deep\nMainImageEnt ";
  // Builds 40 blocks, one inside the other, with a plain reference in the innermost and as many
  // closing braces after it.
  for (int i = 0; i < 40; ++i) text += "@{ class button\n MainImageEnt ";
  text += "button,x\n";
  for (int i = 0; i < 40; ++i) text += "}\n";
  Define(text);
  EXPECT_NE(log.Text().find("nested deeper"), std::string::npos);
}

// Covers a cycle over two types, A to B and back to A, and a scene that lists itself. The
// outermost object is still created and can think; the reference that closes the circle is what
// gets logged.
TEST_F(EntityRegistryTest, DefinitionCycleIsRefusedInsteadOfRecursing) {
  LogCapture log;
  Define("class button\ntype A\nMainImageEnt button,B\n");
  Define("class button\ntype B\nMainImageEnt button,A\n");
  Define("class 2DScene\ntype Self\nNumGUIElements 1\nGUIElement1Ent 2DScene,Self\n");
  auto a = Make<ZGEntity2DGUIButton>("button", "A");
  ASSERT_NE(a, nullptr);
  a->Think(10.0f);
  auto scene = Make<ZGEntity2DScene>("2DScene", "Self");
  ASSERT_NE(scene, nullptr);
  scene->Think(10.0f);
  EXPECT_NE(log.Text().find("definition cycle"), std::string::npos);
}

TEST_F(EntityRegistryTest, MissingReferenceIsLoggedAndSkipped) {
  LogCapture log;
  Define("class 2DScene\ntype Menu\nNumGUIElements 1\nGUIElement1Ent sprite,Gone\n");
  auto scene = Make<ZGEntity2DScene>("2DScene", "Menu");
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->Think(10.0f), 1);
  EXPECT_EQ(scene->Draw(), 1);
  // The entry stays in the scene's list with a null instance, so code that walks the entries has
  // to allow for null.
  EXPECT_EQ(scene->SceneType()->Entries()[0]->instance, nullptr);
  EXPECT_NE(log.Text().find("sprite|Gone - no such type"), std::string::npos);
}

TEST_F(EntityRegistryTest, ClearTypesUnloadsEveryTypeBeforeDestroyingAny) {
  registry_->RegisterPrototype(std::make_unique<ZGTypePrototype<JournalType>>(), "journal");
  Define("class journal\ntype b\n");
  Define("class journal\ntype a\n");
  // The journal is shared and may hold text from before, so it is emptied just ahead of the call
  // under test.
  JournalType::Journal().clear();
  registry_->ClearTypes();
  // Both unloads come before the first deletion, so a type can still reach the others while it
  // unloads. Type a goes first although b was defined first, so the order is not that of
  // definition.
  EXPECT_EQ(JournalType::Journal(), "Ua Ub ~a ~b ");
  EXPECT_EQ(registry_->TypeCount(), 0u);
}

// The search goes into subfolders and picks files by extension: three.txt holds a valid definition
// and is still left out.
TEST_F(EntityRegistryTest, LoadDefinitionsReadsEveryEntFile) {
  WriteFile("one.ent", "class sprite\ntype One\n");
  WriteFile("sub/two.ent", "class sprite\ntype Two\n");
  WriteFile("three.txt", "class sprite\ntype Three\n");
  registry_->LoadDefinitions();
  EXPECT_NE(registry_->FindType("sprite", "One"), nullptr);
  EXPECT_NE(registry_->FindType("sprite", "Two"), nullptr);
  EXPECT_EQ(registry_->FindType("sprite", "Three"), nullptr);
}

}  // namespace
