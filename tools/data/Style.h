#pragma once
#include "Canvas.h"

// The house palette: deep night blues behind everything, warm gold for accents, jewel
// tones for bricks. Every picture takes its colours from here.
namespace style {
inline const Rgba kNight = FromHex(0x0B1024);
inline const Rgba kNightLight = FromHex(0x1C2A52);
inline const Rgba kSteel = FromHex(0x8A9BB8);
inline const Rgba kSteelDark = FromHex(0x3A455C);
inline const Rgba kGold = FromHex(0xF2C14E);
inline const Rgba kGoldDeep = FromHex(0xB9781E);
inline const Rgba kCream = FromHex(0xFFF4D6);
inline const Rgba kWhite = FromHex(0xFFFFFF);
inline const Rgba kShadow = FromHex(0x0A0A14);
}  // namespace style
