/*
 * Declares a transport that owns a single socket descriptor and derives its open state from it.
 */
#pragma once
#include "net/ZGDatagramTransport.h"

// The game's transport: one real IPv4 UDP socket.
class ZGUdpTransport final : public ZGDatagramTransport {
 public:
  ~ZGUdpTransport() override;

  ZGTransportCreateResult Create() override;
  bool Bind(uint16_t port) override;
  void Close() override;
  bool IsOpen() const override { return fd_ >= 0; }
  int SendTo(const ZGNetAddress& to, const uint8_t* data, int length) override;
  ZGReceiveResult ReceiveFrom(uint8_t* buffer, int capacity, ZGNetAddress& from) override;
  bool Resolve(const std::string& host, uint32_t& ip) override;

 private:
  // Negative while no socket is held; the destructor closes whatever is left here.
  int fd_ = -1;
};
