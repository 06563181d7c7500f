/*
 * Forwards reserved-word queries to a free function, through one shared object built on first use.
 */
#include "engine/parser/lexer_keyword_queries.h"

#include "engine/parser/keywords.h"

namespace rux {

bool TLexerKeywordQueries::IsReservedWord(std::string_view Word) const {
    // Without rux:: the name would find this member itself and recurse without end.
    return rux::IsReservedWord(Word);
}

TLexerKeywordQueries& LexerKeywordQueries() {
    static TLexerKeywordQueries queries;
    return queries;
}

} // namespace rux
