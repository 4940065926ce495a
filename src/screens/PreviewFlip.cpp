/*
 * Finds how wide a turning line looks at its angle and which picture it shows, then samples that
 * picture into the output.
 */
#include "screens/PreviewFlip.h"

#include <cmath>

float InitialFlipAngle(int32_t line, int32_t height) {
  if (height <= 0) return 0.0f;
  return -(static_cast<float>(line) / static_cast<float>(height)) * kFlipQuarterTurn;
}

CVPreviewLine PreviewLineAt(float angle, int32_t fullWidth) {
  if (angle < 0.0f) return {false, fullWidth};
  if (angle >= kFlipHalfTurn) return {true, fullWidth};
  // Width follows the cosine: 200 pixels at angle 1.0 give 108.
  const auto width = static_cast<int32_t>(
      std::fabs(2.0f * std::cos(angle) * static_cast<float>(fullWidth) / 2.0f));
  return {angle > kFlipQuarterTurn, width < fullWidth ? width : fullWidth};
}

void ComposePreviewLine(const uint16_t* oldLine, const uint16_t* newLine, float angle,
                        int32_t fullWidth, int32_t sourceWidth, uint16_t* out) {
  const CVPreviewLine line = PreviewLineAt(angle, fullWidth);
  const uint16_t* source = line.fromNew ? newLine : oldLine;
  const int32_t left = (fullWidth - line.width) / 2;
  for (int32_t x = 0; x < fullWidth; ++x) out[x] = 0;
  if (line.width <= 0) return;
  for (int32_t j = 0; j < line.width; ++j) {
    // Squeezed to 100 pixels from 640, j = 50 reads pixel 320.
    const int32_t sx = static_cast<int32_t>(static_cast<int64_t>(j) * sourceWidth / line.width);
    out[left + j] = source[sx];
  }
}
