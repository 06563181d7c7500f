// How the corpus runner writes its figures and fields.
#pragma once

#include <cstdint>
#include <string>

namespace rux {

// Tabs and line breaks become blanks, so that the text is one field of a tab-separated line.
std::string Field(std::string Text);

// Value with Decimals digits after the point.
std::string Fixed(double Value, int Decimals);

// 1234567 -> "1,234,567"
std::string Grouped(std::int64_t Value);

} // namespace rux
