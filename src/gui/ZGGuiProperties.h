#pragma once
#include <cstdint>

// Property identifiers, grouped by class in blocks of 0x100.
enum : uint32_t {
  // every on-screen element
  kPropToolTip = 0x001,
  kPropTintStrength = 0x002,
  kPropTintRed = 0x003,
  kPropTintBlue = 0x004,
  kPropTintGreen = 0x005,
  // fonts
  kPropFontAdvance = 0x201,
  kPropFontLineHeight = 0x202,
  kPropJustify = 0x203,
  // sprites
  kPropImageWidth = 0x301,
  kPropImageHeight = 0x302,
  kPropImageName = 0x303,
  kPropRedraw = 0x304,
  kPropFlipped = 0x305,
  kPropFrame = 0x306,
  kPropAnimating = 0x381,
  // toggle buttons
  kPropToggleState = 0x401,
  // text elements
  kPropResetText = 0x501,
  kPropText = 0x502,
  kPropGetText = 0x503,
  kPropEditing = 0x504,
  kPropTextAlpha = 0x505,
  kPropTextWidth = 0x506,
  kPropTextHeight = 0x507,
  kPropMaxLength = 0x509,
  kPropWindowSize = 0x510,
  kPropCaret = 0x511,
  // list boxes
  kPropListAdd = 0x601,
  kPropListWidth = 0x602,
  kPropListSelect = 0x603,
  kPropListClear = 0x604,
  kPropListCount = 0x605,
  kPropListData = 0x606,
  kPropListUp = 0x607,
  kPropListDown = 0x608,
  kPropListLoadFile = 0x609,
  kPropListArrowsScroll = 0x60A,
  kPropListSelectText = 0x60B,
  kPropListSelectData = 0x60C,
  kPropListWrap = 0x60D,
  kPropListMaxItems = 0x60E,
  kPropListFirstVisible = 0x60F,
  kPropListHeight = 0x610,
  kPropListPageUp = 0x611,
  kPropListPageDown = 0x612,
  kPropListWrapPrefix = 0x613,
  kPropListItemData = 0x614,
  kPropListWindowMode = 0x615,
  // buttons
  kPropButtonPressed = 0x901,
};

// Justification codes of text drawing; any other value draws as left.
enum : int32_t { kJustifyLeft = 1, kJustifyRight = 2, kJustifyCentre = 3 };

// Mouse buttons as scenes receive them.
enum : int32_t { kMouseButtonLeft = 1, kMouseButtonRight = 2 };

// Engine key codes beyond the characters.
enum : int32_t {
  kGuiKeyBackspace = 8,
  kGuiKeyEnter = 13,
  kGuiKeyEscape = 27,
  kGuiKeyUp = 256,
  kGuiKeyDown = 257,
  kGuiKeyRight = 258,
  kGuiKeyLeft = 259,
  kGuiKeyControl = 260,
  kGuiKeyShift = 261,
  kGuiKeyDelete = 263,
  kGuiKeyHome = 264,
  kGuiKeyEnd = 265,
};
