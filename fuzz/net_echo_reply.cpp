// Arbitrary ICMP answers, with and without an IP header, against the echo-reply check.
#include <cstddef>
#include <cstdint>

#include "net/ZGIcmpPing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  zgping::Expected expected;
  expected.target = 0x7F000001;
  expected.identifier = 1;
  expected.sequence = 1;
  expected.tick = 0x01020304;
  const bool header = data[0] & 1;
  expected.checkIdentifier = data[0] & 2;
  zgping::IsOurEchoReply(data + 1, static_cast<int>(size - 1), header, expected.target, expected);
  return 0;
}
