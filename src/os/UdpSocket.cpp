/*
 * Wraps non-blocking IPv4 UDP sockets and host name lookup. Callers deal in host byte order
 * throughout; the conversion to and from network order happens here, next to the system calls. A
 * descriptor from CreateBroadcastSocket belongs to the caller, who passes it to the other
 * functions and finally to CloseSocket. No state is kept between calls.
 */
#include "os/UdpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace udp {

namespace {

sockaddr_in MakeAddress(uint32_t ip, uint16_t port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(ip);
  return address;
}

}  // namespace

int CreateBroadcastSocket(CreateStatus& status) {
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_UDP);
  if (fd < 0) {
    status = CreateStatus::kSocketFailed;
    return -1;
  }
  const int flags = fcntl(fd, F_GETFL, 0);
  // Without O_NONBLOCK, ReceiveFrom would wait for a datagram instead of returning kNothing. The
  // flags already set are kept.
  if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
    close(fd);
    status = CreateStatus::kNonBlockingFailed;
    return -1;
  }
  const int on = 1;
  // The system refuses sends to a broadcast address unless this option is on.
  if (setsockopt(fd, SOL_SOCKET, SO_BROADCAST, &on, sizeof on) < 0) {
    close(fd);
    status = CreateStatus::kBroadcastFailed;
    return -1;
  }
  status = CreateStatus::kOk;
  return fd;
}

bool BindAny(int fd, uint16_t port) {
  // INADDR_ANY receives on every local interface; port 0 lets the system pick a free port.
  const sockaddr_in address = MakeAddress(INADDR_ANY, port);
  return bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
}

void CloseSocket(int fd) {
  if (fd >= 0) close(fd);
}

int SendTo(int fd, uint32_t ip, uint16_t port, const uint8_t* data, int length) {
  if (fd < 0 || length < 0) return -1;
  const sockaddr_in address = MakeAddress(ip, port);
  ssize_t sent;
  do {
    sent = sendto(fd, data, static_cast<size_t>(length), MSG_NOSIGNAL,
                  reinterpret_cast<const sockaddr*>(&address), sizeof address);
  } while (sent < 0 && errno == EINTR);
  // Only an interrupted call is repeated. A full send buffer also ends as -1, because the socket
  // does not block.
  return sent < 0 ? -1 : static_cast<int>(sent);
}

ReceiveStatus ReceiveFrom(int fd, uint8_t* buffer, int capacity, int& length, uint32_t& ip,
                          uint16_t& port) {
  if (fd < 0) return ReceiveStatus::kError;
  sockaddr_in address{};
  socklen_t addressLength = sizeof address;
  ssize_t got;
  do {
    // MSG_TRUNC makes the kernel report the datagram's real size even when it is cut.
    got = recvfrom(fd, buffer, static_cast<size_t>(capacity), MSG_TRUNC,
                   reinterpret_cast<sockaddr*>(&address), &addressLength);
    // A port-unreachable report from an earlier send is not a fault of this socket; the
    // call that returned it consumed it, so the next call reads on.
  } while (got < 0 && (errno == EINTR || errno == ECONNREFUSED));
  if (got < 0) {
    if (errno == EAGAIN || errno == EWOULDBLOCK) return ReceiveStatus::kNothing;
    return ReceiveStatus::kError;
  }
  // This can exceed capacity: a 1500-byte datagram read into 1200 bytes gives length 1500 and
  // kTruncated, with only 1200 bytes in the buffer. An empty datagram gives length 0 and
  // kDatagram.
  length = static_cast<int>(got);
  ip = ntohl(address.sin_addr.s_addr);
  port = ntohs(address.sin_port);
  return got > capacity ? ReceiveStatus::kTruncated : ReceiveStatus::kDatagram;
}

bool ResolveIpv4(const std::string& host, uint32_t& ip) {
  int ignored = 0;
  return ResolveIpv4(host, ip, ignored);
}

bool ResolveIpv4(const std::string& host, uint32_t& ip, int& resolverCode) {
  resolverCode = EAI_NONAME;
  if (host.empty()) return false;
  in_addr parsed{};
  // A dotted quad is converted on the spot, without a resolver lookup that could block.
  if (inet_pton(AF_INET, host.c_str(), &parsed) == 1) {
    ip = ntohl(parsed.s_addr);
    return true;
  }
  addrinfo hints{};
  hints.ai_family = AF_INET;
  // Naming one socket type keeps getaddrinfo from listing the same address once per type.
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* results = nullptr;
  const int code = getaddrinfo(host.c_str(), nullptr, &hints, &results);
  if (code != 0 || !results) {
    if (code != 0) resolverCode = code;
    return false;
  }
  bool found = false;
  for (addrinfo* r = results; r; r = r->ai_next) {
    // The first IPv4 result wins; without one, ip keeps its old value.
    if (r->ai_family == AF_INET && r->ai_addrlen >= sizeof(sockaddr_in)) {
      ip = ntohl(reinterpret_cast<const sockaddr_in*>(r->ai_addr)->sin_addr.s_addr);
      found = true;
      break;
    }
  }
  freeaddrinfo(results);
  if (found) resolverCode = 0;
  return found;
}

}  // namespace udp
