/*
 * Shows a smoothed frame rate as text. Think averages the frame times while the service flag is
 * on, converts the average to frames per second and has FillPattern put the number into the type's
 * default text. The text is replaced only when it differs, and cleared once the flag is off.
 */
#include "gui/ZGEntity2DGUIFPSText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "entity/ZGEntityServices.h"

ZGEntityBase* ZGEntity2DGUIFPSTextType::CreateEntity() {
  return new ZGEntity2DGUIFPSText(this);
}

ZGEntity2DGUIFPSText::ZGEntity2DGUIFPSText(ZGEntityBaseType* type) : ZGEntity2DGUIText(type) {
  justification_ = kJustifyRight;
}

std::string ZGEntity2DGUIFPSText::FillPattern(const std::string& pattern, int32_t number) {
  std::string out;
  bool filled = false;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') {
      out += pattern[i];
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') {
      out += '%';
      ++i;
      continue;
    }
    // Flags and width, then the conversion letter.
    size_t j = i + 1;
    bool leftAlign = false, zeroPad = false;
    while (j < pattern.size() && std::strchr("-+ 0#", pattern[j])) {
      leftAlign |= pattern[j] == '-';
      zeroPad |= pattern[j] == '0';
      ++j;
    }
    size_t width = 0;
    // Stops taking digits once the width reaches 64, so the padding can't exceed 639 characters.
    while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j])) && width < 64)
      width = width * 10 + static_cast<size_t>(pattern[j++] - '0');
    if (!filled && j < pattern.size() && std::strchr("diu", pattern[j])) {
      std::string digits = std::to_string(number);
      if (digits.size() < width) {
        // As in printf, left alignment overrides zero padding: 60 gives "00060" for "%05d" and "60
        // " for "%-05d".
        const std::string pad(width - digits.size(), zeroPad && !leftAlign ? '0' : ' ');
        digits = leftAlign ? digits + pad : pad + digits;
      }
      out += digits;
      filled = true;
      i = j;
      continue;
    }
    // Only the percent sign is added; the loop then copies the characters after it, so "%s" or a
    // second "%d" comes out unchanged.
    out += '%';  // anything else is shown as written
  }
  return out;
}

int ZGEntity2DGUIFPSText::Think(float elapsed) {
  ZGEntity2DGUITextType* type = TextType();
  if (Services().showFrameRate && type) {
    // The weights are 15/16 and 1/16 and add up to 1, so steady 16 ms frames settle near 16, shown
    // as 62. The cap below keeps a tiny average within the integer range.
    average_ = average_ * 0.9375f + elapsed * 0.0625f;
    // No frame time yet: nothing to show rather than a division by zero.
    const std::string shown =
        average_ > 0.0f ? FillPattern(type->defaultText,
                                      static_cast<int32_t>(std::min(1000.0f / average_, 1.0e6f)))
                        : std::string();
    if (shown != text_) {
      Invalidate();
      SetText(shown);
      Invalidate();
    }
  } else if (!text_.empty()) {
    SetText("");
  }
  return ZGEntity2DGUIText::Think(elapsed);
}
