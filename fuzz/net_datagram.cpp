// Feeds arbitrary datagrams to the datagram parser and to a connection manager whose slots
// stand in every handshake state, from a connected peer, a challenged one and a stranger.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "net/ZGConnectionManager.h"
#include "net/ZGDatagram.h"
#include "net/ZGSimulatedNetwork.h"
#include "os/Clock.h"

namespace {

constexpr uint32_t kMask = 0x13572468u;
const ZGNetAddress kServer{0x0A000001, 25121};
const ZGNetAddress kPeers[3] = {{0x0A000002, 26121}, {0x0A000003, 26121}, {0x0A000004, 26121}};

class Sink : public ZG2::PacketProcessorCallback {
 public:
  void OnConnected(int) override {}
  void OnDisconnected(int, int) override {}
  void ProcessPacket(int, const uint8_t* bytes, int length) override { Touch(bytes, length); }
  void ProcessOutOfBand(const ZGNetAddress&, const uint8_t* bytes, int length) override {
    Touch(bytes, length);
  }
  void ConnectionTimeoutWarning(int) override {}

 private:
  // Reads every byte handed over, so a bad length shows up under the sanitizers.
  static void Touch(const uint8_t* bytes, int length) {
    volatile uint8_t sum = 0;
    for (int i = 0; i < length; ++i) sum = sum + bytes[i];
    (void)sum;
  }
};

void Inject(ZGSimulatedNetwork& network, const ZGNetAddress& from, const uint8_t* data,
            int length) {
  network.Inject(from, kServer, data, length);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ZGParsedDatagram parsed;
  if (ParseDatagram(data, static_cast<int>(size), parsed)) {
    for (const ZGWireMessage& m : parsed.messages) {
      if (m.offset < 0 || m.length < 0 || size_t(m.offset) + size_t(m.length) > size) abort();
    }
    const size_t acksEnd = size_t(parsed.orderedAckOffset) + 4u * size_t(parsed.orderedAckCount);
    if (parsed.hasBody && acksEnd > size) abort();
  }

  ZGManualClock clock;
  clock.Set(uint64_t{1000000} * 1000);
  ZGSimulatedNetwork network(clock, 7);
  Sink sink;
  ZGConnectionManager server(network.CreateEndpoint(kServer.ip), &clock);
  server.SetLogSink(SilentNetLog());
  server.SetCallback(&sink);
  server.StartNetworking();
  server.SetHandshakeMask(kMask);
  server.Open(kServer.port, 4, 0);
  server.SetAcceptRequests(true);
  server.SeedTokens(1);

  // Peer 0 completes the handshake; peer 1 stops after its requests.
  std::unique_ptr<ZGDatagramTransport> ears = network.CreateEndpoint(kPeers[0].ip);
  ears->Create();
  ears->Bind(kPeers[0].port);
  uint8_t word[8];
  zgwire::WriteU32(word, zgwire::kConnectRequest);
  // Two requests each: an address that has not answered yet is sent no more than it sent.
  for (int copy = 0; copy < ZGConnectionManager::kRequestCopies; ++copy) {
    Inject(network, kPeers[0], word, 4);
    Inject(network, kPeers[1], word, 4);
  }
  server.Pump(&sink);
  uint8_t challenge[990];
  ZGNetAddress from;
  const ZGReceiveResult got = ears->ReceiveFrom(challenge, sizeof challenge, from);
  if (got.kind == ZGReceiveResult::Kind::kDatagram && got.length == 8) {
    zgwire::WriteU32(word, zgwire::kChallengeReply);
    zgwire::WriteU32(word + 4, zgwire::ReadU32(challenge + 4) ^ kMask);
    Inject(network, kPeers[0], word, 8);
  }
  server.QueueMessage(ZGConnectionManager::kAllSlots, ZGConnectionManager::kReliable, "r", 1);
  server.Pump(&sink);

  // The input: records of [source][length high][length low][bytes]; the whole input is also
  // sent once as it stands from the connected peer.
  Inject(network, kPeers[0], data, static_cast<int>(size));
  size_t at = 0;
  while (at + 3 <= size) {
    const ZGNetAddress& source = kPeers[data[at] % 3];
    size_t length = (size_t(data[at + 1]) << 8) | data[at + 2];
    at += 3;
    if (length > size - at) length = size - at;
    Inject(network, source, data + at, static_cast<int>(length));
    at += length;
  }
  server.Pump(&sink);
  clock.AdvanceMilliseconds(1500);
  server.Pump(&sink);
  return 0;
}
