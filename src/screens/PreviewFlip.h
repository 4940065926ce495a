#pragma once
#include <cstdint>

// The board preview turns over line by line like a row of cards: each line has its own
// angle, starting further back the lower the line, and all turn at the same speed.
inline constexpr float kFlipHalfTurn = 3.14159f;
inline constexpr float kFlipQuarterTurn = 1.570795f;
inline constexpr float kFlipSpeed = 0.0062831803f;  // radians a millisecond

// The angle line `line` of `height` lines starts at: -(line / height) quarter turns.
float InitialFlipAngle(int32_t line, int32_t height);

// What one line shows at an angle: the old or the new picture, squeezed to `width` pixels
// about the element's centre.
struct CVPreviewLine {
  bool fromNew = false;
  int32_t width = 0;
};
CVPreviewLine PreviewLineAt(float angle, int32_t fullWidth);

// Draws one line of the element (fullWidth pixels into `out`) from 640-pixel-wide source
// lines: the line's part scaled from the chosen source, black beside a squeezed line.
void ComposePreviewLine(const uint16_t* oldLine, const uint16_t* newLine, float angle,
                        int32_t fullWidth, int32_t sourceWidth, uint16_t* out);
