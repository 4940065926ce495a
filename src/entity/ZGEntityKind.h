#pragma once
#include <cstdint>

// Kind codes: four characters in a 32-bit number, the first in the most significant byte.
constexpr uint32_t MakeKindCode(const char (&code)[5]) {
  return (static_cast<uint32_t>(static_cast<unsigned char>(code[0])) << 24) |
         (static_cast<uint32_t>(static_cast<unsigned char>(code[1])) << 16) |
         (static_cast<uint32_t>(static_cast<unsigned char>(code[2])) << 8) |
         static_cast<uint32_t>(static_cast<unsigned char>(code[3]));
}

// Answered by every type: requests that accept any entity pass it.
constexpr uint32_t kKindUnknown = MakeKindCode("UNKN");
constexpr uint32_t kKindScene = MakeKindCode("SCNE");
constexpr uint32_t kKindElement = MakeKindCode("GUIE");
constexpr uint32_t kKindButton = MakeKindCode("BUTN");
constexpr uint32_t kKindFont = MakeKindCode("FONT");
constexpr uint32_t kKindText = MakeKindCode("TEXT");
constexpr uint32_t kKindCombo = MakeKindCode("CMBO");
constexpr uint32_t kKindDialogBox = MakeKindCode("DLGB");
constexpr uint32_t kKindDialogFrame = MakeKindCode("DFRM");
constexpr uint32_t kKindDialogScene = MakeKindCode("DLGS");
constexpr uint32_t kKindMessageBox = MakeKindCode("MSGB");
constexpr uint32_t kKindHighScoreInput = MakeKindCode("HSIS");
