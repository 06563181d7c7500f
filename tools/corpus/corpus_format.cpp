/*
 * Formats text and numbers for the reports through independent functions without shared state.
 */
#include "tools/corpus/corpus_format.h"

#include <cstdio>

namespace rux {

std::string Field(std::string Text) {
    for (char& c : Text)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return Text;
}

std::string Fixed(double Value, int Decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", Decimals, Value);
    return text;
}

std::string Grouped(std::int64_t Value) {
    std::string digits = std::to_string(Value < 0 ? -Value : Value);
    std::string out;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where the digits left are a multiple of three: "1234567" gets them
        // before index 1 and 4.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return Value < 0 ? "-" + out : out;
}

} // namespace rux
