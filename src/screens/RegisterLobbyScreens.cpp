#include "entity/ZGEntityBase.h"
#include "entity/ZGEntityRegistry.h"
#include "screens/ScreenPrototypes.h"

void RegisterLobbyScreens(ZGEntityRegistry& registry) {
  (void)registry;  // this group's classes register here
}
