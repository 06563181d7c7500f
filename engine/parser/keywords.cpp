// PKeyword: reserved words and directive words of Delphi, per compiler generation.
#include "engine/parser/keywords.h"

#include <array>
#include <bit>
#include <cstring>

namespace rux {

namespace {

using CK = TCodeKind;
using CV = TCompilerVersion;

// Level bits of a reserved word: bit n is TKeywordLevel n.
constexpr uint8_t kBP7 = 1, kD1 = 2, kD2 = 4, kD3 = 8;
// The value is 1 + 2 + 4 + 8 = 15. The bit positions must follow the order of TKeywordLevel,
// because the TKeywordTable constructor makes its test bit by shifting 1 by the level.
constexpr uint8_t kAllLevels = kBP7 | kD1 | kD2 | kD3;

// One row of the word list. The position of a row is its identity: the hash table stores it, and
// FindWord returns it as an index into kWords.
struct TWordEntry {
    // It must be lower case because a look-up folds the searched word and then compares all bytes;
    // a capital here could never match.
    std::string_view Text; // lower case
    TCodeKind Kind;
    uint8_t Levels; // reserved at these levels; 0 for a word that is only a directive
    // Independent of Levels: a word may be both reserved and a directive, and the two look-ups
    // answer separately.
    bool Directive; // one of the 55 directive words
};

// Every word that is reserved at some level or is a directive; "library" is both.
constexpr TWordEntry kWords[] = {
    {"absolute", CK::sAbsolute, 0, true},
    {"abstract", CK::sAbstract, 0, true},
    {"and", CK::sAnd, kAllLevels, false},
    {"array", CK::sArray, kAllLevels, false},
    {"as", CK::sAs, kD1 | kD2 | kD3, false},
    {"asm", CK::sAsm, kAllLevels, false},
    {"assembler", CK::sAssembler, 0, true},
    {"automated", CK::sAutomated, 0, true},
    {"begin", CK::sBegin, kAllLevels, false},
    {"case", CK::sCase, kAllLevels, false},
    {"cdecl", CK::sCdecl, 0, true},
    {"class", CK::sClass, kD1 | kD2 | kD3, false},
    {"const", CK::sConst, kAllLevels, false},
    {"constructor", CK::sConstructor, kAllLevels, false},
    {"contains", CK::sContains, 0, true},
    {"default", CK::sDefault, 0, true},
    {"delayed", CK::sDelayed, 0, true},
    {"dependency", CK::sDependency, 0, true},
    {"deprecated", CK::sDeprecated, 0, true},
    {"destructor", CK::sDestructor, kAllLevels, false},
    {"dispid", CK::sDispId, 0, true},
    {"dispinterface", CK::sDispInterface, kD3, false},
    {"div", CK::sDiv, kAllLevels, false},
    {"do", CK::sDo, kAllLevels, false},
    {"downto", CK::sDownTo, kAllLevels, false},
    {"dynamic", CK::sDynamic, 0, true},
    {"else", CK::sElse, kAllLevels, false},
    {"end", CK::sEnd, kAllLevels, false},
    {"except", CK::sExcept, kD1 | kD2 | kD3, false},
    {"experimental", CK::sExperimental, 0, true},
    {"export", CK::sExport, 0, true},
    {"exports", CK::sExports, kAllLevels, false},
    {"external", CK::sExternal, 0, true},
    {"far", CK::sFar, 0, true},
    {"file", CK::sFile, kAllLevels, false},
    {"final", CK::sFinal, 0, true},
    {"finalization", CK::sFinalization, kD2 | kD3, false},
    {"finally", CK::sFinally, kD1 | kD2 | kD3, false},
    {"for", CK::sFor, kAllLevels, false},
    {"forward", CK::sForward, 0, true},
    {"function", CK::sFunction, kAllLevels, false},
    {"goto", CK::sGoto, kAllLevels, false},
    {"if", CK::sIf, kAllLevels, false},
    {"implementation", CK::sImplementation, kAllLevels, false},
    {"implements", CK::sImplements, 0, true},
    {"in", CK::sIn, kAllLevels, false},
    {"index", CK::sIndex, 0, true},
    {"inherited", CK::sInherited, kAllLevels, false},
    {"initialization", CK::sInitialization, kD1 | kD2 | kD3, false},
    {"inline", CK::sInline, kAllLevels, false},
    {"interface", CK::sInterface, kAllLevels, false},
    {"interrupt", CK::sInterrupt, kBP7 | kD1 | kD2, false},
    {"is", CK::sIs, kD1 | kD2 | kD3, false},
    {"label", CK::sLabel, kAllLevels, false},
    {"library", CK::sLibrary, kAllLevels, true},
    {"local", CK::sLocal, 0, true},
    {"message", CK::sMessage, 0, true},
    {"mod", CK::sMod, kAllLevels, false},
    {"name", CK::sName, 0, true},
    {"near", CK::sNear, 0, true},
    {"nil", CK::sNil, kAllLevels, false},
    {"nodefault", CK::sNoDefault, 0, true},
    {"not", CK::sNot, kAllLevels, false},
    {"object", CK::sObject, kAllLevels, false},
    {"of", CK::sOf, kAllLevels, false},
    {"on", CK::sOn, kD1 | kD2 | kD3, false},
    {"operator", CK::sOperator, 0, true},
    {"or", CK::sOr, kAllLevels, false},
    {"out", CK::sOut, 0, true},
    {"overload", CK::sOverload, 0, true},
    {"override", CK::sOverride, 0, true},
    {"package", CK::sPackage, 0, true},
    {"packed", CK::sPacked, kAllLevels, false},
    {"pascal", CK::sPascal, 0, true},
    {"platform", CK::sPlatform, 0, true},
    {"private", CK::sPrivate, 0, true},
    {"procedure", CK::sProcedure, kAllLevels, false},
    {"program", CK::sProgram, kAllLevels, false},
    {"property", CK::sProperty, kD1 | kD2 | kD3, false},
    {"protected", CK::sProtected, 0, true},
    {"public", CK::sPublic, 0, true},
    {"published", CK::sPublished, 0, true},
    {"raise", CK::sRaise, kD1 | kD2 | kD3, false},
    {"read", CK::sRead, 0, true},
    {"readonly", CK::sReadOnly, 0, true},
    {"record", CK::sRecord, kAllLevels, false},
    {"register", CK::sRegister, 0, true},
    {"reintroduce", CK::sReintroduce, 0, true},
    {"repeat", CK::sRepeat, kAllLevels, false},
    {"requires", CK::sRequires, 0, true},
    {"resident", CK::sResident, 0, true},
    {"resourcestring", CK::sResourceString, kD3, false},
    {"safecall", CK::sSafecall, 0, true},
    {"sealed", CK::sSealed, 0, true},
    {"set", CK::sSet, kAllLevels, false},
    {"shl", CK::sShl, kAllLevels, false},
    {"shr", CK::sShr, kAllLevels, false},
    {"static", CK::sStatic, 0, true},
    {"stdcall", CK::sStdcall, 0, true},
    {"stored", CK::sStored, 0, true},
    {"strict", CK::sStrict, 0, true},
    {"string", CK::sString, kAllLevels, false},
    {"then", CK::sThen, kAllLevels, false},
    {"threadvar", CK::sThreadVar, kD2 | kD3, false},
    {"to", CK::sTo, kAllLevels, false},
    {"try", CK::sTry, kD1 | kD2 | kD3, false},
    {"type", CK::sType, kAllLevels, false},
    {"unit", CK::sUnit, kAllLevels, false},
    {"unsafe", CK::sUnsafe, 0, true},
    {"until", CK::sUntil, kAllLevels, false},
    {"uses", CK::sUses, kAllLevels, false},
    {"var", CK::sVar, kAllLevels, false},
    {"varargs", CK::sVarArgs, 0, true},
    {"virtual", CK::sVirtual, 0, true},
    {"while", CK::sWhile, kAllLevels, false},
    {"winapi", CK::sWinApi, 0, true},
    {"with", CK::sWith, kAllLevels, false},
    {"write", CK::sWrite, 0, true},
    {"writeonly", CK::sWriteOnly, 0, true},
    {"xor", CK::sXor, kAllLevels, false},
};
constexpr int kWordCount = static_cast<int>(sizeof(kWords) / sizeof(kWords[0]));
// Check: 65 words are reserved at the D3 level, interrupt is reserved only before it, and 55 are
// directives; library counts twice, so 65 + 1 + 55 - 1 = 120.
static_assert(kWordCount == 120);

// The directive dictionary's fill order.
constexpr std::string_view kDirectiveOrder[kDirectiveWordCount] = {
    "absolute", "abstract",   "assembler",  "automated", "cdecl",      "contains",     "default",
    "delayed",  "dependency", "deprecated", "dispid",    "dynamic",    "experimental", "export",
    "external", "far",        "final",      "forward",   "implements", "index",        "library",
    "local",    "message",    "name",       "near",      "nodefault",  "operator",     "out",
    "overload", "override",   "package",    "pascal",    "platform",   "private",      "protected",
    "public",   "published",  "read",       "readonly",  "register",   "reintroduce",  "requires",
    "resident", "safecall",   "sealed",     "static",    "stdcall",    "stored",       "strict",
    "unsafe",   "varargs",    "virtual",    "winapi",    "write",      "writeonly",
};

// Counts the directives, ignoring LevelBit, or else the words reserved at the given level. The
// bool result of either test adds 0 or 1.
constexpr int CountWords(uint8_t LevelBit, bool Directives) {
    int n = 0;
    for (const TWordEntry& w : kWords)
        n += Directives ? w.Directive : (w.Levels & LevelBit) != 0;
    return n;
}
// These totals are checked while compiling, so a new word or a changed level mask stops the build
// until the expected numbers are adapted too.
static_assert(CountWords(kBP7, false) == 52 && CountWords(kD1, false) == 62);
static_assert(CountWords(kD2, false) == 64 && CountWords(kD3, false) == 65);
static_assert(CountWords(0, true) == kDirectiveWordCount);

// Looks up each entry of kDirectiveOrder among the words flagged as directives. A misspelt entry,
// or a word that lost its Directive flag, fails the assertion below.
constexpr bool DirectiveOrderIsComplete() {
    for (std::string_view d : kDirectiveOrder) {
        bool found = false;
        for (const TWordEntry& w : kWords)
            found = found || (w.Text == d && w.Directive);
        if (!found) return false;
    }
    return true;
}
static_assert(DirectiveOrderIsComplete());

using keyword_hash::FindPackedWord;
using keyword_hash::kMaxWordLength;
using keyword_hash::kMinWordLength;

// Packs up to eight characters starting at From, the first into the lowest byte; "as" gives
// 0x7361. The bytes beyond the end stay zero, and a From past the end gives 0. The result must
// equal what FindWord loads with memcpy, which cannot be used in a constant expression.
constexpr uint64_t PackLittleEndian(std::string_view Text, size_t From) {
    uint64_t w = 0;
    for (size_t i = 0; i < 8 && From + i < Text.size(); ++i)
        w |= static_cast<uint64_t>(static_cast<unsigned char>(Text[From + i])) << (8 * i);
    return w;
}

// Builds the hash table at compile time from kWords. Packed keeps the order of kWords, so one
// index serves both arrays. For example, "finalization" is split into "finaliza" in W0 and "tion"
// in W1, with length 12.
constexpr keyword_hash::TTable BuildWordTable() {
    keyword_hash::TTable t;
    static_assert(kWordCount <= keyword_hash::kMaxWords);
    for (int i = 0; i < kWordCount; ++i) {
        const std::string_view text = kWords[i].Text;
        keyword_hash::TPackedWord& p = t.Packed[i];
        p.W0 = PackLittleEndian(text, 0);
        p.W1 = PackLittleEndian(text, 8);
        p.Length = static_cast<uint8_t>(text.size());
        p.Levels = kWords[i].Levels;
        p.Kind = kWords[i].Kind;
        // The slot must come from the same function, with the same packed bytes and length, as in
        // FindPackedWord; otherwise the look-up would probe another slot and miss the word.
        const uint32_t slot = keyword_hash::SlotOf(p.W0, p.W1, text.size());
        // Each slot has room for one word and the look-up probes just one slot, so two words in a
        // slot would hide one of them. The flag carries this out to the static_assert on kTable.
        if (t.Slots[slot] != 0) t.Collision = true;
        // The index is stored plus one because 0 marks an empty slot. The largest value is 120,
        // which fits the byte.
        t.Slots[slot] = static_cast<uint8_t>(i + 1);
    }
    return t;
}

// Look-up for a word of which nothing is known about the memory behind it: the bytes are copied
// into a zeroed buffer first, whereas FindWordPadded reads 16 bytes straight from the source.
// Returns the index in kWords or -1, whatever the level.
inline int FindWord(std::string_view Word) {
    const std::size_t n = Word.size();
    // This test must precede the memcpy: at most 14 bytes then go into the 16-byte buffer, and an
    // empty word is turned away here.
    if (n < kMinWordLength || n > kMaxWordLength) return -1;
    unsigned char buffer[16] = {};
    std::memcpy(buffer, Word.data(), n);
    uint64_t w0, w1;
    std::memcpy(&w0, buffer, 8);
    std::memcpy(&w1, buffer + 8, 8);
    return FindPackedWord(w0, w1, n);
}

// The level is a template argument so that each level yields a plain function that fits
// TKeywordRecogniser. Kind is written in either case, sNone on failure. For example, "class" has
// the levels 2 + 4 + 8 = 14; at kBP7 the test 14 & 1 gives 0, so it is no reserved word there.
template <uint8_t LevelBit> bool FindKeywordAtLevel(std::string_view Word, TCodeKind& Kind) {
    const int i = FindWord(Word);
    if (i >= 0 && (kWords[i].Levels & LevelBit)) {
        Kind = kWords[i].Kind;
        return true;
    }
    Kind = TCodeKind::sNone;
    return false;
}

// Compares the numeric values of the enumerators, so the directive rules below depend on the order
// in which TCompilerVersion declares its compilers.
constexpr bool AtLeast(CV Compiler, CV Minimum) {
    return static_cast<int>(Compiler) >= static_cast<int>(Minimum);
}

} // namespace

namespace keyword_hash {
// The extern declaration in the header gives this constant external linkage, so the inline
// look-ups there can use it from other translation units.
constexpr TTable kTable = BuildWordTable();
// After a change to the word list this may fail; then kMultiplier in the header has to be replaced
// by a value that again gives each word its own slot.
static_assert(!kTable.Collision, "the keyword hash must be perfect");

// Sets one bit per combination of first letter, last letter and length modulo 4. "begin" gives 2 *
// 128 + 14 * 4 + 1 = 313, which is bit 57 of element 4. Several words may share a bit, so a set
// bit means no more than that the full look-up is needed, while a clear bit is a final no.
constexpr std::array<uint64_t, kFilterBits / 64> BuildReservedFilter() {
    std::array<uint64_t, kFilterBits / 64> filter{};
    // Words reserved at any level count, because one filter serves all levels and the level is
    // tested after the look-up. Words that are only directives are left out, since
    // KeywordKindOfPadded never reports them.
    for (const TWordEntry& w : kWords)
        if (w.Levels != 0) {
            const unsigned i = FilterIndex(static_cast<unsigned char>(w.Text.front()),
                                           static_cast<unsigned char>(w.Text.back()), w.Text.size());
            filter[i / 64] |= uint64_t(1) << (i % 64);
        }
    return filter;
}
constexpr std::array<uint64_t, kFilterBits / 64> kReservedFilter = BuildReservedFilter();
} // namespace keyword_hash

TKeywordLevel KeywordLevelOf(TCompilerVersion Compiler) {
    switch (Compiler) {
    case CV::BP7:
        return TKeywordLevel::klBP7;
    case CV::D1:
        return TKeywordLevel::klD1;
    case CV::D2:
        return TKeywordLevel::klD2;
    default:
        return TKeywordLevel::klD3AndLater;
    }
}

bool FindKeywordBP7(std::string_view Word, TCodeKind& Kind) {
    return FindKeywordAtLevel<kBP7>(Word, Kind);
}
bool FindKeywordD1(std::string_view Word, TCodeKind& Kind) {
    return FindKeywordAtLevel<kD1>(Word, Kind);
}
bool FindKeywordD2(std::string_view Word, TCodeKind& Kind) {
    return FindKeywordAtLevel<kD2>(Word, Kind);
}
bool FindKeywordD3AndLater(std::string_view Word, TCodeKind& Kind) {
    return FindKeywordAtLevel<kD3>(Word, Kind);
}

// The newest level leaves the switch instead of returning inside it, so that every path, even with
// a value outside the enumerators, ends in a valid recogniser.
TKeywordRecogniser RecogniserForLevel(TKeywordLevel Level) {
    switch (Level) {
    case TKeywordLevel::klBP7:
        return FindKeywordBP7;
    case TKeywordLevel::klD1:
        return FindKeywordD1;
    case TKeywordLevel::klD2:
        return FindKeywordD2;
    case TKeywordLevel::klD3AndLater:
        break;
    }
    return FindKeywordD3AndLater;
}

// The cases are grouped by the first compiler that knows the directive. A directive added to
// kWords also needs a case here; without one it falls to the default and is kept for no compiler.
bool DirectiveKeptFor(TCodeKind Kind, TCompilerVersion Compiler) {
    switch (Kind) {
    // Never removed.
    case CK::sAbsolute:
    case CK::sAssembler:
    case CK::sExport:
    case CK::sExternal:
    case CK::sFar:
    case CK::sForward:
    case CK::sIndex:
    case CK::sName:
    case CK::sNear:
    case CK::sPrivate:
    case CK::sPublic:
    case CK::sResident:
    case CK::sVirtual:
        return true;

    case CK::sAbstract:
    case CK::sCdecl:
    case CK::sDefault:
    case CK::sDynamic:
    case CK::sMessage:
    case CK::sNoDefault:
    case CK::sOverride:
    case CK::sProtected:
    case CK::sPublished:
    case CK::sRead:
    case CK::sStored:
    case CK::sWrite:
        return AtLeast(Compiler, CV::D1);

    case CK::sDispId:
    case CK::sPascal:
    case CK::sRegister:
    case CK::sStdcall:
        return AtLeast(Compiler, CV::D2);

    case CK::sAutomated:
    case CK::sOut:
    case CK::sPackage:
    case CK::sSafecall:
    case CK::sWriteOnly:
        return AtLeast(Compiler, CV::D3);

    case CK::sImplements:
    case CK::sContains:
    case CK::sOverload:
    case CK::sReadOnly:
    case CK::sReintroduce:
    case CK::sRequires:
        return AtLeast(Compiler, CV::D4);

    case CK::sDeprecated:
    // The word library is reserved at every level regardless of this answer, which merely decides
    // whether DirectiveKindOf reports it as well.
    case CK::sLibrary:
    case CK::sLocal:
    case CK::sPlatform:
    case CK::sVarArgs:
        return AtLeast(Compiler, CV::D6);

    case CK::sExperimental:
    case CK::sFinal:
    case CK::sStatic:
    case CK::sUnsafe:
    case CK::sSealed:
    case CK::sStrict:
        return AtLeast(Compiler, CV::D8NET);

    case CK::sOperator:
        // D8NET is named on its own so that a compiler whose enumerator lies between it and
        // D2005NET does not get the operator directive.
        return Compiler == CV::D8NET || AtLeast(Compiler, CV::D2005NET);

    case CK::sDelayed:
    case CK::sWinApi:
        return AtLeast(Compiler, CV::D2010Win);

    // Tied to particular iOS targets rather than to a minimum version, so the compilers are listed
    // singly; a further target must be added by hand.
    case CK::sDependency:
        switch (Compiler) {
        case CV::DXE4iOSDev:
        case CV::DXE4iOSSim:
        case CV::DXE5iOSDev:
        case CV::DXE5iOSSim:
        case CV::DXE6iOSDev:
        case CV::DXE6iOSSim:
        case CV::DXE7iOSDev:
        case CV::DXE7iOSSim:
            return true;
        default:
            return false;
        }

    default:
        return false;
    }
}

// An index outside 0 to 54 gives an empty view instead of a read beyond the array.
std::string_view DirectiveWord(int Index) {
    if (Index < 0 || Index >= kDirectiveWordCount) return {};
    return kDirectiveOrder[Index];
}

// Members are initialised in the order of their declaration, so FLevel must stay declared before
// FLevelBit, which is computed from it. For klD2, the enumerator 2, the bit is 1 << 2 = 4, equal
// to kD2.
TKeywordTable::TKeywordTable(TCompilerVersion Compiler)
    : FCompiler(Compiler), FLevel(KeywordLevelOf(Compiler)),
      FLevelBit(static_cast<uint8_t>(1u << static_cast<unsigned>(FLevel))) {
    for (const TWordEntry& w : kWords)
        if (w.Directive && DirectiveKeptFor(w.Kind, Compiler)) FDirectives.Include(w.Kind);
}

// Finding the word is not enough, because the table covers all levels and the directives:
// "virtual" is found, but its Levels are 0 and the result is sNone.
TCodeKind TKeywordTable::KeywordKindOf(std::string_view Word) const {
    const int i = FindWord(Word);
    return (i >= 0 && (kWords[i].Levels & FLevelBit)) ? kWords[i].Kind : TCodeKind::sNone;
}

TCodeKind TKeywordTable::DirectiveKindOf(std::string_view Word) const {
    const int i = FindWord(Word);
    // The flag tells that the word can be a directive at all, the set whether this compiler keeps
    // it. For "delayed" the flag is true, but a compiler before D2010Win gets sNone.
    return (i >= 0 && kWords[i].Directive && FDirectives.Contains(kWords[i].Kind)) ? kWords[i].Kind
                                                                                   : TCodeKind::sNone;
}

namespace {
// A local static is constructed at the first call, so the table is ready even for a caller that
// runs during static initialisation.
TKeywordTable& CurrentTable() {
    static TKeywordTable table(CV::D12OSXARM64);
    return table;
}
} // namespace

void SetupKeywordsForCompiler(TCompilerVersion Compiler) {
    // The assignment overwrites the one table in place. References obtained from CurrentKeywords
    // stay valid and show the new words, while copies made earlier keep the old ones.
    CurrentTable() = TKeywordTable(Compiler);
}
const TKeywordTable& CurrentKeywords() {
    return CurrentTable();
}
TKeywordRecogniser KeywordRecogniser() {
    // The returned function is bound to the level current at this call, so it has to be fetched
    // again after another setup.
    return RecogniserForLevel(CurrentTable().Level());
}
bool IsReservedWord(std::string_view Word) {
    return CurrentTable().IsReservedWord(Word);
}
TCodeKind KeywordKindOf(std::string_view Word) {
    return CurrentTable().KeywordKindOf(Word);
}
bool KnownDirectiveName(std::string_view Word) {
    return CurrentTable().KnownDirectiveName(Word);
}
TCodeKind DirectiveKindOf(std::string_view Word) {
    return CurrentTable().DirectiveKindOf(Word);
}

} // namespace rux
