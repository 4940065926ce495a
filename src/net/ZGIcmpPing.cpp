/*
 * Measures the round trip to an IPv4 address with ICMP echo requests. RunPing sends each request
 * through a ZGEchoSocket, then reads packets until IsOurEchoReply finds the matching answer or the
 * wait runs out, and averages the times. IcmpPing supplies the real socket and blocks its caller;
 * StartIcmpPing does the same on a detached thread and leaves the result in a shared cell for
 * polling.
 */
#include "net/ZGIcmpPing.h"

#include <thread>

#include "net/ZGDatagram.h"
#include "os/Clock.h"
#include "os/IcmpSocket.h"

namespace zgping {

namespace {

// Identifier and sequence numbers are shared by every ping of the process.
std::atomic<uint16_t> g_nextIdentifier{1};
std::atomic<uint16_t> g_nextSequence{1};

constexpr uint8_t kEchoRequest = 8;
constexpr uint8_t kEchoReply = 0;
constexpr int kReplyMinimum = 16;  // header, identifier, sequence and our tick

}  // namespace

// Complement of the one's complement sum of big-endian words. FF FF 00 02 adds up to 0x10001, the
// carry folds in to give 2, and the result is 0xFFFD. An odd last byte counts as the high half of
// a word.
uint16_t Checksum(const uint8_t* data, int length) {
  uint32_t sum = 0;
  int i = 0;
  for (; i + 1 < length; i += 2) sum += (uint32_t{data[i]} << 8) | data[i + 1];
  if (i < length) sum += uint32_t{data[i]} << 8;
  while (sum >> 16) sum = (sum & 0xFFFFu) + (sum >> 16);
  return static_cast<uint16_t>(~sum);
}

void BuildEchoRequest(uint8_t* out, uint16_t identifier, uint16_t sequence, uint32_t tick) {
  for (int i = 0; i < kRequestBytes; ++i) out[i] = 0;
  out[0] = kEchoRequest;
  out[1] = 0;
  out[4] = static_cast<uint8_t>(identifier >> 8);
  out[5] = static_cast<uint8_t>(identifier);
  out[6] = static_cast<uint8_t>(sequence >> 8);
  out[7] = static_cast<uint8_t>(sequence);
  zgwire::WriteU32(out + 12, tick);
  for (int i = 16; i < kRequestBytes; ++i) out[i] = static_cast<uint8_t>(32 + (i - 16));
  // Must come last: the sum covers all the other bytes and needs bytes 2 and 3 still zero.
  const uint16_t sum = Checksum(out, kRequestBytes);
  out[2] = static_cast<uint8_t>(sum >> 8);
  out[3] = static_cast<uint8_t>(sum);
}

bool IsOurEchoReply(const uint8_t* data, int length, bool hasIpHeader, uint32_t fromIp,
                    const Expected& expected) {
  if (!data || length <= 0 || fromIp != expected.target) return false;
  if (hasIpHeader) {
    if (length < 20 || (data[0] >> 4) != 4) return false;
    // The low half counts 4-byte words, so 0x45 means version 4 and a 20-byte header; options make
    // it longer. Byte 9 is the protocol, 1 for ICMP.
    const int headerLength = (data[0] & 0x0F) * 4;
    if (headerLength < 20 || headerLength > length || data[9] != 1) return false;
    data += headerLength;
    length -= headerLength;
  }
  if (length < kReplyMinimum) return false;
  if (data[0] != kEchoReply || data[1] != 0) return false;
  const uint16_t identifier = static_cast<uint16_t>((data[4] << 8) | data[5]);
  const uint16_t sequence = static_cast<uint16_t>((data[6] << 8) | data[7]);
  // A system-assigned identifier may differ from the one sent, so then sequence and tick decide.
  if (expected.checkIdentifier && identifier != expected.identifier) return false;
  if (sequence != expected.sequence) return false;
  return zgwire::ReadU32(data + 12) == expected.tick;
}

int RunPing(ZGEchoSocket& socket, uint32_t target, const ZGClock& clock, const ZGNetLogSink& log,
            int waitMs) {
  int64_t total = 0;
  int answers = 0;
  bool seriesOver = false;
  for (int request = 0; request < kRequests && !seriesOver; ++request) {
    Expected expected;
    expected.target = target;
    expected.identifier = g_nextIdentifier.fetch_add(1);
    expected.sequence = g_nextSequence.fetch_add(1);
    expected.checkIdentifier = !socket.SystemOwnsIdentifier();
    expected.tick = clock.NowMilliseconds();
    uint8_t packet[kRequestBytes];
    BuildEchoRequest(packet, expected.identifier, expected.sequence, expected.tick);
    // A failed send uses up one request without waiting. A timeout or error further down ends the
    // series, but answers counted so far still give a mean.
    if (!socket.Send(target, packet, kRequestBytes)) continue;
    // Anything else that arrives (other pings, our own request on loopback) is passed over
    // until the answer comes or the wait is used up.
    for (;;) {
      // Unsigned subtraction survives a tick wrap: 0xFFFFFFF0 to 0x10 is 32. Time runs from the
      // request's tick, so stray packets do not extend the wait; after 1200 of 5000 ms, 3800
      // remain.
      const uint32_t waited = clock.NowMilliseconds() - expected.tick;
      const int remaining =
          waited >= static_cast<uint32_t>(waitMs) ? 0 : waitMs - static_cast<int>(waited);
      const int ready = remaining > 0 ? socket.Wait(remaining) : 0;
      if (ready == 0) {
        NetLogF(log, "ping TimeOut");
        seriesOver = true;
        break;
      }
      if (ready < 0) {
        NetLogF(log, "error ping select()");
        seriesOver = true;
        break;
      }
      uint8_t reply[kReceiveBytes];
      uint32_t from = 0;
      const int got = socket.Receive(reply, kReceiveBytes, from);
      if (got < 0) {
        NetLogF(log, "ping error recvfrom()");
        seriesOver = true;
        break;
      }
      if (IsOurEchoReply(reply, got, socket.HasIpHeader(), from, expected)) {
        total += clock.NowMilliseconds() - expected.tick;
        ++answers;
        break;
      }
    }
  }
  if (!socket.Close()) NetLogF(log, "error closing ping socket");
  // Whole milliseconds, rounded down: a total of 47 over 4 answers gives 11.
  const int result = answers > 0 ? static_cast<int>(total / answers) : -1;
  NetLogF(log, "Ping: %d", result);
  return result;
}

}  // namespace zgping

namespace {

// Owns the descriptor. The datagram kind comes without an IP header and with an identifier set by
// the system, so one flag answers both questions.
class PosixEchoSocket final : public ZGEchoSocket {
 public:
  PosixEchoSocket(int fd, bool datagram) : fd_(fd), datagram_(datagram) {}
  ~PosixEchoSocket() override {
    if (fd_ >= 0) icmp::CloseSocket(fd_);
  }
  bool Send(uint32_t ip, const uint8_t* data, int length) override {
    return icmp::SendTo(fd_, ip, data, length);
  }
  int Wait(int timeoutMs) override { return icmp::WaitReadable(fd_, timeoutMs); }
  int Receive(uint8_t* buffer, int capacity, uint32_t& fromIp) override {
    return icmp::ReceiveFrom(fd_, buffer, capacity, fromIp);
  }
  bool Close() override {
    const bool closed = icmp::CloseSocket(fd_);
    // Keeps the destructor from closing a number that may have been reused.
    fd_ = -1;
    return closed;
  }
  bool HasIpHeader() const override { return !datagram_; }
  bool SystemOwnsIdentifier() const override { return datagram_; }

 private:
  int fd_;
  bool datagram_;
};

}  // namespace

int IcmpPing(uint32_t target, const ZGNetLogSink& log) {
  bool datagram = false;
  const int fd = icmp::OpenEchoSocket(datagram);
  if (fd < 0) {
    NetLogF(log, "Error creating socket for ping.");
    return -1;
  }
  PosixEchoSocket socket(fd, datagram);
  // Round trips are real time, whatever clock the game runs on.
  static const ZGMonotonicClock clock;
  return zgping::RunPing(socket, target, clock, log);
}

std::shared_ptr<ZGPingCell> StartIcmpPing(uint32_t target, ZGNetLogSink log) {
  auto cell = std::make_shared<ZGPingCell>();
  // The lambda holds its own share of the cell, so the caller may drop it early; `log` is used on
  // this thread.
  std::thread([cell, target, log = std::move(log)] {
    cell->Store(IcmpPing(target, log));
  }).detach();
  return cell;
}
