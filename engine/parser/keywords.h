// PKeyword: reserved words and directive words of Delphi, per compiler generation.
//
// Reserved words come in four language levels (BP7, D1, D2, D3 and later); directive words
// (context-dependent words such as virtual or platform) grew over the years and are trimmed per target.
// Both are answered from one static perfect-hash table of the 120 distinct words; only ASCII letters
// are folded, so no non-ASCII identifier ever reads as a keyword.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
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

// The perfect hash of the words, in the header so that the tokenizers' look-up of every identifier is
// inline. A word is looked up by its bytes packed into two little-endian words, zero beyond its length.
namespace keyword_hash {

static_assert(std::endian::native == std::endian::little, "the word hash loads words little-endian");

inline constexpr std::size_t kMinWordLength = 2;
inline constexpr std::size_t kMaxWordLength = 14; // implementation, initialization, resourcestring
inline constexpr int kMaxWords = 128;
inline constexpr int kSlotBits = 10;
inline constexpr uint64_t kHighBits = 0x8080808080808080ull;
inline constexpr uint64_t kMixer = 0x9E3779B97F4A7C15ull;
inline constexpr uint64_t kMultiplier = 0x24d868cb52a47583ull; // found by search: no two words share a slot

struct TPackedWord {
    uint64_t W0 = 0, W1 = 0; // lower case
    uint8_t Length = 0;
    uint8_t Levels = 0; // bit n: reserved at TKeywordLevel n
    TCodeKind Kind = TCodeKind::sNone;
};

struct TTable {
    std::array<TPackedWord, kMaxWords> Packed{}; // in the order of the word list
    std::array<uint8_t, 1 << kSlotBits> Slots{}; // 0 empty, else word index + 1
    bool Collision = false;
};
extern const TTable kTable;

// Lower-cases the ASCII capitals of eight bytes at once; the bytes must all be below 0x80, so the
// additions cannot carry from one byte into the next.
constexpr uint64_t FoldAscii(uint64_t W) {
    const uint64_t atLeastA = W + 0x3F3F3F3F3F3F3F3Full; // byte >= 'A' sets its top bit
    const uint64_t aboveZ = W + 0x2525252525252525ull;   // byte > 'Z' sets its top bit
    return W | (((atLeastA & ~aboveZ) & kHighBits) >> 2);
}

constexpr uint32_t SlotOf(uint64_t W0, uint64_t W1, std::size_t Length) {
    return static_cast<uint32_t>((((W0 ^ (W1 * kMixer)) + Length) * kMultiplier) >> (64 - kSlotBits));
}

// A filter that most names which are reserved at no level fail at once: one bit per first letter, last
// letter and length modulo 4, set for the reserved words.
inline constexpr unsigned kFilterBits = 4096;
extern const std::array<uint64_t, kFilterBits / 64> kReservedFilter;

constexpr unsigned FilterIndex(unsigned char First, unsigned char Last, std::size_t Length) {
    return ((First | 0x20u) & 31u) << 7 | ((Last | 0x20u) & 31u) << 2 | static_cast<unsigned>(Length & 3u);
}

inline bool MayBeReserved(const char* Word, std::size_t N) {
    const unsigned i =
        FilterIndex(static_cast<unsigned char>(Word[0]), static_cast<unsigned char>(Word[N - 1]), N);
    return (kReservedFilter[i / 64] >> (i % 64)) & 1u;
}

// The word's index in the word list, or -1; W0 and W1 hold its bytes, zero beyond its length N.
inline int FindPackedWord(uint64_t W0, uint64_t W1, std::size_t N) {
    if ((W0 | W1) & kHighBits) return -1; // every word is plain ASCII
    W0 = FoldAscii(W0);
    W1 = FoldAscii(W1);
    const int entry = kTable.Slots[SlotOf(W0, W1, N)];
    if (entry == 0) return -1;
    const TPackedWord& p = kTable.Packed[entry - 1];
    if (p.W0 != W0 || p.W1 != W1 || p.Length != N) return -1;
    return entry - 1;
}

// The same for a word followed by at least 16 readable bytes: two plain loads, masked to its length.
inline int FindWordPadded(const char* Word, std::size_t N) {
    if (N < kMinWordLength || N > kMaxWordLength) return -1;
    uint64_t w0, w1;
    std::memcpy(&w0, Word, 8);
    std::memcpy(&w1, Word + 8, 8);
    if (N < 8) {
        w0 &= (uint64_t(1) << (8 * N)) - 1;
        w1 = 0;
    } else {
        w1 &= N == 8 ? 0 : (uint64_t(1) << (8 * (N - 8))) - 1;
    }
    return FindPackedWord(w0, w1, N);
}

} // namespace keyword_hash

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
    TCodeKind KeywordKindOfPadded(const char* Word, std::size_t Length) const {
        if (Length == 0 || !keyword_hash::MayBeReserved(Word, Length)) return TCodeKind::sNone;
        const int i = keyword_hash::FindWordPadded(Word, Length);
        if (i < 0) return TCodeKind::sNone;
        const keyword_hash::TPackedWord& w = keyword_hash::kTable.Packed[i];
        return (w.Levels & FLevelBit) ? w.Kind : TCodeKind::sNone;
    }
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
