/*
 * Packs runs of equal frames into a compact byte stream and unpacks them again. Each frame is
 * stored as its change from the previous one, so both directions start from a default
 * CVReplayInput and zero tenths and must update that state in step. A first byte below 0xF0 holds
 * a small time and x change, 0xF0 repeats the previous frame, and 0xF1 to 0xFF flag the fields
 * that follow.
 */
#include "gameplay/ReplayFrames.h"

#include <cmath>
#include <cstring>

namespace {

constexpr int64_t kMaxTenths = 10'000'000;  // frame times up to 1000 s
constexpr int64_t kMaxCoordinate = 1'000'000;
constexpr uint8_t kExtended = 0xF0;
constexpr uint8_t kFieldButtons = 1, kFieldY = 2, kFieldTime = 4, kFieldX = 8;

// Maps small values of either sign to small unsigned ones, which make short varints: 0, -1, 1, -2
// become 0, 1, 2, 3.
uint64_t ZigZag(int64_t v) {
  return (static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63);
}
int64_t UnZigZag(uint64_t v) {
  return static_cast<int64_t>(v >> 1) ^ -static_cast<int64_t>(v & 1);
}

float TenthsToMs(int64_t tenths) {
  // The frame loop's own conversion of its tick, so the float is bit for bit the same.
  return static_cast<float>(static_cast<double>(tenths) * 0.1);
}

// The tenths a frame time is made of, -1 when it is not one of the frame loop's times.
int64_t TenthsOf(float ms) {
  // Written as a negation so that NaN is refused too.
  if (!(ms >= 0.0f) || ms > static_cast<float>(kMaxTenths) / 10.0f) return -1;
  const int64_t t = std::llround(static_cast<double>(ms) * 10.0);
  const float back = TenthsToMs(t);
  // Only an exact round trip counts: 16.7f gives 167, while 16.65f matches no whole tenth and
  // gives -1.
  return std::memcmp(&back, &ms, sizeof ms) == 0 ? t : -1;
}

bool SameBits(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

}  // namespace

// Low seven bits go first, with the top bit set while more follow: 300 becomes 0xAC 0x02.
void PutVarint(std::vector<uint8_t>& out, uint64_t v) {
  while (v >= 0x80) {
    out.push_back(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.push_back(static_cast<uint8_t>(v));
}

bool GetVarint(const std::vector<uint8_t>& in, size_t& pos, uint64_t& v) {
  v = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    if (pos >= in.size()) return false;
    const uint8_t b = in[pos++];
    // Nine bytes have filled 63 bits, so the tenth may add just one; anything larger would
    // overflow.
    if (shift == 63 && b > 1) return false;
    v |= static_cast<uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) return true;
  }
  return false;
}

std::vector<uint8_t> EncodeReplayFrames(const std::vector<CVReplayRun>& runs) {
  std::vector<uint8_t> out;
  CVReplayInput prev;
  int64_t prevTenths = 0;
  for (const CVReplayRun& run : runs) {
    if (run.count == 0) continue;
    const CVReplayInput& in = run.input;
    const int64_t tenths = TenthsOf(in.milliseconds);
    const int64_t dt = tenths - prevTenths;
    const int64_t dx = static_cast<int64_t>(in.mouseX) - prev.mouseX;
    const bool timeSame = SameBits(in.milliseconds, prev.milliseconds);
    // The time step fills the high four bits as 0 to 14, so this form stays below kExtended. An
    // unchanged time with x up by 3 gives 7 << 4 | 11 = 0x7B.
    if (tenths >= 0 && dt >= -7 && dt <= 7 && dx >= -8 && dx <= 7 && in.mouseY == prev.mouseY &&
        in.buttons == prev.buttons) {
      out.push_back(static_cast<uint8_t>((dt + 7) << 4 | (dx + 8)));
    } else {
      uint8_t mask = 0;
      if (!timeSame) mask |= kFieldTime;
      if (dx != 0) mask |= kFieldX;
      if (in.mouseY != prev.mouseY) mask |= kFieldY;
      if (in.buttons != prev.buttons) mask |= kFieldButtons;
      // Reached only for a time that is not in whole tenths, since an equal frame in tenths takes
      // the one-byte form above. A stream therefore never opens with a repeat, which the decoder
      // would refuse.
      if (mask == 0) {
        // The same frame again: a run of one.
        out.push_back(kExtended);
        PutVarint(out, 1);
      } else {
        out.push_back(static_cast<uint8_t>(kExtended | mask));
        if (mask & kFieldTime) {
          if (tenths >= 0) {
            // Adding 1 keeps 0 free to announce the raw bits of a float.
            PutVarint(out, static_cast<uint64_t>(tenths) + 1);
          } else {
            PutVarint(out, 0);
            uint32_t bits = 0;
            std::memcpy(&bits, &in.milliseconds, sizeof bits);
            for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(bits >> (8 * i)));
          }
        }
        if (mask & kFieldX) PutVarint(out, ZigZag(dx));
        if (mask & kFieldY) PutVarint(out, ZigZag(static_cast<int64_t>(in.mouseY) - prev.mouseY));
        if (mask & kFieldButtons) out.push_back(in.buttons);
      }
    }
    // A raw time leaves prevTenths alone, and the decoder does the same; otherwise later time
    // steps would be added to different bases.
    if (tenths >= 0) prevTenths = tenths;
    prev = in;
    // The frame itself is already written, so a run of 5 adds a repeat of 4.
    if (run.count > 1) {
      out.push_back(kExtended);
      PutVarint(out, run.count - 1);
    }
  }
  return out;
}

// Clears runs first, but a failure later on leaves those decoded so far, so the caller must
// discard them.
bool DecodeReplayFrames(const std::vector<uint8_t>& bytes, uint64_t frames,
                        std::vector<CVReplayRun>& runs) {
  runs.clear();
  if (frames > kMaxReplayFramesPerSegment) return false;
  CVReplayInput prev;
  int64_t prevTenths = 0;
  uint64_t decoded = 0;
  size_t pos = 0;
  auto add = [&](const CVReplayInput& in, uint64_t count) {
    // Neighbouring equal frames are joined, so the runs may be grouped differently from those
    // encoded.
    if (!runs.empty() && runs.back().input == in)
      runs.back().count += count;
    else
      runs.push_back({in, count});
    decoded += count;
  };
  while (pos < bytes.size()) {
    const uint8_t b = bytes[pos++];
    CVReplayInput in = prev;
    if (b < kExtended) {
      const int64_t tenths = prevTenths + ((b >> 4) - 7);
      if (tenths < 0 || tenths > kMaxTenths) return false;
      in.milliseconds = TenthsToMs(tenths);
      prevTenths = tenths;
      in.mouseX = static_cast<int32_t>(prev.mouseX + ((b & 0x0F) - 8));
    } else if (b == kExtended) {
      uint64_t n = 0;
      // A repeat needs an earlier frame. decoded never exceeds frames, so the subtraction cannot
      // wrap.
      if (decoded == 0 || !GetVarint(bytes, pos, n) || n == 0 || n > frames - decoded) return false;
      add(prev, n);
      continue;
    } else {
      // The fields follow in the encoder's order, time, x, y, buttons, which is not the order of
      // the mask bits.
      const uint8_t mask = b & 0x0F;
      uint64_t v = 0;
      if (mask & kFieldTime) {
        if (!GetVarint(bytes, pos, v)) return false;
        if (v == 0) {
          if (bytes.size() - pos < 4) return false;
          uint32_t bits = 0;
          for (int i = 0; i < 4; ++i) bits |= static_cast<uint32_t>(bytes[pos++]) << (8 * i);
          std::memcpy(&in.milliseconds, &bits, sizeof bits);
          if (!std::isfinite(in.milliseconds)) return false;
        } else {
          if (v - 1 > static_cast<uint64_t>(kMaxTenths)) return false;
          prevTenths = static_cast<int64_t>(v - 1);
          in.milliseconds = TenthsToMs(prevTenths);
        }
      }
      if (mask & kFieldX) {
        // The widest move, from -1,000,000 to 1,000,000, is 4,000,000 in zigzag form, hence the
        // factor 4.
        if (!GetVarint(bytes, pos, v) || v > static_cast<uint64_t>(4 * kMaxCoordinate))
          return false;
        const int64_t x = prev.mouseX + UnZigZag(v);
        if (x < -kMaxCoordinate || x > kMaxCoordinate) return false;
        in.mouseX = static_cast<int32_t>(x);
      }
      if (mask & kFieldY) {
        if (!GetVarint(bytes, pos, v) || v > static_cast<uint64_t>(4 * kMaxCoordinate))
          return false;
        const int64_t y = prev.mouseY + UnZigZag(v);
        if (y < -kMaxCoordinate || y > kMaxCoordinate) return false;
        in.mouseY = static_cast<int32_t>(y);
      }
      if (mask & kFieldButtons) {
        if (pos >= bytes.size()) return false;
        in.buttons = bytes[pos++];
        if (in.buttons & ~(kReplayClick | kReplayPaused)) return false;
      }
    }
    // The one-byte form has not checked x yet, and its small steps could creep past the limit.
    if (in.mouseX < -kMaxCoordinate || in.mouseX > kMaxCoordinate) return false;
    if (decoded >= frames) return false;
    add(in, 1);
    prev = in;
  }
  // A stream that ends early is refused as well.
  return decoded == frames;
}
