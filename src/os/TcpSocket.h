#pragma once
#include <atomic>
#include <cstdint>

// Thin POSIX helpers for one blocking-with-deadline IPv4 TCP stream, as the HTTP client uses
// it. Every wait is cut into short slices so a caller's stop flag is seen within ~50 ms.
namespace tcp {

enum class Status { kOk, kTimedOut, kStopped, kClosed, kError };

// A TCP socket (close-on-exec, non-blocking underneath), or -1; errno tells why.
int CreateSocket();
void CloseSocket(int fd);
// Connects to ip:port (host order) within timeoutMs. `error` receives errno on kError.
Status Connect(int fd, uint32_t ip, uint16_t port, int timeoutMs, const std::atomic<bool>& stop,
               int& error);
// Sends all `length` bytes; each wait for room is bounded by timeoutMs.
Status SendAll(int fd, const char* data, int length, int timeoutMs, const std::atomic<bool>& stop,
               int& error);
// Reads at most `capacity` bytes once data arrives within timeoutMs. kClosed when the peer
// closed the stream (got = 0).
Status Receive(int fd, char* buffer, int capacity, int timeoutMs, const std::atomic<bool>& stop,
               int& got, int& error);

}  // namespace tcp
