/*
 * Ties each GUI type class to the name it has in the entity registry. Both lists go through one
 * template helper, which makes a prototype for the class and hands it over. Elements and dialogs
 * are separate calls so that a caller can register other classes between them.
 */
#include "gui/ZGGuiPrototypes.h"

#include "entity/ZGEntityRegistry.h"
#include "gui/ZGEntity2DGUIAnimSprite.h"
#include "gui/ZGEntity2DGUIButton.h"
#include "gui/ZGEntity2DGUIFPSText.h"
#include "gui/ZGEntity2DGUIFont.h"
#include "gui/ZGEntity2DGUIListBox.h"
#include "gui/ZGEntity2DGUIMultiText.h"
#include "gui/ZGEntity2DGUIPFire.h"
#include "gui/ZGEntity2DGUIScrollingSprite.h"
#include "gui/ZGEntity2DGUIText.h"
#include "gui/ZGEntity2DGUIToggleButton.h"
#include "gui/ZGEntity2DScene.h"
#include "gui/ZGEntityDialogFrame.h"
#include "gui/ZGEntityDialogScene.h"
#include "gui/ZGEntityMessageBox.h"
#include "gui/ZGGalleryScene.h"

namespace {
// T can't be deduced from the arguments, so each call names it. The new prototype is passed as a
// temporary unique_ptr, so nothing here keeps hold of it.
template <class T>
void Register(ZGEntityRegistry& registry, const char* name) {
  registry.RegisterPrototype(std::make_unique<ZGTypePrototype<T>>(), name);
}
}  // namespace

void RegisterElementPrototypes(ZGEntityRegistry& registry) {
  // The names mix capitals and small letters, as in "sprite" and "PFire", and are handed over just
  // as written.
  Register<ZGEntity2DGUIElementType>(registry, "2DGUIElement");
  Register<ZGEntity2DSceneType>(registry, "2DScene");
  Register<ZGEntity2DGUISpriteType>(registry, "sprite");
  Register<ZGEntity2DGUIScrollingSpriteType>(registry, "scrollingsprite");
  Register<ZGEntity2DGUIAnimSpriteType>(registry, "animsprite");
  Register<ZGEntity2DGUIFontType>(registry, "font");
  Register<ZGEntity2DGUITextType>(registry, "text");
  Register<ZGEntity2DGUIMultiTextType>(registry, "MultiText");
  Register<ZGEntity2DGUIFPSTextType>(registry, "FPSText");
  Register<ZGEntity2DGUIButtonType>(registry, "button");
  Register<ZGEntity2DGUIToggleButtonType>(registry, "togglebutton");
  Register<ZGEntity2DGUIPFireType>(registry, "PFire");
  Register<ZGEntity2DGUIListBoxType>(registry, "ListBox");
}

void RegisterDialogPrototypes(ZGEntityRegistry& registry) {
  Register<ZGEntityDialogBoxType>(registry, "ZGDialogBox");
  Register<ZGEntityMessageBoxType>(registry, "ZGMessageBox");
  // The two concrete frames are registered, but their common base, ZGEntityDialogFrameType, gets
  // no name here.
  Register<ZGEntityVectorFrameType>(registry, "ZGVectorFrame");
  Register<ZGEntityImageFrameType>(registry, "ZGImageFrame");
  Register<ZGEntityDialogSceneType>(registry, "ZGDialogScene");
  Register<ZGGallerySceneType>(registry, "ZGGallery");
}

// Takes the place of the two calls above: made as well as them, it would hand the registry a
// second prototype for each name.
void RegisterGuiPrototypes(ZGEntityRegistry& registry) {
  RegisterElementPrototypes(registry);
  RegisterDialogPrototypes(registry);
}
