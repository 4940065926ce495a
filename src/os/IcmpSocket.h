#pragma once
#include <cstdint>

// Thin POSIX helpers for ICMP echo. Addresses are in host order.
namespace icmp {

// An unprivileged ICMP datagram socket when the system allows one (the kernel then owns the
// echo identifier and strips the IP header), else a raw ICMP socket, else -1.
int OpenEchoSocket(bool& isDatagram);
bool SendTo(int fd, uint32_t ip, const uint8_t* data, int length);
// 1 readable, 0 timed out, -1 error.
int WaitReadable(int fd, int timeoutMs);
// Bytes received, or -1.
int ReceiveFrom(int fd, uint8_t* buffer, int capacity, uint32_t& ip);
bool CloseSocket(int fd);

}  // namespace icmp
