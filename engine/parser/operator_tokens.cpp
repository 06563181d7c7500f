/*
 * Tells operators from everything else by two switches, one over symbol tokens and one over
 * keywords; both keep no state, and a value without a case of its own answers false.
 */
#include "engine/parser/operator_tokens.h"

namespace rux {

bool IsOperatorSymbol(TToken Token) {
    switch (Token) {
    case TToken::toDiv:
    case TToken::toMultiply:
    case TToken::toPlus:
    case TToken::toMinus:
    case TToken::toLeftChevron:
    case TToken::toRightChevron:
        return true;
    default:
        return false;
    }
}

bool IsOperatorWord(TCodeKind Keyword) {
    switch (Keyword) {
    case TCodeKind::sAnd:
    case TCodeKind::sOr:
    case TCodeKind::sXor:
    case TCodeKind::sDiv:
    case TCodeKind::sMod:
    case TCodeKind::sShl:
    case TCodeKind::sShr:
        return true;
    default:
        return false;
    }
}

} // namespace rux
