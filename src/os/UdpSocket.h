#pragma once
#include <cstdint>
#include <string>

// Thin POSIX helpers for one IPv4 UDP socket. Addresses and ports are in host order.
namespace udp {

enum class CreateStatus { kOk, kSocketFailed, kNonBlockingFailed, kBroadcastFailed };

// A non-blocking UDP socket with broadcast permitted, or -1 (see `status`).
int CreateBroadcastSocket(CreateStatus& status);
// Binds to `port` on all interfaces, without address reuse.
bool BindAny(int fd, uint16_t port);
void CloseSocket(int fd);
// Bytes sent, or -1.
int SendTo(int fd, uint32_t ip, uint16_t port, const uint8_t* data, int length);

enum class ReceiveStatus { kDatagram, kNothing, kTruncated, kError };
// One datagram without blocking; `length` is its full size even when it did not fit.
ReceiveStatus ReceiveFrom(int fd, uint8_t* buffer, int capacity, int& length, uint32_t& ip,
                          uint16_t& port);

// The first IPv4 address of `host` from the system resolver.
bool ResolveIpv4(const std::string& host, uint32_t& ip);
// The same, handing back the resolver's code when it fails (EAI_NONAME when it answered
// without an IPv4 address, EAI_NONAME for an empty host too).
bool ResolveIpv4(const std::string& host, uint32_t& ip, int& resolverCode);

}  // namespace udp
