#pragma once
#include <cstdint>
#include <string>

// A 128-bit identifier laid out as a 32-bit value, two 16-bit values and eight bytes.
struct ZGGuid {
  uint32_t data1 = 0;
  uint16_t data2 = 0;
  uint16_t data3 = 0;
  uint8_t data4[8] = {};

  bool IsZero() const;
  friend bool operator==(const ZGGuid&, const ZGGuid&) = default;
};

// 8-4-4-4-12 upper-case hexadecimal without braces; always succeeds.
bool GuidToString(const ZGGuid& guid, std::string& out);
std::string GuidToString(const ZGGuid& guid);
// Reads the same form, digits in either case. 1 on success; 0 and an all-zero GUID otherwise.
int StringToGuid(const std::string& text, ZGGuid& out);
// 128 random bits from the kernel.
ZGGuid CreateGuid();
