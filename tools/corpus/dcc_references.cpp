/*
 * Jumps from one element start to the next and cuts out the attribute value as written, entities
 * included; the slices live only as long as the caller's buffer.
 */
#include "tools/corpus/dcc_references.h"

namespace rux {

std::vector<std::string_view> DccReferenceIncludes(std::string_view Text) {
    std::vector<std::string_view> paths;
    constexpr std::string_view kReference = "<DCCReference", kInclude = "Include=\"";
    for (std::size_t p = Text.find(kReference); p != std::string_view::npos; p = Text.find(kReference, p)) {
        p += kReference.size();
        const std::size_t end = Text.find('>', p);
        // Cutting at '>' stops an element without the attribute from taking the next one's;
        // starting at 0 keeps offsets valid for Text.
        const std::size_t include = Text.substr(0, end).find(kInclude, p);
        if (include == std::string_view::npos) continue;
        const std::size_t start = include + kInclude.size();
        const std::size_t quote = Text.find('"', start);
        if (quote == std::string_view::npos) break;
        paths.push_back(Text.substr(start, quote - start));
    }
    return paths;
}

} // namespace rux
