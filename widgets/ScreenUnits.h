// Units shared by the window and the button: logical pixels at 96 dots per
// inch, twips (1/1440 inch, 15 to the pixel), and the rounding every
// conversion to whole pixels uses.
#pragma once

namespace xpb {

inline constexpr int kLogicalDpi = 96;
inline constexpr int kTwipsPerPixel = 1440 / kLogicalDpi;

// The nearest whole number, an exact half to the even neighbour. Values
// beyond 32 bits are held at its ends; a value that is not a number gives 0.
int RoundHalfEven(double v);

// Twips to whole pixels, rounded as above.
int TwipsToPixels(int twips, int twipsPerPixel = kTwipsPerPixel);

}  // namespace xpb
