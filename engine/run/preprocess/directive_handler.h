// TDirectiveHandler (unit PCondComp): the conditional-compilation state of one analysis run.
//
// The run manager creates one per run with the run's global symbols, switches and IF-expressions;
// the line scanner of every module (code_lines.h) calls Initialize at the module's start and hands
// each compiler directive to CheckExpression, which answers whether the code after it is included,
// keeps the defined symbols and switch settings up to date, and raises EDirectiveError with the
// compiler's wording for a misplaced or malformed conditional directive.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/run/preprocess/caseless_text_set.h"
#include "foundation/compiler_version.h"
#include "foundation/exceptions.h"

namespace rux {

// The result of one directive.
enum class TCheckResult : std::uint8_t {
    rUnknown,             // the directive does not change inclusion
    rValid,               // the code after it is included
    rInvalid,             // excluded
    rInvalidHasBeenValid, // excluded because an earlier branch of the same conditional was taken
};

// A malformed or misplaced directive; the line scanner adds the row and the file to the message.
class EDirectiveError : public ERuxError {
public:
    using ERuxError::ERuxError;
};

// A module's lines ended with a conditional still open.
class EEndifDirectiveMissing : public ERuxError {
public:
    EEndifDirectiveMissing() : ERuxError("$ENDIF directive missing") {}
};

// A symbol or condition with the place of the directive (module index, 0-based expanded line).
struct TDirectiveRecordLoc {
    std::string Caption;
    std::int32_t ModuleIndex = -1;
    std::int32_t LineIndex = -1;
};

// What the directives of reported modules did, kept for the run (written only while Reported is
// set). Each string list holds a text once, compared ignoring case.
struct TDirectiveRecords {
    std::vector<std::string> DefinedAsTrue;         // symbols of $DEFINE
    std::vector<std::string> DefinedAsFalse;        // symbols of $UNDEF
    std::vector<std::string> EvalTrueDefines;       // $IF/$ELSEIF texts and $IFDEF/$IFNDEF symbols found true
    std::vector<std::string> EvalFalseDefines;      // ... found false
    std::vector<TDirectiveRecordLoc> AlreadyDEFINE; // a $DEFINE of a symbol already defined
    std::vector<TDirectiveRecordLoc> AlreadyIFDEF;  // an $IFDEF inside one on the same symbol and outcome
};

class TIncludeScanCache;

class TDirectiveHandler {
public:
    // GlobalDefined and IFExpressions are ";"-separated texts. GlobalSwitches are entries such as
    // "R-" or "HINTS ON". Records may be null. Raises ERuxError "xqh Test Exception" when IFExpressions
    // is the fixed test text "vrnDoltemp284" (ignoring case): hosts use it to test how a run reports
    // its exceptions.
    TDirectiveHandler(TCompilerVersion Compiler, std::string_view GlobalDefined,
                      std::vector<std::string> GlobalSwitches, std::string_view IFExpressions,
                      std::shared_ptr<TDirectiveRecords> Records = nullptr);
    ~TDirectiveHandler();
    TDirectiveHandler(const TDirectiveHandler&) = delete;
    TDirectiveHandler& operator=(const TDirectiveHandler&) = delete;

    // Answers $IF Declared(Name); until set, nothing counts as declared.
    void SetDeclaredLookup(std::function<bool(std::string_view Name)> Lookup) {
        FIsDeclared = std::move(Lookup);
    }

    void AddDefine(std::string_view Symbol);
    void AddSwitch(std::string_view Entry);
    void RemoveDefine(std::string_view Symbol);
    void RemoveSwitch(std::string_view Entry);
    bool IsDefined(std::string_view Symbol) const;
    bool IsSwitch(std::string_view Entry) const;

    // Handles one directive. S is its text without "{$" or "(*$" and the closing delimiter; blanks
    // around it do not count. ExtraPath is cleared and receives the file named by
    // a resource or link directive ($R, $RESOURCE, $L, $LINK). Raises EDirectiveError.
    TCheckResult CheckExpression(std::string_view S, std::string& ExtraPath, std::int32_t ModuleIndex,
                                 std::int32_t LineIndex);

    static bool ScopedEnumsOff(std::string_view S);
    static bool ScopedEnumsOn(std::string_view S);

    // Raises EEndifDirectiveMissing when a conditional is still open.
    void Finalize() const;

    bool Reported() const { return FReported; }
    void SetReported(bool Value) { FReported = Value; }

    // Resets for a new module: symbols and switches back to the run's, no conditional open.
    void Initialize();

    bool EvaluateIfExpression(std::string_view Text) const;

    // Sets a switch by its long or short name from a value ON, OFF, + or - (any case); false when
    // no switch takes the pair.
    bool ApplySwitch(std::string_view Name, std::string_view Value);
    bool ApplySwitchEntry(std::string_view Entry, std::string_view Letter, std::string_view Value);
    // The letter of a long switch name (RANGECHECKS -> R), the name itself for any other text.
    static std::string SwitchLetterOf(std::string_view Name);

    TCompilerVersion Compiler() const { return FCompiler; }
    const std::vector<std::string>& Switches() const { return FSwitches; }
    // The number of conditionals open.
    std::size_t OpenConditionals() const { return FIfStack.size(); }

    struct TIfEntry {
        TCheckResult State;
        std::uint8_t Kind; // see the .cpp
        std::string Name;  // the symbol of an $IFDEF/$IFNDEF met in included code
        bool operator==(const TIfEntry&) const = default;
    };
    // What the directives of a module have set so far: a stretch of lines read from two equal states
    // ends in equal states (with the run's fixed settings and no $IF evaluated, see TJournal).
    struct TState {
        TCaselessTextSet Defined;
        std::vector<std::string> Switches;
        std::vector<TIfEntry> IfStack;
        bool Reported = false;
        bool operator==(const TState&) const = default;
    };
    void SaveState(TState& State) const;
    bool InState(const TState& State) const;
    void RestoreState(const TState& State);

    // The locations that directives wrote to the records while a journal was kept, so that the effect
    // of a stretch of lines can be repeated elsewhere (lines relative to a base line). The texts they
    // recorded need no journal: a text is recorded once per run, so repeating it changes nothing.
    // Tainted when an $IF or $ELSEIF was evaluated, whose value may depend on what the parser has
    // declared by then.
    struct TJournalEntry {
        std::uint8_t List; // kAlreadyDefine or kAlreadyIfDef
        std::string Text;
        std::int32_t Line = 0;
    };
    struct TJournal {
        std::vector<TJournalEntry> Entries;
        std::int32_t BaseLine = 0;
        bool Tainted = false;
    };
    // Keeps a journal from now on (null: none).
    void SetJournal(TJournal* Journal) { FJournal = Journal; }
    // Writes what the journal holds to the records, for module ModuleIndex, its lines relative to
    // BaseLine.
    void ReplayJournal(const TJournal& Journal, std::int32_t ModuleIndex, std::int32_t BaseLine);

    // The run's scanned stretches of include files, for the line scanner (code_lines.h).
    TIncludeScanCache& ScanCache() { return *FScanCache; }

private:
    bool Included() const;
    bool OuterIncluded() const;
    TCheckResult Symbol(bool IfDef, bool HasBlank, std::string_view Argument, std::int32_t ModuleIndex,
                        std::int32_t LineIndex);
    TCheckResult Pop();
    void HandleSwitch(std::string_view Trimmed, std::string& ExtraPath);
    // The string lists of TDirectiveRecords.
    enum TRecordList : std::uint8_t {
        rlDefinedAsTrue,
        rlDefinedAsFalse,
        rlEvalTrue,
        rlEvalFalse,
        kRecordLists
    };
    static constexpr std::uint8_t kAlreadyDefine = kRecordLists;
    static constexpr std::uint8_t kAlreadyIfDef = kRecordLists + 1;
    void Record(TRecordList List, std::string_view Text);
    void RecordLoc(std::uint8_t List, std::string_view Caption, std::int32_t ModuleIndex,
                   std::int32_t LineIndex);

    TCompilerVersion FCompiler;
    TCaselessTextSet FInitialDefined; // the global and target symbols
    TCaselessTextSet FDefined;
    std::size_t FMaxSymbolLength = 0;         // of every symbol defined in the run so far
    std::vector<std::string> FGlobalSwitches; // sorted
    std::vector<std::string> FSwitches;
    std::vector<std::string> FIFExpressionsList;
    std::vector<TIfEntry> FIfStack; // grows without limit: conditionals nest as deep as the code does
    std::shared_ptr<TDirectiveRecords> FRecords;
    std::array<TCaselessTextSet, kRecordLists> FRecordedTexts; // the texts of each list of FRecords
    std::set<std::string> FRecordedLocs;                       // keys of the entries of its location lists
    std::function<bool(std::string_view)> FIsDeclared;
    bool FReported = false;
    TJournal* FJournal = nullptr;
    std::unique_ptr<TIncludeScanCache> FScanCache;
};
using IDirectiveHandler = std::shared_ptr<TDirectiveHandler>;

} // namespace rux
