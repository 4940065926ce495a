// Every scene class answers its own kind code beside SCNE, as a caller that looks for a
// scene of one kind (FindDialogScene, CreateEntity with a code) expects.
#include <gtest/gtest.h>

#include "entity/ZGEntityBase.h"
#include "entity/ZGEntityKind.h"
#include "entity/ZGEntityRegistry.h"
#include "files/ZGDefinitionBlock.h"
#include "gui/ZGGuiPrototypes.h"
#include "screens/ScreenPrototypes.h"

namespace {

// Packs four characters into one number with the first in the top byte, so "CVNG" becomes
// 0x43564E47. The cast to uint8_t comes before the widening, because a negative char would
// otherwise sign-extend and set the bits of the characters before it. The string must hold at
// least four characters.
uint32_t Code(const char* four) {
  return uint32_t(uint8_t(four[0])) << 24 | uint32_t(uint8_t(four[1])) << 16 |
         uint32_t(uint8_t(four[2])) << 8 | uint32_t(uint8_t(four[3]));
}

TEST(ScreenKinds, EverySceneClassAnswersItsCode) {
  ZGEntityRegistry registry;
  RegisterGuiPrototypes(registry);
  RegisterScreenPrototypes(registry);
  struct Case {
    const char* className;
    const char* code;
  };
  // Codes are not unique to a class: three classes here answer CVGO and two answer LBCL, so a
  // match on the code alone does not tell which class was found.
  const Case cases[] = {
      {"CVGameOptions", "CVGO"},  {"CVCreateGame", "CVGO"},  {"CVHotSeat", "CVGO"},
      {"CVNetGameHelp", "CVNH"},  {"CVNetGame", "CVNG"},     {"CVNetLobby", "CVLB"},
      {"ZGChangePlayer", "LBSP"}, {"ZGChatMessage", "LBCM"}, {"ZGChatRoom", "LBCR"},
      {"ZGCreatePlayer", "LBCP"}, {"ZGChangeLobby", "LBSL"}, {"ZGCreateLobby", "LBCL"},
      {"ZGFindLobby", "LBCL"},
  };
  for (const Case& c : cases) {
    // A class line and a type line are enough to define a type. Each case reuses the type name
    // "kinds", so the lookup below depends on the class name to tell them apart.
    const std::string text = std::string("class ") + c.className + "\ntype kinds\n";
    ZGDefinitionBlock block;
    block.LoadFromMemory(text.data(), text.size());
    ASSERT_FALSE(registry.DefineType(block, false).IsEmpty()) << c.className;
    ZGEntityBaseType* type = registry.FindType(c.className, "kinds");
    ASSERT_NE(type, nullptr) << c.className;
    EXPECT_TRUE(type->IsA(Code(c.code))) << c.className << " " << c.code;
    EXPECT_TRUE(type->IsA(kKindScene)) << c.className;
    EXPECT_TRUE(type->IsA(kKindUnknown)) << c.className;
    EXPECT_FALSE(type->IsA(kKindElement)) << c.className;
  }
  // The codes keep the kinds apart.
  EXPECT_FALSE(registry.FindType("CVNetGame", "kinds")->IsA(Code("CVNH")));
  EXPECT_FALSE(registry.FindType("CVHotSeat", "kinds")->IsA(Code("CVNG")));
}

}  // namespace
