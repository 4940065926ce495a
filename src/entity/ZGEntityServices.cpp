/*
 * Picks the service at the moment of each call and stores nothing, so a process-wide system
 * replaced between two calls is seen by the second. A member that is set takes precedence.
 */
#include "entity/ZGEntityServices.h"

#include "base/Systems.h"
#include "files/ZGFileSystem.h"

ZGScreen2D* ZGEntityServices::Screen() const {
  return screen ? screen : Systems().screen;
}
ZGResourceCache* ZGEntityServices::Cache() const {
  return resourceCache ? resourceCache : Systems().resourceCache;
}
ZGFileSystem* ZGEntityServices::Files() const {
  return fileSystem ? fileSystem : CurrentFileSystem();
}
ZGSoundManager* ZGEntityServices::Sound() const {
  return soundManager ? soundManager : Systems().soundManager;
}
ZGPoint ZGEntityServices::MousePosition() const {
  // Input has no process-wide fallback: without it the mouse reads (-1, -1), the button is up and
  // there is no scene.
  return input ? input->GetMousePosition() : ZGPoint{-1, -1};
}
bool ZGEntityServices::LeftButtonHeld() const {
  return input && input->IsLeftButtonHeld();
}
ZGEntityBase* ZGEntityServices::CurrentScene() const {
  return input ? input->GetCurrentEntityScene() : nullptr;
}
