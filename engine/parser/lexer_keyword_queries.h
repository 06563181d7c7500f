// The lexer's answer to the code model's reserved-word question: the reserved words of the language
// level that the run's target has set up (SetupKeywordsForCompiler), so the model and the lexer never
// disagree about which words a target reserves.
#pragma once

#include "engine/model/services/keyword_queries.h"

namespace rux {

class TLexerKeywordQueries final : public TKeywordQueries {
public:
    bool IsReservedWord(std::string_view Word) const override;
};

// The process-wide instance; it holds no state of its own, so any thread may use it.
TLexerKeywordQueries& LexerKeywordQueries();

} // namespace rux
