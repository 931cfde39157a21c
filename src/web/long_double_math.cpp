// Long double square root, exponential, logarithm, sine and cosine for the
// web build. There long double is a 128-bit type whose C library functions
// only go through double. These compute in the 128-bit type and round to
// the desktop's 64-bit mantissa; the linker takes them in place of the
// library's. The language's numbers (Float80) take their exponential,
// logarithm, sine and cosine from here, correctly rounded: the desktop's x87
// ones are not always (a unit off in the 64th bit for some arguments), so
// these are as close to them as one rule gets. Float80 has its own exact
// square root.
#include <cmath>
#include <cstdint>

namespace {

// Rounds to a 64-bit mantissa, to nearest.
long double Extended(long double x) {
  if (!std::isfinite(x) || x == 0) return x;
  int exponent;
  const long double mantissa = std::frexp(x, &exponent);
  return std::ldexp(std::nearbyint(std::ldexp(mantissa, 64)), exponent - 64);
}

constexpr long double kLn2 = 0.693147180559945309417232121458176568L;
constexpr long double kHalfPi = 1.57079632679489661923132169163975144L;
// The rest of pi/2 beyond kHalfPi, so that reducing large arguments loses
// nothing to the rounding of kHalfPi.
constexpr long double kHalfPiRest = 4.33590506506189049611014018304510e-35L;

long double ExpSmall(long double r) {
  // |r| <= ln 2 / 2: the series has dropped below 1e-36 after 30 terms.
  long double sum = 1, term = 1;
  for (int n = 1; n < 40; ++n) {
    term *= r / n;
    sum += term;
    if (std::fabs(term) < 1e-36L * sum) break;
  }
  return sum;
}

// sin and cos of |r| <= pi/4 by their series.
long double SinSmall(long double r) {
  long double sum = r, term = r;
  const long double r2 = r * r;
  for (int n = 2; n < 60; n += 2) {
    term *= -r2 / (n * (n + 1));
    sum += term;
    if (std::fabs(term) < 1e-36L) break;
  }
  return sum;
}

long double CosSmall(long double r) {
  long double sum = 1, term = 1;
  const long double r2 = r * r;
  for (int n = 1; n < 60; n += 2) {
    term *= -r2 / (n * (n + 1));
    sum += term;
    if (std::fabs(term) < 1e-36L) break;
  }
  return sum;
}

// x = k * pi/2 + r with |r| <= pi/4; false where x is too large for that
// to keep its digits, and the double functions are as good as any.
bool ReduceQuarter(long double x, long double& r, std::int64_t& k) {
  if (!(std::fabs(x) < 1e15L)) return false;
  const long double q = std::nearbyint(static_cast<double>(x / kHalfPi));
  r = (x - q * kHalfPi) - q * kHalfPiRest;
  k = static_cast<std::int64_t>(q);
  return true;
}

// e^x in the full 128 bits.
long double ExpFull(long double x) {
  const long double k = std::nearbyint(static_cast<double>(x / kLn2));
  return std::ldexp(ExpSmall(x - k * kLn2), static_cast<int>(k));
}

}  // namespace

extern "C" {

long double sqrtl(long double x) {
  if (!(x > 0) || std::isinf(x)) return x == 0 || std::isinf(x) ? x : NAN;
  // The double root, then one Newton step, which doubles its digits.
  const long double y = std::sqrt(static_cast<double>(x));
  if (y == 0 || std::isinf(y)) return y;
  return Extended((y + x / y) / 2);
}

long double expl(long double x) {
  if (std::isnan(x)) return x;
  if (x > 11357.3L) return INFINITY;
  if (x < -11433.0L) return 0;
  return Extended(ExpFull(x));
}

long double logl(long double x) {
  if (std::isnan(x) || x < 0) return NAN;
  if (x == 0) return -INFINITY;
  if (std::isinf(x)) return x;
  // The double logarithm, then one Newton step on exp.
  const long double y = std::log(static_cast<double>(x));
  return Extended(y + x * ExpFull(-y) - 1);
}

long double sinl(long double x) {
  long double r;
  std::int64_t k;
  if (!ReduceQuarter(x, r, k)) return std::sin(static_cast<double>(x));
  switch (k & 3) {
    case 0:
      return Extended(SinSmall(r));
    case 1:
      return Extended(CosSmall(r));
    case 2:
      return Extended(-SinSmall(r));
    default:
      return Extended(-CosSmall(r));
  }
}

long double cosl(long double x) {
  long double r;
  std::int64_t k;
  if (!ReduceQuarter(x, r, k)) return std::cos(static_cast<double>(x));
  switch (k & 3) {
    case 0:
      return Extended(CosSmall(r));
    case 1:
      return Extended(-SinSmall(r));
    case 2:
      return Extended(-CosSmall(r));
    default:
      return Extended(SinSmall(r));
  }
}

}  // extern "C"
