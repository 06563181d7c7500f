// PKeyword: reserved words and directive words of Delphi, per compiler generation.
#include "engine/parser/keywords.h"

#include <array>
#include <bit>
#include <cstring>

namespace rux {

namespace {

using K = TCodeKind;
using V = TCompilerVersion;

// Level bits of a reserved word: bit n is TKeywordLevel n.
constexpr uint8_t kBP7 = 1, kD1 = 2, kD2 = 4, kD3 = 8;
constexpr uint8_t kAllLevels = kBP7 | kD1 | kD2 | kD3;

struct TWordEntry {
    std::string_view Text; // lower case
    TCodeKind Kind;
    uint8_t Levels; // reserved at these levels; 0 for a word that is only a directive
    bool Directive; // one of the 55 directive words
};

// Every word that is reserved at some level or is a directive; "library" is both.
constexpr TWordEntry kWords[] = {
    {"absolute", K::sAbsolute, 0, true},
    {"abstract", K::sAbstract, 0, true},
    {"and", K::sAnd, kAllLevels, false},
    {"array", K::sArray, kAllLevels, false},
    {"as", K::sAs, kD1 | kD2 | kD3, false},
    {"asm", K::sAsm, kAllLevels, false},
    {"assembler", K::sAssembler, 0, true},
    {"automated", K::sAutomated, 0, true},
    {"begin", K::sBegin, kAllLevels, false},
    {"case", K::sCase, kAllLevels, false},
    {"cdecl", K::sCdecl, 0, true},
    {"class", K::sClass, kD1 | kD2 | kD3, false},
    {"const", K::sConst, kAllLevels, false},
    {"constructor", K::sConstructor, kAllLevels, false},
    {"contains", K::sContains, 0, true},
    {"default", K::sDefault, 0, true},
    {"delayed", K::sDelayed, 0, true},
    {"dependency", K::sDependency, 0, true},
    {"deprecated", K::sDeprecated, 0, true},
    {"destructor", K::sDestructor, kAllLevels, false},
    {"dispid", K::sDispId, 0, true},
    {"dispinterface", K::sDispInterface, kD3, false},
    {"div", K::sDiv, kAllLevels, false},
    {"do", K::sDo, kAllLevels, false},
    {"downto", K::sDownTo, kAllLevels, false},
    {"dynamic", K::sDynamic, 0, true},
    {"else", K::sElse, kAllLevels, false},
    {"end", K::sEnd, kAllLevels, false},
    {"except", K::sExcept, kD1 | kD2 | kD3, false},
    {"experimental", K::sExperimental, 0, true},
    {"export", K::sExport, 0, true},
    {"exports", K::sExports, kAllLevels, false},
    {"external", K::sExternal, 0, true},
    {"far", K::sFar, 0, true},
    {"file", K::sFile, kAllLevels, false},
    {"final", K::sFinal, 0, true},
    {"finalization", K::sFinalization, kD2 | kD3, false},
    {"finally", K::sFinally, kD1 | kD2 | kD3, false},
    {"for", K::sFor, kAllLevels, false},
    {"forward", K::sForward, 0, true},
    {"function", K::sFunction, kAllLevels, false},
    {"goto", K::sGoto, kAllLevels, false},
    {"if", K::sIf, kAllLevels, false},
    {"implementation", K::sImplementation, kAllLevels, false},
    {"implements", K::sImplements, 0, true},
    {"in", K::sIn, kAllLevels, false},
    {"index", K::sIndex, 0, true},
    {"inherited", K::sInherited, kAllLevels, false},
    {"initialization", K::sInitialization, kD1 | kD2 | kD3, false},
    {"inline", K::sInline, kAllLevels, false},
    {"interface", K::sInterface, kAllLevels, false},
    {"interrupt", K::sInterrupt, kBP7 | kD1 | kD2, false},
    {"is", K::sIs, kD1 | kD2 | kD3, false},
    {"label", K::sLabel, kAllLevels, false},
    {"library", K::sLibrary, kAllLevels, true},
    {"local", K::sLocal, 0, true},
    {"message", K::sMessage, 0, true},
    {"mod", K::sMod, kAllLevels, false},
    {"name", K::sName, 0, true},
    {"near", K::sNear, 0, true},
    {"nil", K::sNil, kAllLevels, false},
    {"nodefault", K::sNoDefault, 0, true},
    {"not", K::sNot, kAllLevels, false},
    {"object", K::sObject, kAllLevels, false},
    {"of", K::sOf, kAllLevels, false},
    {"on", K::sOn, kD1 | kD2 | kD3, false},
    {"operator", K::sOperator, 0, true},
    {"or", K::sOr, kAllLevels, false},
    {"out", K::sOut, 0, true},
    {"overload", K::sOverload, 0, true},
    {"override", K::sOverride, 0, true},
    {"package", K::sPackage, 0, true},
    {"packed", K::sPacked, kAllLevels, false},
    {"pascal", K::sPascal, 0, true},
    {"platform", K::sPlatform, 0, true},
    {"private", K::sPrivate, 0, true},
    {"procedure", K::sProcedure, kAllLevels, false},
    {"program", K::sProgram, kAllLevels, false},
    {"property", K::sProperty, kD1 | kD2 | kD3, false},
    {"protected", K::sProtected, 0, true},
    {"public", K::sPublic, 0, true},
    {"published", K::sPublished, 0, true},
    {"raise", K::sRaise, kD1 | kD2 | kD3, false},
    {"read", K::sRead, 0, true},
    {"readonly", K::sReadOnly, 0, true},
    {"record", K::sRecord, kAllLevels, false},
    {"register", K::sRegister, 0, true},
    {"reintroduce", K::sReintroduce, 0, true},
    {"repeat", K::sRepeat, kAllLevels, false},
    {"requires", K::sRequires, 0, true},
    {"resident", K::sResident, 0, true},
    {"resourcestring", K::sResourceString, kD3, false},
    {"safecall", K::sSafecall, 0, true},
    {"sealed", K::sSealed, 0, true},
    {"set", K::sSet, kAllLevels, false},
    {"shl", K::sShl, kAllLevels, false},
    {"shr", K::sShr, kAllLevels, false},
    {"static", K::sStatic, 0, true},
    {"stdcall", K::sStdcall, 0, true},
    {"stored", K::sStored, 0, true},
    {"strict", K::sStrict, 0, true},
    {"string", K::sString, kAllLevels, false},
    {"then", K::sThen, kAllLevels, false},
    {"threadvar", K::sThreadVar, kD2 | kD3, false},
    {"to", K::sTo, kAllLevels, false},
    {"try", K::sTry, kD1 | kD2 | kD3, false},
    {"type", K::sType, kAllLevels, false},
    {"unit", K::sUnit, kAllLevels, false},
    {"unsafe", K::sUnsafe, 0, true},
    {"until", K::sUntil, kAllLevels, false},
    {"uses", K::sUses, kAllLevels, false},
    {"var", K::sVar, kAllLevels, false},
    {"varargs", K::sVarArgs, 0, true},
    {"virtual", K::sVirtual, 0, true},
    {"while", K::sWhile, kAllLevels, false},
    {"winapi", K::sWinApi, 0, true},
    {"with", K::sWith, kAllLevels, false},
    {"write", K::sWrite, 0, true},
    {"writeonly", K::sWriteOnly, 0, true},
    {"xor", K::sXor, kAllLevels, false},
};
constexpr int kWordCount = static_cast<int>(sizeof(kWords) / sizeof(kWords[0]));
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

constexpr int CountWords(uint8_t LevelBit, bool Directives) {
    int n = 0;
    for (const TWordEntry& w : kWords)
        n += Directives ? w.Directive : (w.Levels & LevelBit) != 0;
    return n;
}
static_assert(CountWords(kBP7, false) == 52 && CountWords(kD1, false) == 62);
static_assert(CountWords(kD2, false) == 64 && CountWords(kD3, false) == 65);
static_assert(CountWords(0, true) == kDirectiveWordCount);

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

constexpr uint64_t PackLittleEndian(std::string_view Text, size_t From) {
    uint64_t w = 0;
    for (size_t i = 0; i < 8 && From + i < Text.size(); ++i)
        w |= static_cast<uint64_t>(static_cast<unsigned char>(Text[From + i])) << (8 * i);
    return w;
}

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
        const uint32_t slot = keyword_hash::SlotOf(p.W0, p.W1, text.size());
        if (t.Slots[slot] != 0) t.Collision = true;
        t.Slots[slot] = static_cast<uint8_t>(i + 1);
    }
    return t;
}

inline int FindWord(std::string_view Word) {
    const std::size_t n = Word.size();
    if (n < kMinWordLength || n > kMaxWordLength) return -1;
    unsigned char buffer[16] = {};
    std::memcpy(buffer, Word.data(), n);
    uint64_t w0, w1;
    std::memcpy(&w0, buffer, 8);
    std::memcpy(&w1, buffer + 8, 8);
    return FindPackedWord(w0, w1, n);
}

template <uint8_t LevelBit> bool FindKeywordAtLevel(std::string_view Word, TCodeKind& Kind) {
    const int i = FindWord(Word);
    if (i >= 0 && (kWords[i].Levels & LevelBit)) {
        Kind = kWords[i].Kind;
        return true;
    }
    Kind = TCodeKind::sNone;
    return false;
}

constexpr bool AtLeast(V Compiler, V Minimum) {
    return static_cast<int>(Compiler) >= static_cast<int>(Minimum);
}

} // namespace

namespace keyword_hash {
constexpr TTable kTable = BuildWordTable();
static_assert(!kTable.Collision, "the keyword hash must be perfect");

constexpr std::array<uint64_t, kFilterBits / 64> BuildReservedFilter() {
    std::array<uint64_t, kFilterBits / 64> filter{};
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
    case V::BP7:
        return TKeywordLevel::klBP7;
    case V::D1:
        return TKeywordLevel::klD1;
    case V::D2:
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

bool DirectiveKeptFor(TCodeKind Kind, TCompilerVersion Compiler) {
    switch (Kind) {
    // Never removed.
    case K::sAbsolute:
    case K::sAssembler:
    case K::sExport:
    case K::sExternal:
    case K::sFar:
    case K::sForward:
    case K::sIndex:
    case K::sName:
    case K::sNear:
    case K::sPrivate:
    case K::sPublic:
    case K::sResident:
    case K::sVirtual:
        return true;

    case K::sAbstract:
    case K::sCdecl:
    case K::sDefault:
    case K::sDynamic:
    case K::sMessage:
    case K::sNoDefault:
    case K::sOverride:
    case K::sProtected:
    case K::sPublished:
    case K::sRead:
    case K::sStored:
    case K::sWrite:
        return AtLeast(Compiler, V::D1);

    case K::sDispId:
    case K::sPascal:
    case K::sRegister:
    case K::sStdcall:
        return AtLeast(Compiler, V::D2);

    case K::sAutomated:
    case K::sOut:
    case K::sPackage:
    case K::sSafecall:
    case K::sWriteOnly:
        return AtLeast(Compiler, V::D3);

    case K::sImplements:
    case K::sContains:
    case K::sOverload:
    case K::sReadOnly:
    case K::sReintroduce:
    case K::sRequires:
        return AtLeast(Compiler, V::D4);

    case K::sDeprecated:
    case K::sLibrary:
    case K::sLocal:
    case K::sPlatform:
    case K::sVarArgs:
        return AtLeast(Compiler, V::D6);

    case K::sExperimental:
    case K::sFinal:
    case K::sStatic:
    case K::sUnsafe:
    case K::sSealed:
    case K::sStrict:
        return AtLeast(Compiler, V::D8NET);

    case K::sOperator:
        return Compiler == V::D8NET || AtLeast(Compiler, V::D2005NET);

    case K::sDelayed:
    case K::sWinApi:
        return AtLeast(Compiler, V::D2010Win);

    case K::sDependency:
        switch (Compiler) {
        case V::DXE4iOSDev:
        case V::DXE4iOSSim:
        case V::DXE5iOSDev:
        case V::DXE5iOSSim:
        case V::DXE6iOSDev:
        case V::DXE6iOSSim:
        case V::DXE7iOSDev:
        case V::DXE7iOSSim:
            return true;
        default:
            return false;
        }

    default:
        return false;
    }
}

std::string_view DirectiveWord(int Index) {
    if (Index < 0 || Index >= kDirectiveWordCount) return {};
    return kDirectiveOrder[Index];
}

TKeywordTable::TKeywordTable(TCompilerVersion Compiler)
    : FCompiler(Compiler), FLevel(KeywordLevelOf(Compiler)),
      FLevelBit(static_cast<uint8_t>(1u << static_cast<unsigned>(FLevel))) {
    for (const TWordEntry& w : kWords)
        if (w.Directive && DirectiveKeptFor(w.Kind, Compiler)) FDirectives.Include(w.Kind);
}

TCodeKind TKeywordTable::KeywordKindOf(std::string_view Word) const {
    const int i = FindWord(Word);
    return (i >= 0 && (kWords[i].Levels & FLevelBit)) ? kWords[i].Kind : TCodeKind::sNone;
}

TCodeKind TKeywordTable::DirectiveKindOf(std::string_view Word) const {
    const int i = FindWord(Word);
    return (i >= 0 && kWords[i].Directive && FDirectives.Contains(kWords[i].Kind)) ? kWords[i].Kind
                                                                                   : TCodeKind::sNone;
}

namespace {
TKeywordTable& CurrentTable() {
    static TKeywordTable table(V::D12OSXARM64);
    return table;
}
} // namespace

void SetupKeywordsForCompiler(TCompilerVersion Compiler) {
    CurrentTable() = TKeywordTable(Compiler);
}
const TKeywordTable& CurrentKeywords() {
    return CurrentTable();
}
TKeywordRecogniser KeywordRecogniser() {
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
