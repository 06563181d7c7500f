/*
 * Splits alias text into two parallel lists, where entries added by the same step belong together.
 */
#include "engine/run/project/unit_aliases.h"

#include "foundation/ascii_case.h"
#include "foundation/string_utils.h"

namespace rux {

void ParseAliasPairs(std::string_view Text, TStringList& OldNames, TStringList& NewNames) {
    std::string_view rest = TrimView(Text);
    // Without this exit, empty text would add a pair of empty names.
    if (rest.empty()) return;
    while (true) {
        const std::size_t semicolon = rest.find(';');
        const std::string_view part = rest.substr(0, semicolon);
        const std::size_t equals = part.find('=');
        OldNames.Add(AsciiLowerCase(part.substr(0, equals)));
        NewNames.Add(equals == std::string_view::npos ? std::string()
                                                      : AsciiLowerCase(part.substr(equals + 1)));
        // Tested after adding, so "A=B;" also yields a final empty pair.
        if (semicolon == std::string_view::npos) break;
        rest.remove_prefix(semicolon + 1);
    }
}

} // namespace rux
