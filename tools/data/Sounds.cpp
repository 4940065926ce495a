/*
 * Builds a set of sound effects as mono 16-bit samples, using oscillators, filtered noise and
 * frequency-modulated bells. Each effect function makes a buffer of fixed length, and the
 * generators add their layers into it. Some effects then filter, saturate or echo the whole mix,
 * so such a step must follow the layers it is meant to shape. Finish comes last: it scales the mix
 * to a chosen peak, fades the tail and converts to integers. MakeSounds runs the effects and pairs
 * each result with its archive path and bit depth.
 */
#include "Sounds.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "Noise.h"

namespace {

constexpr float kRate = 22050.0f;
constexpr float kTwoPi = 6.28318531f;

// A mono buffer of floats in -1..1 with the few tools the effects are built from.
struct Buf {
  // Starts as silence because the generators add to it. Layers are summed without a clamp, so
  // values may pass 1 until Finish scales them.
  std::vector<float> s;
  // The length in samples is cut to a whole number: 0.5 seconds gives 11025.
  explicit Buf(float seconds) : s(static_cast<size_t>(seconds * kRate), 0.0f) {}
  size_t size() const { return s.size(); }
  float T(size_t i) const { return i / kRate; }
};

// Adds an oscillator whose frequency and amplitude follow functions of time.
enum Wave { kSine, kSquare, kSaw, kTriangle };
// Both functions receive the time since start, not since the beginning of the buffer, so the same
// envelope works for a delayed layer. A start beyond the end adds nothing.
void Osc(Buf& b, Wave w, const std::function<float(float)>& freq,
         const std::function<float(float)>& amp, float start = 0.0f) {
  float phase = 0;
  for (size_t i = static_cast<size_t>(start * kRate); i < b.size(); ++i) {
    float t = b.T(i) - start;
    float a = amp(t);
    // Phase counts cycles and is summed step by step. This keeps the wave continuous while the
    // frequency slides; computing it as frequency times time would make it jump. At 440 Hz each
    // sample adds about 0.02, so a cycle takes about 50 samples.
    phase += freq(t) / kRate;
    // Wrapping to 0..1 keeps float precision and is what the square, saw and triangle formulas
    // expect.
    phase -= std::floor(phase);
    float v = 0;
    switch (w) {
      case kSine:
        v = std::sin(phase * kTwoPi);
        break;
      case kSquare:
        v = phase < 0.5f ? 0.8f : -0.8f;
        break;
      case kSaw:
        v = 2 * phase - 1;
        break;
      case kTriangle:
        // Runs from 1 at phase 0 down to -1 at 0.5 and back up to 1.
        v = 4 * std::fabs(phase - 0.5f) - 1;
        break;
    }
    b.s[i] += v * a;
  }
}

// Adds noise through a one-pole low-pass whose cutoff (0..1) follows a function of time.
void Noise(Buf& b, uint32_t seed, const std::function<float(float)>& cutoff,
           const std::function<float(float)>& amp, float start = 0.0f) {
  // The filter's memory. It must outlive each pass of the loop, since every output starts from the
  // previous one.
  float y = 0;
  for (size_t i = static_cast<size_t>(start * kRate); i < b.size(); ++i) {
    float t = b.T(i) - start;
    // The noise depends on the sample index and the seed, so layers with different seeds differ.
    // Dividing a 32-bit value by 2^31 gives 0..2, and subtracting 1 centres it on zero.
    float n = HashU32(static_cast<uint32_t>(i) * 2654435761u + seed) / 2147483648.0f - 1.0f;
    // Moves y part of the way to the new value. A cutoff of 1 passes the noise unchanged, while
    // 0.05 covers 5% of the gap per sample and leaves a low rumble. The clamp stops y from
    // overshooting or freezing.
    y += (n - y) * std::clamp(cutoff(t), 0.001f, 1.0f);
    b.s[i] += y * amp(t);
  }
}

// Time is the constant of the decay, not its length: after that many seconds 37% of the level is
// left. The values are captured by copy, so the returned function stays valid after this call.
std::function<float(float)> Decay(float level, float time) {
  return [=](float t) { return level * std::exp(-t / time); };
}
// Linear attack, flat hold, then exponential release. Env(1.0, 0.003, 0.02, 0.09) reaches 1 at 3
// ms, holds until 23 ms and is down to 0.37 at 113 ms.
std::function<float(float)> Env(float level, float attack, float hold, float release) {
  return [=](float t) {
    if (t < attack) return level * t / attack;
    if (t < attack + hold) return level;
    return level * std::exp(-(t - attack - hold) / release);
  };
}
std::function<float(float)> Const(float v) {
  return [=](float) { return v; };
}
// Slides by equal ratios, which the ear hears as an even glide, and then stays at the target.
// Slide(180, 60, 0.12) passes 104 Hz at half time, not 120. Both ends must be above zero because
// of the division and the power. Noise cutoffs use it too.
std::function<float(float)> Slide(float from, float to, float time) {
  return [=](float t) { return from * std::pow(to / from, std::min(t / time, 1.0f)); };
}
// Equal temperament: 12 semitones double the frequency. 3 gives about 523 Hz and -33 about 65 Hz.
float Note(int semitonesFromA4) {
  return 440.0f * std::pow(2.0f, semitonesFromA4 / 12.0f);
}

// Works forwards in place, so it reads samples that already hold earlier echoes and the repeats
// chain. With feedback 0.25 they come back at 25%, then 6.25%. Feedback must stay below 1 for them
// to die away, and repeats beyond the buffer's end are lost.
void Echo(Buf& b, float delay, float feedback) {
  size_t d = static_cast<size_t>(delay * kRate);
  for (size_t i = d; i < b.size(); ++i) b.s[i] += b.s[i - d] * feedback;
}

// Because the loudest sample is scaled to peak, the levels given to the generators only set the
// balance between layers. The loudness of an effect is set here.
PcmSound Finish(Buf& b, float peak = 0.85f) {
  float m = 0;
  for (float v : b.s) m = std::max(m, std::fabs(v));
  // A silent buffer gets gain 0 instead of a division by zero.
  float g = m > 0 ? peak / m : 0;
  PcmSound out;
  out.sampleRate = static_cast<uint32_t>(kRate);
  out.samples.reserve(b.size());
  // 220 samples are about 10 ms; a very short buffer fades over its last quarter instead. With
  // fewer than four samples the fade is 0, and the test below then never reaches the division.
  size_t fade = std::min<size_t>(b.size() / 4, 220);
  for (size_t i = 0; i < b.size(); ++i) {
    float v = b.s[i] * g;
    if (i + fade >= b.size()) v *= static_cast<float>(b.size() - i) / fade;  // no click at the end
    out.samples.push_back(static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32000)));
  }
  return out;
}

// A bell-like tone: frequency-modulated sine with a fast-decaying index.
void Bell(Buf& b, float f, float level, float decay, float start = 0, float ratio = 3.5f) {
  float phase = 0, mod = 0;
  for (size_t i = static_cast<size_t>(start * kRate); i < b.size(); ++i) {
    float t = b.T(i) - start;
    mod += f * ratio / kRate;
    float index = 2.5f * std::exp(-t / (decay * 0.3f));
    phase += f / kRate;
    b.s[i] +=
        std::sin(phase * kTwoPi + index * std::sin(mod * kTwoPi)) * level * std::exp(-t / decay);
  }
}

// Detuning depends on a note's place in the list. With 0.003, four notes are scaled by 0.997, 1,
// 1.003 and 1.006, which makes them beat slightly and sound fuller.
void Chord(Buf& b, Wave w, std::initializer_list<int> notes, float start,
           const std::function<float(float)>& amp, float detune = 0.003f) {
  int k = 0;
  for (int n : notes) {
    float f = Note(n) * (1.0f + detune * (k++ - 1));
    Osc(b, w, Const(f), amp, start);
  }
}

PcmSound Boing() {
  Buf b(0.32f);
  Osc(
      b, kSine, [](float t) { return 260 * std::exp(-t * 2.2f) + 90 + 12 * std::sin(t * 60); },
      Env(1.0f, 0.003f, 0.02f, 0.09f));
  // Exactly twice the sine's falling pitch, so it sits an octave above, but without the wobble.
  Osc(
      b, kTriangle, [](float t) { return 520 * std::exp(-t * 2.2f) + 180; },
      Env(0.25f, 0.003f, 0.0f, 0.05f));
  return Finish(b);
}

PcmSound Effect() {  // multi-hit or tough brick takes a knock
  Buf b(0.25f);
  Bell(b, 1320, 0.8f, 0.07f, 0, 2.76f);
  Bell(b, 1980, 0.4f, 0.05f, 0, 1.41f);
  Noise(b, 3, Const(0.6f), Decay(0.3f, 0.008f));
  return Finish(b, 0.7f);
}

PcmSound Bang() {  // a capsule pops out
  Buf b(0.28f);
  Osc(b, kSine, Slide(180, 60, 0.12f), Decay(1.0f, 0.05f));
  Noise(b, 4, Slide(0.7f, 0.05f, 0.15f), Decay(0.7f, 0.04f));
  // Enters 20 ms late, when the thump has already dropped to about two thirds.
  Osc(b, kSquare, Slide(900, 1400, 0.08f), Env(0.15f, 0.002f, 0.03f, 0.03f), 0.02f);
  return Finish(b);
}

PcmSound AoLaser() {  // clang off steel
  Buf b(0.35f);
  Bell(b, 620, 0.7f, 0.12f, 0, 1.73f);
  Bell(b, 1740, 0.35f, 0.08f, 0, 2.41f);
  Osc(b, kSaw, Slide(2400, 400, 0.1f), Env(0.2f, 0.001f, 0.01f, 0.03f));
  return Finish(b, 0.75f);
}

PcmSound BassDrum() {
  Buf b(0.2f);
  Osc(b, kSine, Slide(150, 48, 0.08f), Env(1.0f, 0.001f, 0.01f, 0.06f));
  Noise(b, 5, Const(0.3f), Decay(0.3f, 0.006f));
  return Finish(b);
}

PcmSound ByeBall() {  // a ball drops out: a sad falling wah
  Buf b(0.75f);
  Osc(b, kSquare, Slide(620, 90, 0.65f), Env(0.5f, 0.01f, 0.3f, 0.15f));
  Osc(
      b, kSine,
      [](float t) {
        return 310 * std::pow(0.16f, std::min(t / 0.65f, 1.0f)) * (1 + 0.02f * std::sin(t * 40));
      },
      Env(0.6f, 0.01f, 0.3f, 0.15f));
  // Saturates the finished mix. Tanh rounds off the peaks and adds overtones, and Finish sets the
  // level afterwards.
  for (float& v : b.s) v = std::tanh(v * 1.5f);
  return Finish(b);
}

PcmSound WowPulse() {  // a brick breaks: a bright rising pip
  Buf b(0.12f);
  Osc(b, kSquare, Slide(700, 1500, 0.05f), Env(0.5f, 0.001f, 0.02f, 0.03f));
  Osc(b, kSine, Slide(1400, 3000, 0.05f), Env(0.5f, 0.001f, 0.02f, 0.025f));
  return Finish(b, 0.7f);
}

PcmSound Saucer() {  // a power-up is caught: warbling rise
  Buf b(0.45f);
  Osc(
      b, kSine, [](float t) { return 500 + t * 1400 + 120 * std::sin(t * kTwoPi * 18); },
      Env(0.8f, 0.01f, 0.25f, 0.08f));
  Osc(
      b, kTriangle, [](float t) { return 1000 + t * 2800; }, Env(0.2f, 0.01f, 0.25f, 0.08f));
  return Finish(b);
}

PcmSound Orchestr() {  // a bad power-up: dark minor stab
  Buf b(0.7f);
  Chord(b, kSaw, {-21, -18, -14, -9}, 0, Env(0.35f, 0.01f, 0.12f, 0.2f));
  Osc(b, kSine, Const(Note(-33)), Env(0.6f, 0.01f, 0.15f, 0.25f));
  // Soften the saws.
  float y = 0;
  // The comma matters: y takes its step first and is then written back. The bass passes through
  // the same filter, as it is already in the buffer.
  for (float& v : b.s) y += (v - y) * 0.18f, v = y;
  Echo(b, 0.11f, 0.25f);
  return Finish(b);
}

PcmSound Effect2() {  // growth: three rising notes
  Buf b(0.42f);
  // Semitones above A4, forming a major triad. The notes start 90 ms apart, each doubled by a sine
  // an octave higher.
  int notes[] = {3, 7, 10};
  for (int i = 0; i < 3; ++i) {
    Osc(b, kSquare, Const(Note(notes[i])), Env(0.3f, 0.003f, 0.06f, 0.05f), i * 0.09f);
    Osc(b, kSine, Const(Note(notes[i] + 12)), Env(0.3f, 0.003f, 0.06f, 0.05f), i * 0.09f);
  }
  return Finish(b);
}

PcmSound SweepDown() {  // shrinking: a filtered fall
  Buf b(0.5f);
  Osc(b, kSaw, Slide(1600, 150, 0.45f), Env(0.6f, 0.005f, 0.3f, 0.1f));
  float y = 0;
  for (size_t i = 0; i < b.size(); ++i) {
    // The filter closes from 0.35 to 0.05 over the buffer. The divisor 0.5 is the buffer's length,
    // so change both together: past about 0.58 seconds the coefficient would turn negative.
    float c = 0.35f - 0.3f * b.T(i) / 0.5f;
    y += (b.s[i] - y) * c;
    b.s[i] = y;
  }
  return Finish(b);
}

PcmSound Peow() {
  Buf b(0.3f);
  Osc(b, kSine, Slide(1800, 260, 0.25f), Env(0.9f, 0.002f, 0.05f, 0.1f));
  Osc(b, kSquare, Slide(900, 130, 0.25f), Env(0.2f, 0.002f, 0.05f, 0.1f));
  return Finish(b);
}

PcmSound Fanfare() {  // an extra life, or a challenger in the lobby: bright brass
  Buf b(1.25f);
  struct {
    int note;
    float at, len;
  } seq[] = {{3, 0.0f, 0.12f}, {7, 0.13f, 0.12f}, {10, 0.26f, 0.12f}, {15, 0.39f, 0.7f}};
  for (auto& n : seq) {
    // Four harmonics, each quieter by 1/h and slightly sharper than exact, alternating saw and
    // square. The mistuning gives the brass its movement.
    for (int h = 1; h <= 4; ++h)
      Osc(
          b, h % 2 ? kSaw : kSquare, Const(Note(n.note) * h * (1 + 0.002f * h)),
          [n, h](float t) {
            float a = t < 0.02f ? t / 0.02f : (t < n.len ? 1.0f : std::exp(-(t - n.len) / 0.08f));
            return a * 0.25f / h * (1 + 0.05f * std::sin(t * 35));
          },
          n.at);
    Osc(b, kSine, Const(Note(n.note - 12)), Env(0.2f, 0.02f, n.len, 0.1f), n.at);
  }
  float y = 0;
  for (float& v : b.s) y += (v - y) * 0.3f, v = y;
  Echo(b, 0.13f, 0.2f);
  return Finish(b);
}

PcmSound PadExplo() {  // the paddle is destroyed
  Buf b(1.4f);
  Noise(b, 6, Slide(0.5f, 0.02f, 1.0f), Env(1.0f, 0.005f, 0.05f, 0.35f));
  Osc(b, kSine, Slide(90, 30, 0.8f), Env(0.9f, 0.005f, 0.1f, 0.35f));
  Noise(b, 7, Const(0.9f), Decay(0.4f, 0.02f));
  for (float& v : b.s) v = std::tanh(v * 1.8f);
  return Finish(b);
}

PcmSound Ricochet() {
  Buf b(0.4f);
  Osc(b, kSine, Slide(2600, 900, 0.3f), Env(0.7f, 0.001f, 0.02f, 0.12f));
  // Starts 20 Hz above its partner and ends 5 Hz above it, so the two beat more slowly as they
  // fall.
  Osc(b, kSine, Slide(2620, 905, 0.3f), Env(0.5f, 0.001f, 0.02f, 0.12f));
  Noise(b, 8, Const(0.8f), Decay(0.4f, 0.01f));
  return Finish(b, 0.75f);
}

PcmSound SwordSwish() {
  Buf b(0.24f);
  // Cutoff and loudness both follow half a sine, swelling to the middle and dying away. The min
  // holds the angle at its end, where the sine is about zero.
  Noise(
      b, 9, [](float t) { return 0.05f + 0.6f * std::sin(std::min(t / 0.2f, 1.0f) * 3.14159f); },
      [](float t) { return std::sin(std::min(t / 0.22f, 1.0f) * 3.14159f); });
  return Finish(b, 0.7f);
}

PcmSound Gunfire() {  // laser shots
  Buf b(0.16f);
  Osc(b, kSquare, Slide(1100, 180, 0.12f), Env(0.6f, 0.001f, 0.02f, 0.04f));
  Osc(b, kSaw, Slide(2200, 360, 0.12f), Env(0.3f, 0.001f, 0.02f, 0.04f));
  return Finish(b, 0.75f);
}

PcmSound Humm() {  // the magnet holds the ball
  Buf b(0.4f);
  for (int h = 1; h <= 5; ++h) Osc(b, kSine, Const(110.0f * h), Env(0.5f / h, 0.02f, 0.2f, 0.08f));
  // Three hertz above the fundamental, which makes the hum throb three times a second.
  Osc(b, kSine, Const(113.0f), Env(0.3f, 0.02f, 0.2f, 0.08f));
  return Finish(b, 0.7f);
}

PcmSound Glass() {  // a hidden brick shows itself
  Buf b(0.6f);
  float freqs[] = {2093, 2637, 3136, 3951, 4699};
  // Five bells from low to high, struck 25 ms apart, each with a higher modulation ratio than the
  // last.
  for (int i = 0; i < 5; ++i) Bell(b, freqs[i], 0.35f, 0.18f, i * 0.025f, 1.0f + i * 0.37f);
  Noise(b, 10, Const(1.0f), Decay(0.2f, 0.01f));
  return Finish(b, 0.7f);
}

PcmSound OrchBlast() {
  Buf b(0.8f);
  Chord(b, kSaw, {-24, -17, -12, -8, -5}, 0, Env(0.3f, 0.005f, 0.15f, 0.25f), 0.006f);
  Noise(b, 11, Slide(0.6f, 0.05f, 0.3f), Decay(0.5f, 0.06f));
  Osc(b, kSine, Slide(80, 40, 0.4f), Env(0.8f, 0.003f, 0.1f, 0.2f));
  float y = 0;
  // The saturated value goes to the buffer while y keeps the plain filter output, so the
  // distortion does not feed back into the filter.
  for (float& v : b.s) y += (v - y) * 0.25f, v = std::tanh(y * 1.5f);
  return Finish(b);
}

PcmSound ChChing() {  // the board is finished
  Buf b(1.0f);
  Noise(b, 12, Const(0.9f), Decay(0.5f, 0.015f));
  Bell(b, 2349, 0.6f, 0.25f, 0.09f, 1.0f);
  Bell(b, 3136, 0.6f, 0.35f, 0.16f, 1.0f);
  Bell(b, 4186, 0.3f, 0.3f, 0.16f, 2.0f);
  Echo(b, 0.09f, 0.3f);
  return Finish(b);
}

// Envelope and slide times scale with length, so a shorter blast keeps its shape. Tone raises only
// the starting cutoff and pitch; both still fall to the same fixed ends.
PcmSound Explosion(uint32_t seed, float length, float tone) {
  Buf b(length);
  Noise(b, seed, Slide(0.45f * tone, 0.03f, length * 0.8f),
        Env(1.0f, 0.002f, 0.02f, length * 0.25f));
  Osc(b, kSine, Slide(110 * tone, 35, length * 0.6f), Env(0.7f, 0.002f, 0.02f, length * 0.2f));
  for (float& v : b.s) v = std::tanh(v * 2.0f);
  return Finish(b);
}

PcmSound HighVoltage() {  // last bricks: an electric hum with crackle
  Buf b(0.9f);
  for (int h = 1; h <= 6; ++h) Osc(b, kSaw, Const(60.0f * h), Env(0.25f / h, 0.05f, 0.6f, 0.1f));
  // Dividing the index by 40 gives a whole block of 1.8 ms the same hash, so crackle comes in
  // bursts, about one block in 23. Within a burst each sample gets its own noise.
  for (size_t i = 0; i < b.size(); ++i)
    if (HashU32(static_cast<uint32_t>(i / 40) + 99) % 23 == 0)
      b.s[i] += (HashU32(static_cast<uint32_t>(i)) / 2147483648.0f - 1.0f) * 0.6f;
  return Finish(b, 0.8f);
}

PcmSound Thunder() {
  Buf b(1.8f);
  Noise(b, 13, Const(0.9f), Env(1.0f, 0.002f, 0.03f, 0.06f));
  // The rumble follows the crack by 50 ms. Its very low cutoff removes most of the noise's
  // strength, hence the level of 2.5.
  Noise(
      b, 14, [](float t) { return 0.04f + 0.03f * std::sin(t * 9); }, Env(2.5f, 0.05f, 0.3f, 0.5f),
      0.05f);
  for (float& v : b.s) v = std::tanh(v * 1.6f);
  return Finish(b);
}

PcmSound FireLow() {
  Buf b(1.2f);
  Noise(b, 15, Const(0.05f), Env(1.5f, 0.1f, 0.8f, 0.2f));
  // Sparks are blocks of 25 samples, about one in 61. Inside one, the sign pattern repeats every 7
  // samples, a buzz near 3150 Hz.
  for (size_t i = 0; i < b.size(); ++i)
    if (HashU32(static_cast<uint32_t>(i / 25) + 7) % 61 == 0) b.s[i] += (i % 7 < 3 ? 0.5f : -0.5f);
  return Finish(b, 0.75f);
}

PcmSound Ticking() {
  Buf b(0.55f);
  Bell(b, 3200, 0.6f, 0.012f, 0.0f, 1.5f);
  Noise(b, 16, Const(1.0f), [](float t) { return t < 0.004f ? 0.5f : 0.0f; });
  Bell(b, 2400, 0.5f, 0.012f, 0.27f, 1.5f);
  // This noise has no start offset, so it tests buffer time itself. The 0.27 must match the second
  // bell's start.
  Noise(b, 17, Const(1.0f), [](float t) { return t > 0.27f && t < 0.274f ? 0.4f : 0.0f; });
  return Finish(b, 0.7f);
}

PcmSound Click() {
  Buf b(0.06f);
  Bell(b, 1800, 0.7f, 0.012f, 0, 1.5f);
  Osc(b, kSine, Slide(700, 300, 0.03f), Decay(0.5f, 0.01f));
  return Finish(b, 0.6f);
}

PcmSound Rollover() {
  Buf b(0.08f);
  Osc(b, kSine, Slide(1200, 1800, 0.05f), Env(0.5f, 0.005f, 0.01f, 0.02f));
  // The lowest peak of all the effects, so it stays quiet beside them.
  return Finish(b, 0.35f);
}

}  // namespace

// Synthesises everything anew on each call. The last number is only a label for the bit depth to
// store: the samples are 16-bit here even where it says 8.
std::vector<NamedSound> MakeSounds() {
  const std::string dir = "common/Sounds/";
  return {
      {dir + "boing.wav", Boing(), 16},
      {dir + "effect.wav", Effect(), 16},
      {dir + "bang.wav", Bang(), 16},
      {dir + "ao-laser.wav", AoLaser(), 16},
      {dir + "bassdrum.wav", BassDrum(), 16},
      {dir + "byeball.wav", ByeBall(), 16},
      {dir + "wowpulse.wav", WowPulse(), 16},
      {dir + "saucer.wav", Saucer(), 16},
      {dir + "orchestr.wav", Orchestr(), 16},
      {dir + "effect2.wav", Effect2(), 16},
      {dir + "sweepdow.wav", SweepDown(), 16},
      {dir + "peow!.wav", Peow(), 16},
      {dir + "fanfare.wav", Fanfare(), 16},
      {dir + "padexplo.wav", PadExplo(), 16},
      {dir + "ricochet.wav", Ricochet(), 16},
      {dir + "swordswi.wav", SwordSwish(), 16},
      {dir + "gunfire.wav", Gunfire(), 16},
      {dir + "humm.wav", Humm(), 16},
      {dir + "glass.wav", Glass(), 16},
      {dir + "orchblas.wav", OrchBlast(), 16},
      {dir + "ChChing.wav", ChChing(), 16},
      {dir + "xplosht1.wav", Explosion(21, 0.4f, 1.0f), 16},
      {dir + "xploshor.wav", Explosion(22, 0.32f, 1.5f), 16},
      {dir + "HighVoltage8.wav", HighVoltage(), 8},
      {dir + "Thunder8.wav", Thunder(), 8},
      {dir + "FireLow8.wav", FireLow(), 8},
      {dir + "Ticking.wav", Ticking(), 16},
      {dir + "click.wav", Click(), 16},
      {dir + "rollover.wav", Rollover(), 16},
  };
}
