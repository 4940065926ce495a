// Entity definitions through the registry: the input is split at NUL bytes into definition
// files; each is defined (nested inline types, references between them, cycles and all),
// then an entity of every defined type is made, thinks, draws and takes a few inputs on a
// memory screen.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "entity/ZGEntityRegistry.h"
#include "files/ZGDefinitionBlock.h"
#include "gfx/ZGMemoryScreen2D.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntity2DScene.h"
#include "gui/ZGGuiPrototypes.h"

namespace {
struct Input : ZGFrameInput {
  ZGPoint GetMousePosition() const override { return {100, 100}; }
  bool IsLeftButtonHeld() const override { return true; }
  ZGEntityBase* GetCurrentEntityScene() const override { return nullptr; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 20000) return 0;
  static ZGMemoryScreen2D* screen = [] {
    auto* s = new ZGMemoryScreen2D();
    ZGScreenDescription description;
    s->Create(description, "fuzz");
    return s;
  }();
  Input input;
  ZGEntityServices services;
  services.screen = screen;
  services.input = &input;
  ZGEntityRegistry registry(services);
  RegisterGuiPrototypes(registry);

  std::vector<ZGEntityRef> defined;
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  while (start <= text.size() && defined.size() < 16) {
    size_t end = text.find('\0', start);
    if (end == std::string::npos) end = text.size();
    ZGDefinitionBlock block;
    if (end > start && block.LoadFromMemory(text.data() + start, end - start)) {
      const ZGEntityRef ref = registry.DefineType(block, false);
      if (!ref.IsEmpty()) defined.push_back(ref);
    }
    start = end + 1;
  }
  for (const ZGEntityRef& ref : defined) {
    std::unique_ptr<ZGEntityBase> entity = registry.CreateEntity(ref, kKindUnknown);
    if (!entity) continue;
    for (int frame = 0; frame < 3; ++frame) {
      entity->Think(16.0f);
      entity->Draw();
    }
    if (auto* element = dynamic_cast<ZGEntity2DGUIElement*>(entity.get())) {
      element->Click({100, 100});
      element->SetString(0x502, "text");
      element->SetUInt(0x603, 3);
      element->Think(16.0f);
      element->Draw();
    }
    if (auto* scene = dynamic_cast<ZGEntity2DScene*>(entity.get())) {
      scene->MouseDown({100, 100}, 1);
      scene->MouseUp({100, 100}, 1);
      scene->KeyPress(13);
      scene->ShowMessageBox("fuzz", 1, 15);
      scene->KeyPress(27);
      scene->Think(16.0f);
      scene->Draw();
    }
  }
  registry.ClearTypes();
  return 0;
}
