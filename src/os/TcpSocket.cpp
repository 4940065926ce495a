/*
 * Offers connect, send and receive on non-blocking TCP sockets, each with a timeout and a stop
 * flag. An operation is tried first, and only when it cannot proceed at once does it enter the
 * shared wait, which polls in short slices so that a stop request is noticed quickly. The caller
 * owns the descriptor and closes it after any result.
 */
#include "os/TcpSocket.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace tcp {

namespace {

// The longest a waiting call goes before it looks at the stop flag again.
constexpr int kSliceMs = 50;

// Waits for `events` on fd for at most timeoutMs, in slices, watching the stop flag.
Status Wait(int fd, short events, int timeoutMs, const std::atomic<bool>& stop, int& error) {
  int left = timeoutMs;
  while (true) {
    if (stop.load()) return Status::kStopped;
    pollfd entry{fd, events, 0};
    // A timeout of 120 ms is waited out as 50, 50 and 20.
    const int slice = left < kSliceMs ? left : kSliceMs;
    const int ready = poll(&entry, 1, slice);
    if (ready > 0) return Status::kOk;
    if (ready < 0 && errno != EINTR) {
      error = errno;
      return Status::kError;
    }
    // Only a slice that ran its full length is charged; one interrupted by a signal is simply
    // repeated.
    if (ready == 0) left -= slice;
    if (left <= 0) return Status::kTimedOut;
  }
}

}  // namespace

int CreateSocket() {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, IPPROTO_TCP);
  return fd < 0 ? -1 : fd;
}

void CloseSocket(int fd) {
  if (fd >= 0) close(fd);
}

Status Connect(int fd, uint32_t ip, uint16_t port, int timeoutMs, const std::atomic<bool>& stop,
               int& error) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(port);
  address.sin_addr.s_addr = htonl(ip);
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
    return Status::kOk;
  }
  // In both cases the connection attempt goes on in the background, so its end is awaited below.
  if (errno != EINPROGRESS && errno != EINTR) {
    error = errno;
    return Status::kError;
  }
  const Status waited = Wait(fd, POLLOUT, timeoutMs, stop, error);
  if (waited != Status::kOk) return waited;
  // Becoming writable only says that the attempt has ended; SO_ERROR tells whether it succeeded.
  int soError = 0;
  socklen_t length = sizeof soError;
  if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &soError, &length) != 0) soError = errno;
  if (soError != 0) {
    error = soError;
    return Status::kError;
  }
  return Status::kOk;
}

Status SendAll(int fd, const char* data, int length, int timeoutMs, const std::atomic<bool>& stop,
               int& error) {
  int done = 0;
  while (done < length) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the process.
    const ssize_t sent = send(fd, data + done, static_cast<size_t>(length - done), MSG_NOSIGNAL);
    if (sent > 0) {
      done += static_cast<int>(sent);
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Each wait gets the full timeout, so it limits a stall, not the whole transfer. On failure,
      // part of the data may already have been sent.
      const Status waited = Wait(fd, POLLOUT, timeoutMs, stop, error);
      if (waited != Status::kOk) return waited;
      continue;
    }
    error = sent < 0 ? errno : 0;
    return Status::kError;
  }
  return Status::kOk;
}

Status Receive(int fd, char* buffer, int capacity, int timeoutMs, const std::atomic<bool>& stop,
               int& got, int& error) {
  got = 0;
  while (true) {
    const ssize_t read = recv(fd, buffer, static_cast<size_t>(capacity), 0);
    if (read > 0) {
      // Returns whatever has arrived, which may be less than a whole message; callers loop for
      // more.
      got = static_cast<int>(read);
      return Status::kOk;
    }
    // Zero bytes means the peer has finished sending, which is reported apart from errors.
    if (read == 0) return Status::kClosed;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      error = errno;
      return Status::kError;
    }
    const Status waited = Wait(fd, POLLIN, timeoutMs, stop, error);
    if (waited != Status::kOk) return waited;
  }
}

}  // namespace tcp
