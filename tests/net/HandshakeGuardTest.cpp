#include <gtest/gtest.h>

#include "net/ZGHandshakeGuard.h"

namespace {

constexpr uint64_t kPeriod = ZGHandshakeGuard::kChallengePeriodMs;
const ZGNetAddress kPeer{0x0A000101, 26121};

TEST(HandshakeGuard, TokensDependOnAddressPortSecretAndPeriod) {
  ZGHandshakeGuard a, b;
  a.Seed(1);
  b.Seed(2);
  const uint64_t now = 1000 * kPeriod + 10;
  const uint32_t token = a.Token(kPeer, now);
  EXPECT_NE(token, b.Token(kPeer, now));
  EXPECT_NE(token, a.Token({kPeer.ip + 1, kPeer.port}, now));
  EXPECT_NE(token, a.Token({kPeer.ip, uint16_t(kPeer.port + 1)}, now));
  EXPECT_NE(token, a.Token(kPeer, now + kPeriod));
  EXPECT_TRUE(a.IsValidToken(kPeer, token, now));
  EXPECT_TRUE(a.IsValidToken(kPeer, token, now + kPeriod));
  EXPECT_FALSE(a.IsValidToken(kPeer, token, now + 2 * kPeriod));
  EXPECT_FALSE(b.IsValidToken(kPeer, token, now));
  // The same seed makes the same secret.
  ZGHandshakeGuard again;
  again.Seed(1);
  EXPECT_EQ(again.Token(kPeer, now), token);
}

TEST(HandshakeGuard, AnAddressIsSentNoMoreThanItSent) {
  ZGHandshakeGuard guard;
  EXPECT_FALSE(guard.MaySend(kPeer, 1));  // never heard of
  guard.Received(kPeer, 4, 0);
  bool first = false;
  EXPECT_FALSE(guard.MayChallenge(kPeer, 8, first));
  guard.Received(kPeer, 4, 1);
  EXPECT_TRUE(guard.MayChallenge(kPeer, 8, first));
  EXPECT_TRUE(first);
  guard.Received(kPeer, 8, 2);
  EXPECT_TRUE(guard.MayChallenge(kPeer, 8, first));
  EXPECT_FALSE(first);
  EXPECT_FALSE(guard.MaySend(kPeer, 1));
  EXPECT_EQ(guard.HalfOpen(kPeer.ip), 1);
  guard.Confirmed(kPeer);
  EXPECT_EQ(guard.HalfOpen(kPeer.ip), 0);
  EXPECT_EQ(guard.Remembered(), 0u);
}

TEST(HandshakeGuard, WhenFullTheLongestSilentAddressIsForgottenFirst) {
  ZGHandshakeGuard guard;
  const size_t kMax = ZGHandshakeGuard::kMaxUnconfirmed;
  for (size_t i = 0; i < kMax; ++i) guard.Received({uint32_t(0x0B000000 + i), 1}, 8, i);
  // The first one speaks again, so the second is now the longest silent.
  guard.Received({0x0B000000, 1}, 8, kMax);
  guard.Received(kPeer, 8, kMax + 1);
  EXPECT_EQ(guard.Remembered(), kMax);
  EXPECT_TRUE(guard.MaySend({0x0B000000, 1}, 16));
  EXPECT_FALSE(guard.MaySend({0x0B000001, 1}, 1));
  EXPECT_TRUE(guard.MaySend(kPeer, 8));
  // Silence forgets them all.
  guard.ForgetSilent(kMax + 2 + ZGHandshakeGuard::kForgetAfterMs);
  EXPECT_EQ(guard.Remembered(), 0u);
}

}  // namespace
