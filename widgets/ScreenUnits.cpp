#include "widgets/ScreenUnits.h"

#include <cmath>

namespace xpb {

int RoundHalfEven(double v) {
  if (!std::isfinite(v)) {
    return 0;
  }
  const double floor = std::floor(v);
  const double fraction = v - floor;
  double result = floor;
  if (fraction > 0.5 || (fraction == 0.5 && std::fmod(floor, 2.0) != 0.0)) {
    result = floor + 1.0;
  }
  if (result > 2147483647.0) return 2147483647;
  if (result < -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(result);
}

int TwipsToPixels(int twips, int twipsPerPixel) {
  // Any quotient of two 32-bit numbers that is a half is exact in a double,
  // and no other one comes near enough to a half to be rounded onto it.
  return RoundHalfEven(static_cast<double>(twips) / twipsPerPixel);
}

}  // namespace xpb
