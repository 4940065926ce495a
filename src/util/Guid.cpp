/*
 * Converts GUIDs to and from text and creates random ones. Parsing moves one position through the
 * string by way of ReadHex and ReadDash, which advance it only on success, and the first failure
 * stops all later reads.
 */
#include "util/Guid.h"

#include <sys/random.h>

#include <cstdio>
#include <cstring>
#include <random>

bool ZGGuid::IsZero() const {
  return *this == ZGGuid{};
}

bool GuidToString(const ZGGuid& g, std::string& out) {
  // The text takes 36 characters plus the terminator.
  char text[40];
  std::snprintf(text, sizeof text, "%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X",
                static_cast<unsigned>(g.data1), static_cast<unsigned>(g.data2),
                static_cast<unsigned>(g.data3), g.data4[0], g.data4[1], g.data4[2], g.data4[3],
                g.data4[4], g.data4[5], g.data4[6], g.data4[7]);
  out = text;
  return true;
}

std::string GuidToString(const ZGGuid& guid) {
  std::string text;
  GuidToString(guid, text);
  return text;
}

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads exactly `digits` hexadecimal digits at `pos`.
bool ReadHex(const std::string& text, size_t& pos, int digits, uint32_t& value) {
  if (text.size() < pos + digits) return false;
  value = 0;
  for (int i = 0; i < digits; ++i) {
    const int v = HexValue(text[pos + i]);
    if (v < 0) return false;
    // Each digit shifts the earlier ones up by four bits: "1F" gives 1, then 31.
    value = (value << 4) | static_cast<uint32_t>(v);
  }
  pos += digits;
  return true;
}

bool ReadDash(const std::string& text, size_t& pos) {
  if (pos >= text.size() || text[pos] != '-') return false;
  ++pos;
  return true;
}

}  // namespace

int StringToGuid(const std::string& text, ZGGuid& out) {
  ZGGuid g;
  size_t pos = 0;
  uint32_t v = 0;
  bool ok = ReadHex(text, pos, 8, v);
  g.data1 = v;
  ok = ok && ReadDash(text, pos) && ReadHex(text, pos, 4, v);
  g.data2 = static_cast<uint16_t>(v);
  ok = ok && ReadDash(text, pos) && ReadHex(text, pos, 4, v);
  g.data3 = static_cast<uint16_t>(v);
  ok = ok && ReadDash(text, pos);
  for (int i = 0; ok && i < 8; ++i) {
    // The last dash stands between the second and third of the eight bytes.
    if (i == 2) ok = ReadDash(text, pos);
    ok = ok && ReadHex(text, pos, 2, v);
    g.data4[i] = static_cast<uint8_t>(v);
  }
  // g may be half filled here, so it reaches the caller only after every piece was read.
  if (!ok) {
    out = ZGGuid{};
    return 0;
  }
  out = g;
  return 1;
}

ZGGuid CreateGuid() {
  uint8_t bytes[16];
  size_t got = 0;
  // getrandom may deliver fewer bytes than asked for, hence the loop. If it fails before 16 are
  // there, all of them are drawn afresh from random_device.
  while (got < sizeof bytes) {
    const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got < sizeof bytes) {
    std::random_device device;
    for (auto& b : bytes) b = static_cast<uint8_t>(device());
  }
  ZGGuid g;
  // The bytes are copied in the machine's own order, with no version bits set.
  std::memcpy(&g.data1, bytes, 4);
  std::memcpy(&g.data2, bytes + 4, 2);
  std::memcpy(&g.data3, bytes + 6, 2);
  std::memcpy(g.data4, bytes + 8, 8);
  return g;
}
