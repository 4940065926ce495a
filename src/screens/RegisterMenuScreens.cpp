/*
 * Registers the main and settings menus through a prototype that keeps the services and hands them
 * to the types it creates. The shorter overload passes a default-constructed set.
 */
#include "entity/ZGEntityBase.h"
#include "entity/ZGEntityRegistry.h"
#include "screens/CVMainMenuScene.h"
#include "screens/CVSettingsMenuScene.h"
#include "screens/MenuScreens.h"
#include "screens/ScreenPrototypes.h"

namespace {

// Builds menu types that all act on the same services.
template <class T>
class MenuPrototype : public ZGEntityTypePrototype {
 public:
  // Taken by value and moved in, so the prototype does not refer back to the caller's struct.
  explicit MenuPrototype(CVMenuServices services) : services_(std::move(services)) {}
  std::unique_ptr<ZGEntityBaseType> CreateType(ZGDefinitionBlock* block,
                                               ZGEntityRegistry& registry) override {
    // Passed without a move, because a prototype can be asked for more than one type.
    return std::make_unique<T>(block, registry, services_);
  }

 private:
  CVMenuServices services_;
};

}  // namespace

void RegisterMenuScreens(ZGEntityRegistry& registry, const CVMenuServices& services) {
  registry.RegisterPrototype(std::make_unique<MenuPrototype<CVEntityMainMenuSceneType>>(services),
                             "CVMainMenu");
  registry.RegisterPrototype(
      std::make_unique<MenuPrototype<CVEntitySettingsMenuSceneType>>(services), "CVSettingsMenu");
}

void RegisterMenuScreens(ZGEntityRegistry& registry) {
  RegisterMenuScreens(registry, CVMenuServices{});
}
