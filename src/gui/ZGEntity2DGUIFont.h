#pragma once
#include <cstdint>
#include <string>

#include "entity/ZGEntityBase.h"
#include "util/ZGGeometry.h"

// Justification codes of text drawing.
enum : int32_t { kJustifyLeft = 1, kJustifyRight = 2, kJustifyCentre = 3 };

// A bitmap font: a sprite whose image holds a grid of glyph cells.
class ZGEntity2DGUIFont : public ZGEntityBase {
 public:
  using ZGEntityBase::ZGEntityBase;

  // Draws text at x, y; returns 0 when the glyph sheet cannot be loaded.
  virtual int DrawText(const std::string& text, int32_t x, int32_t y, int32_t justification,
                       int32_t alpha, const ZGColor* tint = nullptr);
};
