// The lexer's reserved-word test for the target's language level, asked through one seam: the lexer
// installs its keyword recogniser for a run, tests install fakes. Without one, the reserved words that
// every Delphi language level shares answer.
#pragma once

#include <string_view>

#include "engine/model/services/service_slot.h"

namespace rux {

class TKeywordQueries {
public:
    virtual ~TKeywordQueries() = default;

    // The word (any letter case) is a reserved word of the target's language level.
    virtual bool IsReservedWord(std::string_view word) const;
};

TServiceSlot<TKeywordQueries>& KeywordQueriesSlot();
inline const TKeywordQueries& KeywordQueries() {
    return KeywordQueriesSlot().Get();
}

} // namespace rux
