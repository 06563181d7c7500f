#include "foundation/semicolon_lists.h"

#include "foundation/string_utils.h"

namespace rux {

std::vector<std::string> SemicolonTextToVector(std::string_view text) {
    std::vector<std::string> out;
    std::string rest(text);
    std::string token;
    while (!rest.empty()) {
        CutToken(rest, ';', token);
        out.push_back(std::move(token));
    }
    return out;
}

std::string VectorToSemicolonText(const std::vector<std::string>& entries) {
    std::string out;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) out.push_back(';');
        out += entries[i];
    }
    return out;
}

} // namespace rux
