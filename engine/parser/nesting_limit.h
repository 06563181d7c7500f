// The parser's fixed-size stacks (with statements, code and declaration contexts, typecasts) hold a
// bounded number of entries. Code nested deeper than that, real or hostile, ends the parse of its module
// with a syntax error instead of writing past a stack: the stack throws ENestingTooDeep and the parser
// turns it into syntax error kSyntaxErrorNestingTooDeep at the token where the limit was reached.
#pragma once

#include "engine/parser/syntax_error_numbers.h"
#include "foundation/exceptions.h"

namespace rux {

class ENestingTooDeep : public ERuxError {
public:
    ENestingTooDeep() : ERuxError("Nesting too deep") {}
};

} // namespace rux
