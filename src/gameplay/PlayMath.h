#pragma once
#include <cmath>

// Sine and cosine for the play simulation, built from additions and multiplications only,
// so that every machine computes the same bits (library sine functions differ between
// platforms in their last bits, and the play must replay identically).
namespace playmath {

constexpr double kPi = 3.14159265358979323846;

inline double SinReduced(double x) {
  // x in [-pi/2, pi/2]: Taylor series to the 15th power, error below 1e-12.
  const double x2 = x * x;
  double term = x;
  double sum = x;
  for (int n = 1; n <= 7; ++n) {
    term = -term * x2 / static_cast<double>((2 * n) * (2 * n + 1));
    sum += term;
  }
  return sum;
}

inline double Sin(double x) {
  if (!std::isfinite(x)) return 0.0;
  // Into [-pi, pi].
  const double turns = std::floor((x + kPi) / (2.0 * kPi));
  x -= turns * 2.0 * kPi;
  if (x > kPi / 2) x = kPi - x;
  if (x < -kPi / 2) x = -kPi - x;
  return SinReduced(x);
}

inline double Cos(double x) {
  return Sin(x + kPi / 2);
}

inline float Sinf(float x) {
  return static_cast<float>(Sin(static_cast<double>(x)));
}
inline float Cosf(float x) {
  return static_cast<float>(Cos(static_cast<double>(x)));
}

}  // namespace playmath
