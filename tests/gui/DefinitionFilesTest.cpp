// Every shipped definition file: it defines its type, its entity can be made, and every
// element the code asks for by name is there.
#include <gtest/gtest.h>

#include <filesystem>

#include "entity/ZGEntityRegistry.h"
#include "files/ZGArchiveManager.h"
#include "files/ZGDiskFileManager.h"
#include "files/ZGFileSystem.h"
#include "gfx/ZGMemoryScreen2D.h"
#include "gfx/ZGResourceCache.h"
#include "gui/ZGEntity2DGUIElement.h"
#include "gui/ZGEntity2DScene.h"
#include "gui/ZGGalleryScene.h"
#include "gui/ZGGuiPrototypes.h"
#include "screens/ScreenPrototypes.h"
#include "support/ShippedData.h"

namespace {

// Loads the shipped data into a registry without a sound manager or input. The cache holds
// pointers to the screen and the file system, so both are declared before it.
class ShippedEntityDefinitions : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::filesystem::path data = std::filesystem::path(CORVENT_BINARY_DIR) / "data";
    // A skip in SetUp keeps the test body from running. TearDown still runs, and resetting the
    // empty registry pointer does nothing.
    if (!std::filesystem::exists(data / "common.zga")) GTEST_SKIP() << "no data folder";
    MountShippedData(files_, data);
    ZGScreenDescription description;
    screen_.Create(description, "Corvent");
    ZGEntityServices services;
    services.screen = &screen_;
    services.resourceCache = &cache_;
    services.fileSystem = &files_;
    registry_ = std::make_unique<ZGEntityRegistry>(services);
    // Both sets of prototypes go in before the definitions are loaded, so the classes the files
    // name are known by then.
    RegisterGuiPrototypes(*registry_);
    RegisterScreenPrototypes(*registry_);
    registry_->LoadDefinitions();
  }
  void TearDown() override { registry_.reset(); }

  ZGFileSystem files_;
  ZGMemoryScreen2D screen_;
  ZGResourceCache cache_{&screen_, &files_, nullptr};
  std::unique_ptr<ZGEntityRegistry> registry_;
};

TEST_F(ShippedEntityDefinitions, EveryFileDefinesATypeWhoseEntityCanBeMade) {
  std::vector<std::string> names;
  files_.FindFiles("*.ent", "", true, names);
  // Without this check an empty file list would pass, with the loop never entered.
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    ZGScopedFile file(&files_, name, kZGOpenRead | kZGOpenBinary);
    ASSERT_TRUE(file) << name;
    ZGDefinitionBlock block;
    block.LoadFromFile(*file.get());
    std::string className, typeName;
    ASSERT_TRUE(block.FindKey("class") && block.GetString(className)) << name;
    // The type key is optional here: when it is missing, typeName stays empty and the lookup goes
    // ahead with the class name alone to tell the type.
    block.FindKey("type") && block.GetString(typeName);
    ZGEntityBaseType* type = registry_->FindType(className, typeName);
    ASSERT_NE(type, nullptr) << name << " defines no type";
    std::unique_ptr<ZGEntityBase> entity =
        registry_->CreateEntity(className, typeName, kKindUnknown);
    ASSERT_NE(entity, nullptr) << name;
    // One frame is run and drawn with the results ignored; the point is that a freshly made entity
    // gets through both calls.
    entity->Think(10.0f);
    entity->Draw();
    // Every element a scene places resolves.
    if (auto* scene = dynamic_cast<ZGEntity2DSceneType*>(type)) {
      // Types that are not scenes fail the cast and skip this loop. The check inside does not stop
      // the test, so one run lists all unresolved elements of a scene by name.
      for (const auto& entry : scene->Entries()) {
        EXPECT_NE(entry->instance, nullptr)
            << name << ": " << entry->ref.className << "," << entry->ref.typeName;
      }
    }
  }
}

TEST_F(ShippedEntityDefinitions, TheGalleryHasEveryNamedElement) {
  auto* type = dynamic_cast<ZGGallerySceneType*>(registry_->FindType("ZGGallery", "gallery"));
  ASSERT_NE(type, nullptr);
  // The type is loaded before its entries are read, because the checks below look at the instances
  // behind them.
  type->Load(false);
  for (ZGSceneEntry* entry :
       {type->edit, type->password, type->list, type->pressedButton, type->disabledButton,
        type->messageButton, type->timedButton, type->toggle})
    EXPECT_NE(entry->instance, nullptr) << entry->ref.className << "," << entry->ref.typeName;
  EXPECT_NE(type->ToolTipText(), nullptr);
  // The message box is looked up by name in the registry, as it is not one of the gallery's
  // entries checked above.
  EXPECT_NE(registry_->FindType("ZGMessageBox", "messagebox"), nullptr);
}

}  // namespace
