/*
 * Parses, compares and writes version numbers, with two readings of different strictness.
 * ParseVersion does not fail and turns what it cannot read into 0, whereas VersionOfResponse
 * refuses the whole text at the first bad part. ModuleFileVersion sends the product version
 * through ParseVersion and so writes four numbers every time, while VersionOfResponse keeps the
 * number of parts it found.
 */
#include "plugin/version_text.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "foundation/product_version.h"

namespace rux {
namespace {

// The decimal value of a whole part; 0 for an empty or invalid one.
std::int32_t PartValue(std::string_view Part) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(Part.data(), Part.data() + Part.size(), value);
    // "10" gives 10; "10b" stops before the "b" and gives 0; "3000000000" does not fit 32 bits and
    // gives 0 too.
    return error == std::errc() && end == Part.data() + Part.size() ? value : 0;
}

// Takes the part before the first "." of Rest (all of it when there is none) and leaves what follows.
std::int32_t NextPart(std::string_view& Rest) {
    const std::size_t point = Rest.find('.');
    // Without a point, find gives npos and substr takes all that is left.
    const std::int32_t value = PartValue(Rest.substr(0, point));
    Rest = point == std::string_view::npos ? std::string_view() : Rest.substr(point + 1);
    return value;
}

// The characters of a UTF-8 text: the bytes that do not continue a character.
std::size_t CharacterCount(std::string_view Text) {
    std::size_t n = 0;
    for (const char c : Text)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

// This limit counts characters, not bytes. A text of exactly 100 is neither cut nor accepted: the
// cut needs more than 100, the check after it fewer.
constexpr std::size_t kCutAbove = 100;

} // namespace

TVersionNumbers ParseVersion(std::string_view Text) {
    TVersionNumbers v;
    std::string_view rest = Text;
    v.Major = NextPart(rest);
    v.Minor = NextPart(rest);
    v.Release = NextPart(rest);
    v.Build = PartValue(rest);
    return v;
}

bool IsHigherVersion(const TVersionNumbers& A, const TVersionNumbers& B) {
    if (A.Major != B.Major) return A.Major > B.Major;
    if (A.Minor != B.Minor) return A.Minor > B.Minor;
    if (A.Release != B.Release) return A.Release > B.Release;
    return A.Build > B.Build;
}

std::string ModuleFileVersion() {
    const TVersionNumbers v = ParseVersion(kRuxProductVersion);
    return std::to_string(v.Major) + "." + std::to_string(v.Minor) + "." + std::to_string(v.Release) + "." +
           std::to_string(v.Build);
}

std::optional<std::string> VersionOfResponse(std::string_view Response) {
    std::string_view text = Response;
    if (CharacterCount(text) > kCutAbove) {
        const std::size_t open = text.find("<body>");
        const std::size_t close = text.find("</body>");
        if (open == std::string_view::npos || close == std::string_view::npos) return std::nullopt;
        const std::size_t start = open + 6;
        // When the first "</body>" comes before the end of "<body>", the text becomes empty and is
        // refused below; the test also keeps close - start from wrapping.
        text = close > start ? text.substr(start, close - start) : std::string_view();
    }
    if (text.empty() || CharacterCount(text) >= kCutAbove) return std::nullopt;
    std::vector<std::int32_t> numbers;
    for (std::size_t start = 0; start <= text.size();) {
        // For "9.12." start reaches 5, the text's size, so the loop runs once more, finds an empty
        // part and refuses the text.
        const std::size_t point = std::min(text.find('.', start), text.size());
        const std::string_view part = text.substr(start, point - start);
        std::int32_t value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        // Digits alone: no sign, no blank, nothing after the number.
        if (part.empty() || part[0] == '-' || part[0] == '+' || error != std::errc() ||
            end != part.data() + part.size() || numbers.size() == 4)
            return std::nullopt;
        numbers.push_back(value);
        start = point + 1;
    }
    std::string version;
    for (const std::int32_t n : numbers) {
        if (!version.empty()) version += '.';
        version += std::to_string(n);
    }
    return version;
}

} // namespace rux
