/*
 * Registers the high-score input, high-score and text-page scenes. The last two come from a
 * prototype that stores the wiring and passes it to the types it creates, while the first is built
 * without it. The shorter overload fills the wiring from the systems record.
 */
#include "base/Systems.h"
#include "entity/ZGEntityBase.h"
#include "entity/ZGEntityRegistry.h"
#include "entity/ZGEntityTypePrototype.h"
#include "screens/CVHighScoreScene.h"
#include "screens/CVTextPageScene.h"
#include "screens/ScoreScreensWiring.h"
#include "screens/ScreenPrototypes.h"
#include "screens/ZGEntityHighScoreInputScene.h"

namespace {

// The prototype of a type class T built from (block, registry, wiring).
template <class T>
class WiredPrototype : public ZGEntityTypePrototype {
 public:
  explicit WiredPrototype(const CVScoreScreensWiring& wiring) : wiring_(wiring) {}
  std::unique_ptr<ZGEntityBaseType> CreateType(ZGDefinitionBlock* block,
                                               ZGEntityRegistry& registry) override {
    return std::make_unique<T>(block, registry, wiring_);
  }

 private:
  // A copy of the struct but not of what it points to: the pointers are not owned, so their
  // targets must outlive their use by the screens.
  CVScoreScreensWiring wiring_;
};

}  // namespace

void RegisterScoreScreens(ZGEntityRegistry& registry, const CVScoreScreensWiring& wiring) {
  registry.RegisterPrototype(std::make_unique<ZGTypePrototype<ZGEntityHighScoreInputSceneType>>(),
                             "ZGHighScoreInputScene");
  registry.RegisterPrototype(std::make_unique<WiredPrototype<CVEntityHighScoreSceneType>>(wiring),
                             "CVHighScore");
  registry.RegisterPrototype(std::make_unique<WiredPrototype<CVEntityTextPageSceneType>>(wiring),
                             "CVTextPage");
}

void RegisterScoreScreens(ZGEntityRegistry& registry) {
  // The braces fill game, state and world in declaration order. The pointers are read now, so a
  // later change to the systems record does not reach these prototypes.
  RegisterScoreScreens(registry, {Systems().game, Systems().gameState, Systems().worldScores});
}
