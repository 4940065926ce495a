#include "entity/ZGEntityBase.h"
#include "entity/ZGEntityRegistry.h"
#include "screens/ScreenPrototypes.h"

void RegisterScoreScreens(ZGEntityRegistry& registry) {
  (void)registry;  // this group's classes register here
}
