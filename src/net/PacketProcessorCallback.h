#pragma once
#include <cstdint>

#include "net/ZGNetAddress.h"

namespace ZG2 {

// Receives what the connection manager hears. Calls are made on the thread that pumps the
// manager; a handler may disconnect, queue messages or even reopen the manager.
class PacketProcessorCallback {
 public:
  virtual ~PacketProcessorCallback() = default;

  // The slot reached the connected state.
  virtual void OnConnected(int slot) = 0;
  // Reasons: kReasonRequestTimedOut, kReasonUnresolved (slot kNoConnection),
  // kReasonPeerDisconnected, kReasonDropped.
  virtual void OnDisconnected(int slot, int reason) = 0;
  // One delivered message of any channel.
  virtual void ProcessPacket(int slot, const uint8_t* bytes, int length) = 0;
  // One connectionless payload and where it came from.
  virtual void ProcessOutOfBand(const ZGNetAddress& from, const uint8_t* bytes, int length) = 0;
  // The slot has been silent longer than the warning threshold.
  virtual void ConnectionTimeoutWarning(int slot) = 0;

  static constexpr int kReasonRequestTimedOut = 3;
  static constexpr int kReasonUnresolved = 7;
  static constexpr int kReasonPeerDisconnected = 9;
  static constexpr int kReasonDropped = 10;
};

}  // namespace ZG2
