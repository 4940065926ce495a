#pragma once
#include <cstdint>
#include <string>

class ZGEntity2DScene;

// Opens the dialog scene of type `typeName` (class "ZGDialogScene") over `scene`, centred on
// the 640 x 480 screen and modal, with dialog id `id`. Nothing when the type is unknown.
void OpenCentredDialogScene(ZGEntity2DScene& scene, const std::string& typeName, int32_t id);
