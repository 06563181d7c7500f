// Test helper: tokenizes a text and renders the tokens as one compact line, Kind'text'@line each, so
// that a table of cases can state whole token sequences.
#pragma once

#include <string>
#include <string_view>

#include "engine/parser/tokenizer.h"

namespace rux::test {

inline const char* ShortKindName(TToken Token) {
    static const char* const kNames[] = {"None",  "EOF",   "Sym",   "AStr",  "UStr", "Int",  "Float", "Cmt",
                                         "Colon", "Eq",    "LPar",  "RPar",  "LBrk", "RBrk", "Asg",   "Caret",
                                         "Semi",  "DDot",  "Comma", "SCmt",  "BSl",  "Dot",  "Div",   "Mul",
                                         "Plus",  "Minus", "LChev", "RChev", "At"};
    static_assert(sizeof(kNames) / sizeof(kNames[0]) == kTTokenCount);
    return kNames[static_cast<int>(Token)];
}

// Printable form of a token text: \n, \r, \t, \' and \xNN for other bytes outside 32..126.
inline std::string Escaped(std::string_view Text) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (char c : Text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\'')
            out += "\\'";
        else if (c == '\\')
            out += "\\\\";
        else if (u < 32 || u > 126) {
            out += "\\x";
            out += kHex[u >> 4];
            out += kHex[u & 15];
        } else
            out += c;
    }
    return out;
}

// Every token up to and including the first toEndOfFile (at most Limit tokens).
inline std::string DumpTokens(TAnsiTokenizer& Tokenizer, std::string_view Text, int Limit = 1000) {
    Tokenizer.Initialize(Text);
    std::string out;
    for (int i = 0; i < Limit; ++i) {
        TToken token;
        TCodeKind keyword;
        std::string_view s;
        Tokenizer.NextToken(token, keyword, s);
        if (!out.empty()) out += ' ';
        out += ShortKindName(token);
        if (token != TToken::toEndOfFile) out += "'" + Escaped(s) + "'";
        out += "@" + std::to_string(Tokenizer.SourceLine());
        if (token == TToken::toEndOfFile) break;
    }
    return out;
}

inline std::string DumpTokens(TCompilerVersion Compiler, std::string_view Text) {
    auto tokenizer = CreateCompilerTokenizer(Compiler);
    return DumpTokens(*tokenizer, Text);
}

} // namespace rux::test
