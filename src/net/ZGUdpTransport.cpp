/*
 * Implements the datagram transport on the udp socket helpers, translating their status codes into
 * the transport's own. The descriptor is the only state: Create replaces it, Close gives it up,
 * and the other socket calls pass it on.
 */
#include "net/ZGUdpTransport.h"

#include "os/UdpSocket.h"

ZGUdpTransport::~ZGUdpTransport() {
  Close();
}

ZGTransportCreateResult ZGUdpTransport::Create() {
  // Releases a socket from an earlier Create, whose descriptor would otherwise be overwritten and
  // leaked.
  Close();
  udp::CreateStatus status = udp::CreateStatus::kOk;
  fd_ = udp::CreateBroadcastSocket(status);
  switch (status) {
    case udp::CreateStatus::kOk:
      return ZGTransportCreateResult::kCreated;
    case udp::CreateStatus::kSocketFailed:
      return ZGTransportCreateResult::kCreateFailed;
    case udp::CreateStatus::kNonBlockingFailed:
      return ZGTransportCreateResult::kNonBlockingFailed;
    case udp::CreateStatus::kBroadcastFailed:
      return ZGTransportCreateResult::kBroadcastFailed;
  }
  // Reached only if the status matches none of the cases above; it then counts as a failed
  // creation.
  return ZGTransportCreateResult::kCreateFailed;
}

bool ZGUdpTransport::Bind(uint16_t port) {
  return fd_ >= 0 && udp::BindAny(fd_, port);
}

void ZGUdpTransport::Close() {
  udp::CloseSocket(fd_);
  // Forgetting the number keeps a second Close from closing a descriptor the system has since
  // given to something else.
  fd_ = -1;
}

int ZGUdpTransport::SendTo(const ZGNetAddress& to, const uint8_t* data, int length) {
  return udp::SendTo(fd_, to.ip, to.port, data, length);
}

ZGReceiveResult ZGUdpTransport::ReceiveFrom(uint8_t* buffer, int capacity, ZGNetAddress& from) {
  ZGReceiveResult result;
  uint32_t ip = 0;
  uint16_t port = 0;
  switch (udp::ReceiveFrom(fd_, buffer, capacity, result.length, ip, port)) {
    case udp::ReceiveStatus::kDatagram:
      result.kind = ZGReceiveResult::Kind::kDatagram;
      break;
    case udp::ReceiveStatus::kTruncated:
      result.kind = ZGReceiveResult::Kind::kTruncated;
      break;
    case udp::ReceiveStatus::kNothing:
      result.kind = ZGReceiveResult::Kind::kNothing;
      return result;
    case udp::ReceiveStatus::kError:
      result.kind = ZGReceiveResult::Kind::kError;
      return result;
  }
  // Only a whole or truncated datagram has a sender; in the other cases the caller's address is
  // left as it was.
  from = ZGNetAddress{ip, port};
  return result;
}

bool ZGUdpTransport::Resolve(const std::string& host, uint32_t& ip) {
  return udp::ResolveIpv4(host, ip);
}
