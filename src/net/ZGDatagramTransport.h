#pragma once
#include <cstdint>
#include <string>

#include "net/ZGNetAddress.h"

// Why creating a datagram endpoint failed, so the owner can report it in its own words.
enum class ZGTransportCreateResult {
  kCreated,
  kCreateFailed,       // no socket
  kNonBlockingFailed,  // could not be made non-blocking
  kBroadcastFailed,    // broadcast not permitted
};

// What one receive attempt found.
struct ZGReceiveResult {
  enum class Kind {
    kDatagram,   // `length` bytes were stored
    kNothing,    // no datagram waiting
    kTruncated,  // a datagram of `length` bytes did not fit and was discarded
    kError,      // the endpoint failed; stop reading for now
  };
  Kind kind = Kind::kNothing;
  int length = 0;
};

// The datagram endpoint under the connection manager: a real UDP socket in the game, an
// in-memory endpoint on a simulated network in tests.
class ZGDatagramTransport {
 public:
  virtual ~ZGDatagramTransport() = default;

  // Creates an unbound, non-blocking endpoint that may broadcast. Closes any earlier one.
  virtual ZGTransportCreateResult Create() = 0;
  // Binds the created endpoint to `port` on every interface. No address reuse: a port that
  // is taken fails.
  virtual bool Bind(uint16_t port) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;

  // Bytes handed to the network, or -1.
  virtual int SendTo(const ZGNetAddress& to, const uint8_t* data, int length) = 0;
  // Takes one waiting datagram without blocking.
  virtual ZGReceiveResult ReceiveFrom(uint8_t* buffer, int capacity, ZGNetAddress& from) = 0;

  // Resolves a host name (no port) to its first IPv4 address.
  virtual bool Resolve(const std::string& host, uint32_t& ip) = 0;
};
