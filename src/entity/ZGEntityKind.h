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
