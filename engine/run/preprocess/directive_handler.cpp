/*
 * Keeps the state of conditional compilation while the directives of a module are read one by one.
 * CheckExpression is the entry point: it classifies the first word, then changes the symbol set,
 * the sorted switch list or the stack of open conditionals, and answers what this means for the
 * code that follows. The top of the stack alone decides whether code is included, because an entry
 * can be valid only when the one beneath it is. Initialize must run before each module to go back
 * to the run's starting symbols and switches, whereas the records of what directives did build up
 * across modules. A journal can capture recorded locations relative to a base line, so that they
 * can be repeated for another module.
 */
#include "engine/run/preprocess/directive_handler.h"

#include <algorithm>
#include <array>
#include <mutex>
#include <utility>

#include "engine/run/preprocess/if_expression.h"
#include "engine/run/preprocess/include_scan_cache.h"
#include "engine/run/project/target_symbols.h"
#include "foundation/ascii_case.h"

namespace rux {
namespace {

// Kinds of the entries of the conditional stack.
constexpr std::uint8_t kIfDef = 1;          // $IFDEF or $IFNDEF
// These values are stored in TIfEntry::Kind, and $ELSE accepts them by the numeric range 1 to 7,
// so a new kind outside that range would be refused there until the test is widened.
constexpr std::uint8_t kElseAfterIfDef = 3; // $ELSE after $IFDEF, $IFNDEF or $IFOPT
constexpr std::uint8_t kElseAfterIf = 4;    // $ELSE after $IF or $ELSEIF
constexpr std::uint8_t kIfOpt = 5;
constexpr std::uint8_t kIf = 6;
constexpr std::uint8_t kElseIf = 7; // an $IF chain that has met $ELSEIF

// Counts the space and every control character, tabs and line breaks included. The cast matters
// where char is signed: bytes from 0x80 up would otherwise be negative and pass for blanks.
bool IsBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

std::size_t FindBlank(std::string_view s, std::size_t from = 0) {
    for (std::size_t i = from; i < s.size(); ++i)
        if (IsBlank(s[i])) return i;
    return std::string_view::npos;
}

// The n-th (0-based) blank-separated word of s, empty when there is none.
std::string_view WordAt(std::string_view s, int n) {
    std::size_t i = 0;
    for (int k = 0;; ++k) {
        while (i < s.size() && IsBlank(s[i]))
            ++i;
        if (i >= s.size()) return {};
        // FindBlank gives npos for the last word, which min turns into the end of the text. For "R
        // a.res" and n = 1, the first round ends at 1, the blanks are skipped, and "a.res" is
        // returned.
        const std::size_t end = std::min(FindBlank(s, i), s.size());
        if (k == n) return s.substr(i, end - i);
        i = end;
    }
}

// The order of a list sorted ignoring case (ASCII letters).
bool LessIgnoringCase(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // Compared as unsigned values, so bytes from 0x80 up sort after ASCII on every platform.
        // Both search and insertion use this order, and a list sorted in any other way would make
        // their binary searches miss entries.
        const auto x = static_cast<unsigned char>(AsciiUpper(a[i]));
        const auto y = static_cast<unsigned char>(AsciiUpper(b[i]));
        if (x != y) return x < y;
    }
    // With an equal common part the shorter text comes first, so "Y+" and "YD+" are told apart by
    // their second character but "Y" precedes "YD".
    return a.size() < b.size();
}

// Needs a list in the order of LessIgnoringCase. The binary search yields the first entry not less
// than s, which may be a different text, hence the equality test before it counts as found.
std::vector<std::string>::const_iterator FindSorted(const std::vector<std::string>& list,
                                                    std::string_view s) {
    auto it = std::lower_bound(list.begin(), list.end(), s, [](const std::string& e, std::string_view v) {
        return LessIgnoringCase(e, v);
    });
    return (it != list.end() && SameTextAscii(*it, s)) ? it : list.end();
}

// Adds s to a list sorted ignoring case unless an equal text is there (the first spelling stays). A text
// after the last one (switches come in sorted) is appended without a search.
void AddSorted(std::vector<std::string>& list, std::string_view s) {
    // When the last entry is not less than s, it may be equal to s, so that case goes on to the
    // search below, which also catches duplicates.
    if (list.empty() || LessIgnoringCase(list.back(), s)) {
        list.emplace_back(s);
        return;
    }
    auto it = std::lower_bound(list.begin(), list.end(), s, [](const std::string& e, std::string_view v) {
        return LessIgnoringCase(e, v);
    });
    if (it != list.end() && SameTextAscii(*it, s)) return;
    list.insert(it, std::string(s));
}

// A text that is not in the list is ignored, so callers can remove a switch state without testing
// for it first.
void RemoveSorted(std::vector<std::string>& list, std::string_view s) {
    auto it = FindSorted(list, s);
    if (it != list.end()) list.erase(it);
}

struct TSwitchName {
    std::string_view LongName;
    std::string_view Letter;
};
// Long switch names and their letters; a name whose letter equals it keeps the long name.
constexpr std::array<TSwitchName, 32> kSwitchNames{{
    {"ALIGN", "A"},
    {"BOOLEVAL", "B"},
    {"ASSERTIONS", "C"},
    {"DEBUGINFO", "D"},
    {"E", "E"},
    {"F", "F"},
    {"G", "G"},
    {"LONGSTRINGS", "H"},
    {"HINTS", "HINTS"},
    {"IOCHECKS", "I"},
    {"WRITEABLECONST", "J"},
    {"K", "K"},
    {"LOCALSYMBOLS", "L"},
    {"TYPEINFO", "M"},
    {"N", "N"},
    {"OPTIMIZATION", "O"},
    {"OPENSTRINGS", "P"},
    {"OVERFLOWCHECKS", "Q"},
    {"RANGECHECKS", "R"},
    {"S", "S"},
    {"TYPEDADDRESS", "T"},
    {"SAFEDIVIDE", "U"},
    {"VARSTRINGSCHECKS", "V"},
    {"WARNINGS", "WARNINGS"},
    {"STACKFRAMES", "W"},
    {"EXTENDEDSYNTAX", "X"},
    {"REFERENCEINFO", "Y"},
    {"DEFINITIONINFO", "YD"},
    {"MINENUMSIZE", "Z"},
    {"ZEROBASEDSTRINGS", "ZEROBASEDSTRINGS"},
    {"EXTENDEDCOMPATIBILITY", "EXTENDEDCOMPATIBILITY"},
    {"SCOPEDENUMS", "SCOPEDENUMS"},
}};

// The conditional directives; every other word is a switch or a directive that does not change
// inclusion.
enum class TDirectiveWord : std::uint8_t {
    Other,
    Define,
    Undef,
    IfDef,
    IfNDef,
    If,
    ElseIf,
    Else,
    EndIf,
    IfEnd,
    IfOpt
};

// Branching on the length first means that a word is compared with at most five names, and a word
// of any other length with none. Any switch or unrelated directive ends as Other.
TDirectiveWord DirectiveWordOf(std::string_view w) {
    switch (w.size()) {
    case 2:
        return SameTextAscii(w, "IF") ? TDirectiveWord::If : TDirectiveWord::Other;
    case 4:
        return SameTextAscii(w, "ELSE") ? TDirectiveWord::Else : TDirectiveWord::Other;
    case 5:
        if (SameTextAscii(w, "IFDEF")) return TDirectiveWord::IfDef;
        if (SameTextAscii(w, "ENDIF")) return TDirectiveWord::EndIf;
        if (SameTextAscii(w, "UNDEF")) return TDirectiveWord::Undef;
        if (SameTextAscii(w, "IFEND")) return TDirectiveWord::IfEnd;
        if (SameTextAscii(w, "IFOPT")) return TDirectiveWord::IfOpt;
        return TDirectiveWord::Other;
    case 6:
        if (SameTextAscii(w, "DEFINE")) return TDirectiveWord::Define;
        if (SameTextAscii(w, "IFNDEF")) return TDirectiveWord::IfNDef;
        if (SameTextAscii(w, "ELSEIF")) return TDirectiveWord::ElseIf;
        return TDirectiveWord::Other;
    default:
        return TDirectiveWord::Other;
    }
}

// The symbols that the settings define and the switches they set, sorted, from which every module
// starts.
struct TStartSymbols {
    // Guards all the other members, since every handler in the process shares the one instance.
    std::mutex Mutex;
    // False while the derived members do not match the settings, so that a rebuild cut short by an
    // exception is not used by the next handler.
    bool Valid = false;
    // The compiler, the global symbols and the global switches form the key that is compared with
    // a new handler's settings; Defined, MaxSymbolLength and Switches are derived from them by
    // MakeStartSymbols.
    TCompilerVersion Compiler = TCompilerVersion::D12Win64;
    std::string GlobalDefined;
    std::vector<std::string> GlobalSwitches;
    TCaselessTextSet Defined;
    std::size_t MaxSymbolLength = 0;
    std::vector<std::string> Switches;
};

// The static is built on the first call, which the language makes thread-safe. Access to its
// contents is not covered by that, so a caller must hold Mutex.
TStartSymbols& KeptStartSymbols() {
    static TStartSymbols symbols;
    return symbols;
}

// Expects the three key members to be set and the caller to hold the mutex. The derived members
// are emptied first because the kept object is reused for other settings.
void MakeStartSymbols(TStartSymbols& S) {
    S.Defined = TCaselessTextSet();
    S.MaxSymbolLength = 0;
    S.Switches.clear();
    // Global symbols are taken as written (a blank stays part of the symbol); empty pieces define
    // nothing.
    for (std::string_view rest = S.GlobalDefined; !rest.empty();) {
        // For "A;;B" the pieces are "A", an empty one and "B". Without a semicolon, substr takes
        // the whole rest and the loop ends at the break; a trailing semicolon leaves an empty
        // rest, which ends it too.
        const std::size_t semi = rest.find(';');
        const std::string_view piece = rest.substr(0, semi);
        if (!piece.empty() && S.Defined.Add(piece))
            S.MaxSymbolLength = std::max(S.MaxSymbolLength, piece.size());
        if (semi == std::string_view::npos) break;
        rest.remove_prefix(semi + 1);
    }
    std::vector<std::string> target;
    FillTargetSymbols(S.Compiler, target);
    for (const std::string& s : target)
        if (S.Defined.Add(s)) S.MaxSymbolLength = std::max(S.MaxSymbolLength, s.size());
    // For this compiler MSDOS is the default platform symbol, added only when neither the settings
    // nor the target have named one of the three. Add stands last in the chain because it changes
    // the set; the 5 is the length of "MSDOS".
    if (S.Compiler == TCompilerVersion::BP7 && !S.Defined.Contains("MSDOS") &&
        !S.Defined.Contains("WINDOWS") && !S.Defined.Contains("DPMI") && S.Defined.Add("MSDOS"))
        S.MaxSymbolLength = std::max<std::size_t>(S.MaxSymbolLength, 5);
    for (const std::string& s : S.GlobalSwitches)
        AddSorted(S.Switches, s);
}

const std::string kMissingSymbol = "Missing or invalid conditional symbol in ";

// A dot counts only after the last separator: in "..\logo" the last dot is at 1 and the separator
// at 2, so there is no extension, while "..\logo.res" has one.
bool HasExtension(std::string_view path) {
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string_view::npos) return false;
    const std::size_t sep = path.find_last_of("\\/:");
    return sep == std::string_view::npos || dot > sep;
}

} // namespace

TDirectiveHandler::TDirectiveHandler(TCompilerVersion Compiler, std::string_view GlobalDefined,
                                     std::vector<std::string> GlobalSwitches, std::string_view IFExpressions,
                                     std::shared_ptr<TDirectiveRecords> Records)
    : FCompiler(Compiler), FRecords(std::move(Records)), FScanCache(std::make_unique<TIncludeScanCache>()) {
    if (SameTextAscii(IFExpressions, "vrnDoltemp284")) throw ERuxError("xqh Test Exception");
    {
        // Runs one after another mostly have the same settings: the symbols and switches of the last
        // settings are kept.
        TStartSymbols& kept = KeptStartSymbols();
        // Held until the kept values have been taken into the members, since another handler under
        // construction could otherwise rebuild them halfway through.
        const std::lock_guard lock(kept.Mutex);
        // The comparison is exact, so settings that differ only in letter case or order cause a
        // rebuild, which costs time but gives the right symbols.
        if (!kept.Valid || kept.Compiler != Compiler || kept.GlobalDefined != GlobalDefined ||
            kept.GlobalSwitches != GlobalSwitches) {
            // Cleared before the key changes and set again only after the rebuild. If anything in
            // between throws, the new key would otherwise vouch for old or partial symbols.
            kept.Valid = false;
            kept.Compiler = Compiler;
            kept.GlobalDefined.assign(GlobalDefined);
            kept.GlobalSwitches = std::move(GlobalSwitches);
            MakeStartSymbols(kept);
            kept.Valid = true;
        }
        FInitialDefined.Assign(kept.Defined);
        FMaxSymbolLength = kept.MaxSymbolLength;
        FGlobalSwitches = kept.Switches;
    }
    // Pieces are trimmed here, unlike global symbols, and duplicates are found by exact
    // comparison: " A ; ;A" gives the single entry "A", but "A;a" gives two.
    for (std::string_view rest = IFExpressions; !rest.empty();) {
        const std::size_t semi = rest.find(';');
        const std::string_view piece = Trim(rest.substr(0, semi));
        if (!piece.empty() && std::none_of(FIFExpressionsList.begin(), FIFExpressionsList.end(),
                                           [&](const std::string& e) { return e == piece; }))
            FIFExpressionsList.emplace_back(piece);
        if (semi == std::string_view::npos) break;
        rest.remove_prefix(semi + 1);
    }
    Initialize();
}

// Defined here and not in the header, where TIncludeScanCache is only declared: the unique_ptr
// needs the complete type to delete it.
TDirectiveHandler::~TDirectiveHandler() = default;

// Leaves the reported flag, the journal, the records and FMaxSymbolLength alone. The length is
// thus an upper limit over the whole run and not the exact maximum of the current symbols.
void TDirectiveHandler::Initialize() {
    FDefined.Assign(FInitialDefined);
    FSwitches = FGlobalSwitches;
    FIfStack.clear();
}

void TDirectiveHandler::AddDefine(std::string_view Symbol) {
    // A symbol already present needs no length update, because texts equal except for ASCII case
    // have the same length.
    if (!FDefined.Add(Symbol)) return;
    FMaxSymbolLength = std::max(FMaxSymbolLength, Symbol.size());
}
void TDirectiveHandler::AddSwitch(std::string_view Entry) {
    AddSorted(FSwitches, Entry);
}
// FMaxSymbolLength is not lowered: finding the next longest symbol would take a pass over the set,
// and a limit that is too high still covers every symbol.
void TDirectiveHandler::RemoveDefine(std::string_view Symbol) {
    FDefined.Remove(Symbol);
}
void TDirectiveHandler::RemoveSwitch(std::string_view Entry) {
    RemoveSorted(FSwitches, Entry);
}
bool TDirectiveHandler::IsDefined(std::string_view Symbol) const {
    return FDefined.Contains(Symbol);
}
bool TDirectiveHandler::IsSwitch(std::string_view Entry) const {
    return FindSorted(FSwitches, Entry) != FSwitches.end();
}

bool TDirectiveHandler::ScopedEnumsOff(std::string_view S) {
    return SameTextAscii(Trim(S), "SCOPEDENUMS OFF");
}
bool TDirectiveHandler::ScopedEnumsOn(std::string_view S) {
    return SameTextAscii(Trim(S), "SCOPEDENUMS ON");
}

// Meant for the end of a module's lines. It only tests the stack and leaves it as it is;
// Initialize empties it for the next module.
void TDirectiveHandler::Finalize() const {
    if (!FIfStack.empty()) throw EEndifDirectiveMissing();
}

// Looking at the top entry is enough: conditionals opened in excluded code are pushed as rInvalid,
// and $ELSE and $ELSEIF change an entry only when OuterIncluded holds, so a valid entry never lies
// above an excluded one.
bool TDirectiveHandler::Included() const {
    return FIfStack.empty() || FIfStack.back().State == TCheckResult::rValid;
}

// Tells whether the code around the innermost conditional is included. $ELSE, $ELSEIF and $IFEND
// ask this and not Included, since they must also act when their own current branch is the
// excluded one.
bool TDirectiveHandler::OuterIncluded() const {
    return FIfStack.size() <= 1 || FIfStack[FIfStack.size() - 2].State == TCheckResult::rValid;
}

bool TDirectiveHandler::EvaluateIfExpression(std::string_view Text) const {
    // Marked before the evaluation, so the journal is tainted even if the expression raises an
    // error.
    if (FJournal) FJournal->Tainted = true;
    TIfExpressionContext context;
    // The lambda reads the current symbols through this, and the context also points at a member
    // list; both are used only during the call below.
    context.IsDefined = [this](std::string_view symbol) { return FDefined.Contains(symbol); };
    context.MaxSymbolLength = FMaxSymbolLength;
    context.IfExpressions = &FIFExpressionsList;
    context.Is64Bit = Is64BitTarget(FCompiler);
    context.VersionNumber = CompilerVersionNumber(FCompiler);
    context.IsDeclared = FIsDeclared;
    // The qualification is needed: inside the class the plain name finds this member function,
    // which hides the free one.
    return rux::EvaluateIfExpression(Text, context);
}

// Callers must have checked that FRecords is set. The first spelling of a text is the one kept.
void TDirectiveHandler::Record(TRecordList List, std::string_view Text) {
    // Each list holds a text once (ignoring case); a set per list keeps a module with many directives
    // linear.
    if (!FRecordedTexts[List].Add(Text)) return;
    // The order must follow TRecordList, whose value is the index.
    std::vector<std::string>* lists[kRecordLists] = {&FRecords->DefinedAsTrue, &FRecords->DefinedAsFalse,
                                                     &FRecords->EvalTrueDefines, &FRecords->EvalFalseDefines};
    lists[List]->emplace_back(Text);
}

// Needs FRecords to be set. List is kAlreadyDefine or kAlreadyIfDef, and any value other than the
// first goes to AlreadyIFDEF.
void TDirectiveHandler::RecordLoc(std::uint8_t List, std::string_view Caption, std::int32_t ModuleIndex,
                                  std::int32_t LineIndex) {
    if (FJournal) FJournal->Entries.push_back({List, std::string(Caption), LineIndex - FJournal->BaseLine});
    std::vector<TDirectiveRecordLoc>& list =
        List == kAlreadyDefine ? FRecords->AlreadyDEFINE : FRecords->AlreadyIFDEF;
    // The key joins list, upper-cased caption, module and line, so one directive read twice gives
    // one entry while the same symbol on another line gives a new one. The zero characters keep
    // neighbouring parts from running together.
    std::string key = std::to_string(List);
    key += '\0';
    key += AsciiUpperCase(Caption);
    key += '\0' + std::to_string(ModuleIndex) + ":" + std::to_string(LineIndex);
    if (FRecordedLocs.insert(std::move(key)).second)
        list.push_back({std::string(Caption), ModuleIndex, LineIndex});
}

// Goes through RecordLoc, so duplicates are dropped and a journal being kept receives these
// entries too. Journal must therefore not be the one set by SetJournal, whose vector would grow
// while this loop walks it.
void TDirectiveHandler::ReplayJournal(const TJournal& Journal, std::int32_t ModuleIndex,
                                      std::int32_t BaseLine) {
    for (const TJournalEntry& e : Journal.Entries)
        RecordLoc(e.List, e.Text, ModuleIndex, BaseLine + e.Line);
}

void TDirectiveHandler::SaveState(TState& State) const {
    State.Defined.Assign(FDefined);
    State.Switches = FSwitches;
    State.IfStack = FIfStack;
    State.Reported = FReported;
}

bool TDirectiveHandler::InState(const TState& State) const {
    // The flag and the lists are compared before the symbol set. Switches and names are compared
    // exactly, so a difference in letter case counts as another state.
    return FReported == State.Reported && FSwitches == State.Switches && FIfStack == State.IfStack &&
           FDefined == State.Defined;
}

// FReported is part of what InState compares but is not set back here; the caller keeps control of
// it through SetReported.
void TDirectiveHandler::RestoreState(const TState& State) {
    FDefined.Assign(State.Defined);
    FSwitches = State.Switches;
    FIfStack = State.IfStack;
}

std::string TDirectiveHandler::SwitchLetterOf(std::string_view Name) {
    for (const TSwitchName& s : kSwitchNames)
        if (SameTextAscii(s.LongName, Name)) return std::string(s.Letter);
    return std::string(Name);
}

// Takes effect only when Letter equals Entry, which lets ApplySwitch offer each table entry in
// turn. A value other than ON, OFF, + or - changes nothing and gives false.
bool TDirectiveHandler::ApplySwitchEntry(std::string_view Entry, std::string_view Letter,
                                         std::string_view Value) {
    if (!SameTextAscii(Letter, Entry)) return false;
    const std::string letter(Letter);
    if (SameTextAscii(Value, "ON") || Value == "+") {
        // The opposite state is removed first, so that this method never leaves both "R+" and "R-"
        // in the list and $IFOPT finds just one of them true.
        RemoveSwitch(letter + "-");
        AddSwitch(letter + "+");
        return true;
    }
    if (SameTextAscii(Value, "OFF") || Value == "-") {
        RemoveSwitch(letter + "+");
        AddSwitch(letter + "-");
        return true;
    }
    return false;
}

bool TDirectiveHandler::ApplySwitch(std::string_view Name, std::string_view Value) {
    // Long and short names end in the same entry: RANGECHECKS ON becomes R and is stored as "R+",
    // just like R+. HINTS has no letter, so HINTS OFF is stored as "HINTS-". A name outside the
    // table matches no entry below.
    const std::string letter = SwitchLetterOf(Name);
    for (const TSwitchName& s : kSwitchNames)
        if (ApplySwitchEntry(s.Letter, letter, Value)) return true;
    return false;
}

// Trimmed must not be empty, as the one-word case cuts off its last character; CheckExpression
// returns earlier for an empty text.
void TDirectiveHandler::HandleSwitch(std::string_view Trimmed, std::string& ExtraPath) {
    std::string_view name;
    std::string_view value;
    if (FindBlank(Trimmed) == std::string_view::npos) {
        // A single word such as R+ or O-: the name and a one-character value. Combined lists such as
        // O+,W- are not taken apart (their name matches no switch).
        name = Trimmed.substr(0, Trimmed.size() - 1);
        value = Trimmed.substr(Trimmed.size() - 1);
    } else {
        name = WordAt(Trimmed, 0);
        // Quotes allow a file name with blanks: R 'my icons.res' gives my icons.res, where the
        // second word alone would be 'my.
        const std::size_t quote = Trimmed.find('\'');
        if (quote != std::string_view::npos) {
            const std::size_t close = Trimmed.find('\'', quote + 1);
            value = close == std::string_view::npos ? Trimmed : Trimmed.substr(quote + 1, close - quote - 1);
        } else {
            value = WordAt(Trimmed, 1);
        }
    }
    // Switches are tried first because R and L are switch letters as well as directives that name
    // a file: "R+" is settled here, while "R logo.res" has no switch value and goes on to the
    // path.
    if (ApplySwitch(name, value)) return;
    const bool resource = SameTextAscii(name, "R");
    if (resource || SameTextAscii(name, "RESOURCE") || SameTextAscii(name, "L") ||
        SameTextAscii(name, "LINK")) {
        ExtraPath.assign(value);
        // The default extension is added for the short name only: R logo gives logo.res, while
        // RESOURCE logo stays as written.
        if (resource && !ExtraPath.empty() && !HasExtension(ExtraPath)) ExtraPath += ".res";
    }
}

TCheckResult TDirectiveHandler::Symbol(bool IfDef, bool HasBlank, std::string_view Argument,
                                       std::int32_t ModuleIndex, std::int32_t LineIndex) {
    TCheckResult result = TCheckResult::rInvalid;
    std::string name;
    if (Included()) {
        if (!HasBlank) throw EDirectiveError(kMissingSymbol + (IfDef ? "$IFDEF" : "$IFnDEF") + " directive");
        const bool defined = IsDefined(Argument);
        // $IFDEF wants the symbol defined and $IFNDEF wants it undefined, so one comparison serves
        // both: an undefined symbol with $IFNDEF gives false == false, hence rValid.
        result = defined == IfDef ? TCheckResult::rValid : TCheckResult::rInvalid;
        name.assign(Argument);
        if (FReported && FRecords) {
            // Filed by whether the symbol is defined, not by whether the branch is taken: $IFNDEF
            // of an undefined symbol is included, yet its symbol goes to the false list.
            Record(defined ? rlEvalTrue : rlEvalFalse, Argument);
            // The enclosing conditionals, innermost first; code nests a few levels, so a bounded look
            // keeps a pathological nesting from costing its square.
            const std::size_t depth = std::min<std::size_t>(FIfStack.size(), 64);
            for (std::size_t k = 0; k < depth; ++k) {
                const TIfEntry& e = FIfStack[FIfStack.size() - 1 - k];
                // An entry past its $ELSE has another kind and does not match. All enclosing
                // entries are rValid here, as this code is included, so only a conditional that is
                // itself rValid can be reported.
                if (e.Kind == kIfDef && SameTextAscii(e.Name, Argument) && e.State == result) {
                    RecordLoc(kAlreadyIfDef, Argument, ModuleIndex, LineIndex);
                    break;
                }
            }
        }
    }
    // Pushed in excluded code too, with an empty name, so that its $ENDIF closes this entry and
    // not the enclosing one.
    FIfStack.push_back({result, kIfDef, std::move(name)});
    return result;
}

// The stack must not be empty; $ENDIF and $IFEND both raise an error in that case before they come
// here. The answer describes the code after the closed conditional, which is the state of the
// entry now on top.
TCheckResult TDirectiveHandler::Pop() {
    FIfStack.pop_back();
    return Included() ? TCheckResult::rValid : TCheckResult::rInvalid;
}

TCheckResult TDirectiveHandler::CheckExpression(std::string_view S, std::string& ExtraPath,
                                                std::int32_t ModuleIndex, std::int32_t LineIndex) {
    ExtraPath.clear();
    // Every test works on the trimmed text: the scanner's leading blank must not count as the blank
    // that separates the directive from its argument (or {$DEFINE} would define an empty symbol).
    const std::string_view text = Trim(S);
    if (text.empty()) return TCheckResult::rUnknown;
    const std::size_t blank = FindBlank(text);
    const bool hasBlank = blank != std::string_view::npos;
    const TDirectiveWord word = DirectiveWordOf(text.substr(0, blank));
    // As text is trimmed, a blank inside it is always followed by something, so argument is not
    // empty whenever hasBlank is true.
    const std::string_view argument = hasBlank ? Trim(text.substr(blank)) : std::string_view();
    // This and the test in $ENDIF rely on the order in which TCompilerVersion lists its values.
    const bool beforeD6 = FCompiler < TCompilerVersion::D6;

    if (word == TDirectiveWord::Define) {
        if (Included()) {
            if (!hasBlank) throw EDirectiveError(kMissingSymbol + "'$DEFINE' directive");
            // Add tells whether the symbol was new, which saves a separate lookup. A repeated
            // $DEFINE is no error, only a location for the records.
            const bool already = !FDefined.Add(argument);
            if (!already) FMaxSymbolLength = std::max(FMaxSymbolLength, argument.size());
            if (FReported && FRecords) {
                Record(rlDefinedAsTrue, argument);
                if (already) RecordLoc(kAlreadyDefine, argument, ModuleIndex, LineIndex);
            }
        }
        return TCheckResult::rUnknown;
    }
    if (word == TDirectiveWord::Undef) {
        if (Included()) {
            if (!hasBlank) throw EDirectiveError(kMissingSymbol + "'$UNDEF' directive");
            RemoveDefine(argument);
            if (FReported && FRecords) Record(rlDefinedAsFalse, argument);
        }
        return TCheckResult::rUnknown;
    }
    if (word == TDirectiveWord::IfDef || word == TDirectiveWord::IfNDef)
        return Symbol(word == TDirectiveWord::IfDef, hasBlank, argument, ModuleIndex, LineIndex);
    if (word == TDirectiveWord::If) {
        TCheckResult result = TCheckResult::rInvalid;
        // In excluded code neither the compiler version nor the expression is looked at, so an $IF
        // that an older compiler does not know can stand inside a false $IFDEF.
        if (Included()) {
            if (beforeD6) throw EDirectiveError("Invalid compiler directive 'IF'");
            if (!hasBlank) throw EDirectiveError(kMissingSymbol + "'$IF' directive");
            const bool value = EvaluateIfExpression(argument);
            result = value ? TCheckResult::rValid : TCheckResult::rInvalid;
            if (FReported && FRecords) Record(value ? rlEvalTrue : rlEvalFalse, argument);
        }
        FIfStack.push_back({result, kIf, {}});
        return result;
    }
    if (word == TDirectiveWord::ElseIf) {
        // Inside an excluded region the whole conditional stays excluded, so the directive is
        // neither checked nor evaluated and the entry keeps its state.
        if (!OuterIncluded()) return TCheckResult::rInvalid;
        if (beforeD6) throw EDirectiveError("Invalid compiler directive 'ELSEIF'");
        const std::uint8_t kind = FIfStack.empty() ? 0 : FIfStack.back().Kind;
        // An empty stack has kind 0 and is refused here, which makes the access to back() below
        // valid. The two $ELSE kinds are refused as well, since no $ELSEIF may follow $ELSE.
        if (kind != kIfDef && kind != 2 && kind != kIfOpt && kind != kIf && kind != kElseIf)
            throw EDirectiveError("Invalid compiler directive: '$ELSEIF'");
        if (!hasBlank) throw EDirectiveError(kMissingSymbol + "'$ELSEIF' directive");
        TIfEntry& top = FIfStack.back();
        if (top.State == TCheckResult::rValid) {
            // Remembers that a branch was taken. With plain rInvalid, a later $ELSE would turn the
            // entry to rValid and include a second branch. For $IF true, $ELSEIF, $ELSE, only the
            // first part is included, and the second condition is not evaluated.
            top.State = TCheckResult::rInvalidHasBeenValid;
            top.Kind = kElseIf;
            return TCheckResult::rInvalidHasBeenValid;
        }
        if (top.State == TCheckResult::rInvalidHasBeenValid) return TCheckResult::rUnknown;
        const bool value = EvaluateIfExpression(argument);
        if (FReported && FRecords) Record(value ? rlEvalTrue : rlEvalFalse, argument);
        if (!value) return TCheckResult::rInvalid;
        top.State = TCheckResult::rValid;
        top.Kind = kElseIf;
        return TCheckResult::rValid;
    }
    if (word == TDirectiveWord::Else) {
        if (!OuterIncluded()) return TCheckResult::rInvalid;
        if (FIfStack.empty() || FIfStack.back().Kind < 1 || FIfStack.back().Kind > 7)
            throw EDirectiveError("Invalid compiler directive: '$ELSE'");
        TIfEntry& top = FIfStack.back();
        // Keeps the family of the conditional beyond its $ELSE, because $ENDIF must still know
        // whether older compilers demand $IFEND.
        const std::uint8_t elseKind = (top.Kind == kIf || top.Kind == kElseIf || top.Kind == kElseAfterIf)
                                          ? kElseAfterIf
                                          : kElseAfterIfDef;
        if (top.State == TCheckResult::rInvalidHasBeenValid) {
            // Nothing changes for inclusion, but the chain is now past its $ELSE, so that a later
            // $ELSEIF is refused as it is after every other $ELSE.
            top.Kind = elseKind;
            return TCheckResult::rUnknown;
        }
        const bool wasIncluded = top.State == TCheckResult::rValid;
        // Only rValid and rInvalid reach this point, so the state simply flips: after a false
        // $IFDEF the $ELSE part is included, after a true one it is excluded.
        top.State = wasIncluded ? TCheckResult::rInvalid : TCheckResult::rValid;
        top.Kind = elseKind;
        return top.State;
    }
    if (word == TDirectiveWord::EndIf) {
        // Included is true for an empty stack, so a stray $ENDIF always meets the error below and
        // Pop never sees an empty stack.
        if (Included()) {
            if (FIfStack.empty()) throw EDirectiveError("Invalid compiler directive: '$ENDIF'");
            const std::uint8_t kind = FIfStack.back().Kind;
            if ((kind == kElseAfterIf || kind == kIf || kind == kElseIf) &&
                FCompiler <= TCompilerVersion::DXE2OSX)
                throw EDirectiveError("$IFEND expected but $ENDIF found");
        }
        return Pop();
    }
    if (word == TDirectiveWord::IfEnd) {
        // OuterIncluded is also true for an empty stack, so the test for a stray $IFEND is always
        // reached before Pop.
        if (OuterIncluded()) {
            if (beforeD6) throw EDirectiveError("Invalid compiler directive 'IFEND'");
            if (FIfStack.empty()) throw EDirectiveError("Invalid compiler directive: '$IFEND'");
        }
        return Pop();
    }
    if (word == TDirectiveWord::IfOpt) {
        TCheckResult result = TCheckResult::rInvalid;
        if (Included()) {
            const std::string_view entry = hasBlank ? WordAt(text, 1) : text;
            // The word is looked up as a whole entry such as "R+", the form in which
            // ApplySwitchEntry stores switches. A switch that was never set is in the list in
            // neither state, so both tests on it give rInvalid.
            result = IsSwitch(entry) ? TCheckResult::rValid : TCheckResult::rInvalid;
        }
        FIfStack.push_back({result, kIfOpt, {}});
        return result;
    }
    // Switches and file names in excluded code have no effect. In either case inclusion does not
    // change, hence rUnknown.
    if (Included()) HandleSwitch(text, ExtraPath);
    return TCheckResult::rUnknown;
}

} // namespace rux
