/*
 * Pins down the echo request's bytes, which replies a ping series accepts, and how a worker thread
 * hands its result back. Most tests run RunPing in the calling thread against a scripted socket
 * and a manual clock that share one time line, so delays are exact and nobody really waits. Send
 * asks the script for the replies to the request just sent, Wait moves the clock to the next one
 * or to the time-out, and Receive hands it over. The last two tests start a real worker on the
 * loopback address and wait on a latch before they look at its result or its log.
 */
#include <gtest/gtest.h>

#include <deque>
#include <latch>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "net/ZGDatagram.h"
#include "net/ZGIcmpPing.h"
#include "net/ZGNetAddress.h"
#include "os/Clock.h"
#include "support/CaseName.h"

namespace {

constexpr uint32_t kTarget = 0x0A000005;

// What arrives for a request, given the request as sent: the bytes, their source and when
// they arrive, in ms after the request went out.
struct ScriptedReply {
  std::vector<uint8_t> bytes;
  uint32_t from;
  int atMs;
};
using Script = std::function<std::vector<ScriptedReply>(const std::vector<uint8_t>& request)>;

// Keeps a reference to the clock, so the clock must outlive the socket. The clock moves only
// inside Wait, which makes measured round trips equal to the scripted delays.
class FakeEchoSocket : public ZGEchoSocket {
 public:
  FakeEchoSocket(ZGManualClock& clock, Script script, bool ipHeader = false)
      : clock_(clock), script_(std::move(script)), ipHeader_(ipHeader) {}

  // Runs the script once per request and replaces whatever was still pending, so a reply left over
  // from one request never reaches the next. Wait looks only at the front of the queue, so a
  // script must list its replies in order of arrival.
  bool Send(uint32_t ip, const uint8_t* data, int length) override {
    sentTo.push_back(ip);
    const std::vector<uint8_t> request(data, data + length);
    requests.push_back(request);
    sentAt_ = clock_.NowMilliseconds();
    pending_.clear();
    for (ScriptedReply& r : script_(request)) pending_.push_back(std::move(r));
    return true;
  }
  // With a request sent at 1000 and a reply scripted for 10 ms, Wait(5) moves the clock to 1005
  // and returns 0; a following Wait(20) moves it on by 5 to 1010 and returns 1. A reply due
  // exactly at the deadline still counts as in time.
  int Wait(int timeoutMs) override {
    const uint32_t now = clock_.NowMilliseconds();
    if (pending_.empty() || sentAt_ + pending_.front().atMs > now + uint32_t(timeoutMs)) {
      clock_.AdvanceMilliseconds(timeoutMs);
      return 0;
    }
    const uint32_t arrival = sentAt_ + pending_.front().atMs;
    // A reply that is already due costs no time. Without the test the unsigned difference would
    // wrap to a huge step.
    if (arrival > now) clock_.AdvanceMilliseconds(arrival - now);
    return 1;
  }
  // Needs a pending reply, so it may be called only after Wait returned 1. A reply longer than the
  // buffer is cut to its capacity, and the rest is dropped with it.
  int Receive(uint8_t* buffer, int capacity, uint32_t& fromIp) override {
    ScriptedReply r = std::move(pending_.front());
    pending_.pop_front();
    const int n = std::min<int>(capacity, int(r.bytes.size()));
    std::copy(r.bytes.begin(), r.bytes.begin() + n, buffer);
    fromIp = r.from;
    return n;
  }
  bool Close() override { return closed = true; }
  bool HasIpHeader() const override { return ipHeader_; }
  bool SystemOwnsIdentifier() const override { return false; }

  std::vector<uint32_t> sentTo;
  std::vector<std::vector<uint8_t>> requests;
  bool closed = false;

 private:
  ZGManualClock& clock_;
  Script script_;
  bool ipHeader_;
  uint32_t sentAt_ = 0;
  std::deque<ScriptedReply> pending_;
};

// The proper answer to `request`: the same bytes as an echo reply.
std::vector<uint8_t> ReplyTo(const std::vector<uint8_t>& request) {
  std::vector<uint8_t> reply = request;
  reply[0] = 0;
  // The checksum covers its own field, so the field must be zero while the sum is taken. The sum
  // then goes in high byte first.
  reply[2] = reply[3] = 0;
  const uint16_t sum = zgping::Checksum(reply.data(), int(reply.size()));
  reply[2] = uint8_t(sum >> 8);
  reply[3] = uint8_t(sum);
  return reply;
}

TEST(Ping, RequestLayout) {
  uint8_t packet[zgping::kRequestBytes];
  zgping::BuildEchoRequest(packet, 0x1234, 0x0102, 0xCAFEBABE);
  // Type 8 with code 0 is an ICMP echo request. The identifier, the sequence and the tick follow
  // with their high bytes first.
  EXPECT_EQ(packet[0], 8);
  EXPECT_EQ(packet[1], 0);
  EXPECT_EQ(packet[4], 0x12);
  EXPECT_EQ(packet[5], 0x34);
  EXPECT_EQ(packet[6], 0x01);
  EXPECT_EQ(packet[7], 0x02);
  EXPECT_EQ(zgwire::ReadU32(packet + 12), 0xCAFEBABEu);
  // The filler runs from 32 in byte 16 up to 63 in byte 47.
  for (int i = 16; i < 48; ++i) EXPECT_EQ(packet[i], 32 + i - 16);
  // A packet with its checksum in place sums to zero.
  EXPECT_EQ(zgping::Checksum(packet, zgping::kRequestBytes), 0);
}

TEST(Ping, AveragesTheAnswersOfFourRequests) {
  ZGManualClock clock;
  clock.Set(uint64_t{1000000} * 1000);
  int n = 0;
  FakeEchoSocket socket(clock, [&](const std::vector<uint8_t>& request) {
    // The script runs once per Send, so n counts the requests and the four delays are 10, 20, 30
    // and 40 ms.
    return std::vector<ScriptedReply>{{ReplyTo(request), kTarget, 10 + 10 * n++}};
  });
  std::vector<std::string> log;
  const int ms =
      zgping::RunPing(socket, kTarget, clock, [&](const std::string& l) { log.push_back(l); });
  EXPECT_EQ(ms, (10 + 20 + 30 + 40) / 4);
  EXPECT_EQ(socket.requests.size(), 4u);
  EXPECT_EQ(socket.sentTo, std::vector<uint32_t>(4, kTarget));
  EXPECT_TRUE(socket.closed);
  EXPECT_EQ(log.back(), "Ping: 25");
  // Identifier and sequence advance with every request.
  EXPECT_NE(socket.requests[0][7], socket.requests[1][7]);
}

// Each case builds its reply from the request really sent, since the identifier, sequence and tick
// are not known beforehand.
struct ForeignCase {
  const char* name;
  std::function<ScriptedReply(const std::vector<uint8_t>& request)> make;
};

// GoogleTest finds this overload by argument lookup and prints the case's name instead of its raw
// bytes.
void PrintTo(const ForeignCase& c, std::ostream* os) {
  *os << c.name;
}

class ForeignReplies : public ::testing::TestWithParam<ForeignCase> {};

// Replies that are not ours are passed over; the real answer behind them still counts.
TEST_P(ForeignReplies, ArePassedOver) {
  ZGManualClock clock;
  clock.Set(uint64_t{2000000} * 1000);
  FakeEchoSocket socket(clock, [&](const std::vector<uint8_t>& request) {
    // The foreign reply comes at 2 ms and the real one at 5 ms, so an average of 5 shows that
    // every request waited past the foreign one.
    return std::vector<ScriptedReply>{GetParam().make(request), {ReplyTo(request), kTarget, 5}};
  });
  EXPECT_EQ(zgping::RunPing(socket, kTarget, clock, SilentNetLog(), 1000), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ForeignReplies,
    ::testing::Values(ForeignCase{"OtherHost",
                                  [](const auto& rq) {
                                    // The bytes are a proper answer; only the source address
                                    // differs.
                                    return ScriptedReply{ReplyTo(rq), kTarget + 1, 2};
                                  }},
                      ForeignCase{"OtherIdentifier",
                                  [](const auto& rq) {
                                    auto r = ReplyTo(rq);
                                    r[5] ^= 1;
                                    return ScriptedReply{r, kTarget, 2};
                                  }},
                      ForeignCase{"OtherSequence",
                                  [](const auto& rq) {
                                    auto r = ReplyTo(rq);
                                    r[7] ^= 1;
                                    return ScriptedReply{r, kTarget, 2};
                                  }},
                      ForeignCase{"OurOwnRequest",
                                  [](const auto& rq) {
                                    // The type byte is still 8, an echo request, where a reply has
                                    // 0.
                                    return ScriptedReply{rq, kTarget, 2};
                                  }},
                      ForeignCase{"TooShort",
                                  [](const auto& rq) {
                                    auto r = ReplyTo(rq);
                                    // The tick fills bytes 12 to 15, so 15 bytes end one short of
                                    // it.
                                    r.resize(15);
                                    return ScriptedReply{r, kTarget, 2};
                                  }},
                      ForeignCase{"ForgedTick",
                                  [](const auto& rq) {
                                    auto r = ReplyTo(rq);
                                    // Identifier and sequence still match here; only the last byte
                                    // of the echoed tick differs.
                                    r[15] ^= 0x40;
                                    return ScriptedReply{r, kTarget, 2};
                                  }},
                      ForeignCase{"Empty",
                                  [](const auto&) {
                                    return ScriptedReply{{}, kTarget, 2};
                                  }}),
    CaseName());

TEST(Ping, RawSocketRepliesCarryAnIpHeader) {
  ZGManualClock clock;
  // Puts an IPv4 header of ihlWords 32-bit words before the ICMP bytes. The first byte holds
  // version 4 and that length, so 5 words give 0x45 and 20 bytes. Byte 9 is the protocol, 1 for
  // ICMP.
  auto withHeader = [](const std::vector<uint8_t>& icmp, int ihlWords, int protocol = 1) {
    std::vector<uint8_t> packet(size_t(ihlWords) * 4, 0);
    packet[0] = uint8_t(0x40 | ihlWords);
    packet[9] = uint8_t(protocol);
    packet.insert(packet.end(), icmp.begin(), icmp.end());
    return packet;
  };
  FakeEchoSocket socket(
      clock,
      [&](const std::vector<uint8_t>& request) {
        const auto reply = ReplyTo(request);
        auto cut = withHeader(reply, 15);
        cut.resize(60 + 10);  // a long header leaves too little of the reply
        // In turn: a 12-byte header, below the minimum of 20; a reply with no header; protocol 17,
        // which is UDP; a 60-byte header with only 10 bytes behind it; and a good reply behind 24
        // bytes of header. Only the last counts, hence the result of 3 ms.
        return std::vector<ScriptedReply>{{withHeader(reply, 3), kTarget, 1},
                                          {reply, kTarget, 1},
                                          {withHeader(reply, 5, 17), kTarget, 1},
                                          {cut, kTarget, 2},
                                          {withHeader(reply, 6), kTarget, 3}};
      },
      /*ipHeader=*/true);
  EXPECT_EQ(zgping::RunPing(socket, kTarget, clock, SilentNetLog(), 1000), 3);
}

TEST(Ping, NoAnswerEndsTheSeriesWithMinusOne) {
  ZGManualClock clock;
  // With nothing pending, Wait moves the clock by the whole time-out at once, so this test takes
  // no real time.
  FakeEchoSocket socket(clock,
                        [](const std::vector<uint8_t>&) { return std::vector<ScriptedReply>{}; });
  std::vector<std::string> log;
  EXPECT_EQ(
      zgping::RunPing(socket, kTarget, clock, [&](const std::string& l) { log.push_back(l); }), -1);
  EXPECT_EQ(socket.requests.size(), 1u);  // a time-out ends the series
  EXPECT_EQ(log, (std::vector<std::string>{"ping TimeOut", "Ping: -1"}));
}

// What a ping worker logged, and a latch that opens when the worker is through: the sink's
// last copy goes with the worker's thread, after the result is stored.
struct WorkerWatch {
  std::latch finished{1};
  // Guards lines, which the worker's thread appends to while the test's thread may read.
  std::mutex mutex;
  std::vector<std::string> lines;

  // Returns a copy made under the lock, or an empty string if nothing was logged.
  std::string LastLine() {
    std::lock_guard<std::mutex> lock(mutex);
    return lines.empty() ? std::string() : lines.back();
  }
};

// Copies of the returned sink share one Signal, whose destructor opens the latch when the last
// copy dies. The Signal also shares ownership of the watch, so the latch and the lines live as
// long as a sink can still use them.
ZGNetLogSink SinkThatSignalsTheEnd(const std::shared_ptr<WorkerWatch>& watch) {
  struct Signal {
    explicit Signal(std::shared_ptr<WorkerWatch> w) : watch(std::move(w)) {}
    ~Signal() { watch->finished.count_down(); }
    std::shared_ptr<WorkerWatch> watch;
  };
  // Shared rather than held by value: otherwise every destroyed copy of the sink would count down,
  // and the latch may do so only once.
  auto signal = std::make_shared<Signal>(watch);
  return [signal](const std::string& line) {
    std::lock_guard<std::mutex> lock(signal->watch->mutex);
    signal->watch->lines.push_back(line);
  };
}

// Compared with the whole last log line, so it must match the logged text exactly.
constexpr char kNoSocket[] = "Error creating socket for ping.";

TEST(Ping, WorkerHandsTheResultBackThroughASharedCell) {
  auto watch = std::make_shared<WorkerWatch>();
  std::shared_ptr<ZGPingCell> cell = StartIcmpPing(kLoopbackIp, SinkThatSignalsTheEnd(watch));
  // The latch opens only after the result is stored, so Done must hold from here on without
  // polling.
  watch->finished.wait();
  ASSERT_TRUE(cell->Done());
  // Some systems refuse ICMP sockets to ordinary users. The failure path is still checked, with a
  // result of -1, before the rest is skipped.
  if (watch->LastLine() == kNoSocket) {
    EXPECT_EQ(cell->Result(), -1);
    GTEST_SKIP() << "no ICMP socket allowed here";
  }
  EXPECT_GE(cell->Result(), 0);
  EXPECT_LT(cell->Result(), 1000);
  EXPECT_EQ(watch->LastLine(), "Ping: " + std::to_string(cell->Result()));
}

TEST(Ping, CallerMayDropTheCellBeforeTheWorkerFinishes) {
  // The worker keeps its own share: it runs its series to the end and reports, writing into
  // no freed memory.
  auto watch = std::make_shared<WorkerWatch>();
  // The returned cell is released at once, most likely while the worker is still running.
  StartIcmpPing(kLoopbackIp, SinkThatSignalsTheEnd(watch)).reset();
  watch->finished.wait();
  const std::string last = watch->LastLine();
  // Either ending will do, because this test is about the worker getting to its end, not about the
  // time measured.
  EXPECT_TRUE(last == kNoSocket || last.rfind("Ping: ", 0) == 0) << last;
}

}  // namespace
