/*
 * Wraps the socket calls for sending and receiving ICMP echo messages, converting addresses
 * between host and network order. Calls interrupted by a signal are repeated. The caller owns the
 * descriptor and needs the isDatagram result to know how to read received data.
 */
#include "os/IcmpSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace icmp {

int OpenEchoSocket(bool& isDatagram) {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (fd >= 0) {
    isDatagram = true;
    return fd;
  }
  fd = socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
  isDatagram = false;
  return fd;
}

bool SendTo(int fd, uint32_t ip, const uint8_t* data, int length) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(ip);
  ssize_t sent;
  do {
    sent = sendto(fd, data, static_cast<size_t>(length), MSG_NOSIGNAL,
                  reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (sent < 0 && errno == EINTR);
  // A partial send counts as a failure.
  return sent == length;
}

int WaitReadable(int fd, int timeoutMs) {
  pollfd entry{fd, POLLIN, 0};
  int ready;
  do {
    // A negative timeout would make poll wait forever, so it becomes an immediate check.
    ready = poll(&entry, 1, timeoutMs < 0 ? 0 : timeoutMs);
  } while (ready < 0 && errno == EINTR);
  if (ready < 0) return -1;
  // Poll also reports error conditions as ready; the receive that follows then returns the error.
  return ready > 0 ? 1 : 0;
}

int ReceiveFrom(int fd, uint8_t* buffer, int capacity, uint32_t& ip) {
  sockaddr_in address{};
  socklen_t length = sizeof address;
  ssize_t got;
  do {
    got = recvfrom(fd, buffer, static_cast<size_t>(capacity), 0,
                   reinterpret_cast<sockaddr*>(&address), &length);
  } while (got < 0 && errno == EINTR);
  if (got < 0) return -1;
  // Written only on success; after an error the caller's value is unchanged.
  ip = ntohl(address.sin_addr.s_addr);
  return static_cast<int>(got);
}

bool CloseSocket(int fd) {
  return close(fd) == 0;
}

}  // namespace icmp
