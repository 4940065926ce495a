#pragma once

class ZGEntityRegistry;

// Registers the framework's own entity classes, in the order the game registers them
// ("2DGUIElement", "2DScene", "sprite" ... "ListBox", then the dialog classes). The game's
// screens register theirs in between and after (see the screens layer).
void RegisterElementPrototypes(ZGEntityRegistry& registry);
void RegisterDialogPrototypes(ZGEntityRegistry& registry);
// Both of the above.
void RegisterGuiPrototypes(ZGEntityRegistry& registry);
