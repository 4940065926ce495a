#pragma once
#include <cstdint>
#include <string>

// An IPv4 endpoint. Both numbers are kept in host order; the socket layer converts them.
struct ZGNetAddress {
  uint32_t ip = 0;
  uint16_t port = 0;

  friend bool operator==(const ZGNetAddress&, const ZGNetAddress&) = default;
};

inline constexpr uint32_t kBroadcastIp = 0xFFFFFFFFu;
inline constexpr uint32_t kLoopbackIp = 0x7F000001u;

inline constexpr ZGNetAddress MakeNetAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d,
                                             uint16_t port) {
  return ZGNetAddress{(uint32_t{a} << 24) | (uint32_t{b} << 16) | (uint32_t{c} << 8) | d, port};
}

// "a.b.c.d".
std::string FormatIp(uint32_t ip);
// Strict dotted quad: four decimal numbers 0..255. False leaves `ip` unchanged.
bool ParseDottedIp(const std::string& text, uint32_t& ip);
// The 32-bit address as it lies in a socket address (network byte order).
uint32_t IpToNetworkOrder(uint32_t ip);
