// The text form of a floating-point value that the numeric evaluator and the expression layer produce.
// It becomes the key of folded values in the text table, so it is pinned: the same on every host and
// in every locale, "." as the decimal separator.
#pragma once

#include <string>

namespace rux {

// The general float format with 15 significant digits (correctly rounded, trailing zeros removed):
// fixed notation while the decimal exponent lies between -4 and 15 (0.0001 .. 999999999999999),
// otherwise scientific with "E", a "-" only for negative exponents and no leading zeros: 1E15, 1.5E-7.
// Zero is "0"; infinities and NaN are "INF", "-INF" and "NAN".
std::string FloatToTextGeneral(double value);

} // namespace rux
