#include "gui/ZGEntity2DGUIFont.h"

int ZGEntity2DGUIFont::DrawText(const std::string&, int32_t, int32_t, int32_t, int32_t,
                                const ZGColor*) {
  return 0;  // no glyph sheet yet
}
