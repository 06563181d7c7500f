// PKeyword: reserved words and directive words of Delphi, per compiler generation.
//
// Reserved words come in four language levels (BP7, D1, D2, D3 and later); directive words
// (context-dependent words such as virtual or platform) grew over the years and are trimmed per target.
// Both are answered from one static perfect-hash table of the 120 distinct words; only ASCII letters
// are folded, so no non-ASCII identifier ever reads as a keyword.
#pragma once

#include <cstdint>
#include <string_view>

#include "foundation/compiler_version.h"
#include "foundation/enum_set.h"
#include "foundation/parser_vocabulary.h"

namespace rux {

// The four language levels whose sets of reserved words differ.
enum class TKeywordLevel : uint8_t {
    klBP7,
    klD1,
    klD2,
    klD3AndLater,
};

// BP7 -> klBP7, D1 -> klD1, D2 -> klD2, every later compiler -> klD3AndLater.
TKeywordLevel KeywordLevelOf(TCompilerVersion Compiler);

// A recogniser answers whether Word is a reserved word of its level and of which kind. Words are
// compared ignoring the case of ASCII letters only.
using TKeywordRecogniser = bool (*)(std::string_view Word, TCodeKind& Kind);
bool FindKeywordBP7(std::string_view Word, TCodeKind& Kind);
bool FindKeywordD1(std::string_view Word, TCodeKind& Kind);
bool FindKeywordD2(std::string_view Word, TCodeKind& Kind);
bool FindKeywordD3AndLater(std::string_view Word, TCodeKind& Kind);
TKeywordRecogniser RecogniserForLevel(TKeywordLevel Level);

// Whether the directive of this kind exists for the compiler (False for a kind that is no directive).
bool DirectiveKeptFor(TCodeKind Kind, TCompilerVersion Compiler);

// The 55 directive words in the order in which the directive dictionary is filled.
inline constexpr int kDirectiveWordCount = 55;
std::string_view DirectiveWord(int Index);

// True for every kind except sNone, sAs, sIn, sIs and sOn: those four words get a name key as well,
// because they are also used as identifiers.
constexpr bool IsFixedKeyword(TCodeKind Kind) {
    return Kind != TCodeKind::sNone && Kind != TCodeKind::sAs && Kind != TCodeKind::sIn &&
           Kind != TCodeKind::sIs && Kind != TCodeKind::sOn;
}

// The words of one compiler: the reserved words of its language level and the directives that it
// keeps. A small value; the tokenizers hold one each, the process-wide one serves everything else.
class TKeywordTable {
public:
    explicit TKeywordTable(TCompilerVersion Compiler);

    TCompilerVersion Compiler() const { return FCompiler; }
    TKeywordLevel Level() const { return FLevel; }

    // The reserved-word kind of Word, sNone when it is not reserved at this level. Called by the
    // tokenizers for every identifier.
    TCodeKind KeywordKindOf(std::string_view Word) const;
    // The same, for a word followed by at least 16 readable bytes (the tokenizers' fast path).
    TCodeKind KeywordKindOfPadded(const char* Word, std::size_t Length) const;
    bool IsReservedWord(std::string_view Word) const { return KeywordKindOf(Word) != TCodeKind::sNone; }

    // The directive kind of Word, sNone when it is no directive for this compiler.
    TCodeKind DirectiveKindOf(std::string_view Word) const;
    bool KnownDirectiveName(std::string_view Word) const { return DirectiveKindOf(Word) != TCodeKind::sNone; }

private:
    TCompilerVersion FCompiler;
    TKeywordLevel FLevel;
    uint8_t FLevelBit;
    EnumSet<TCodeKind, 128> FDirectives;
};

// Process-wide keyword state of the current run. SetupKeywordsForCompiler runs on the analysis
// thread before the first module is tokenized; afterwards the state is only read. Before the first
// setup the newest compiler's words apply.
void SetupKeywordsForCompiler(TCompilerVersion Compiler);
const TKeywordTable& CurrentKeywords();
TKeywordRecogniser KeywordRecogniser();
bool IsReservedWord(std::string_view Word);
TCodeKind KeywordKindOf(std::string_view Word);
bool KnownDirectiveName(std::string_view Word);
TCodeKind DirectiveKindOf(std::string_view Word);

} // namespace rux
