// PCloneCodeManager: collects the code of reported subprograms as compact token codes, for finding
// duplicated code.
//
// Keywords and operators keep their identity as small codes (1..56); an identifier is collected as code
// 22 and later replaced by the identity of what it stands for (its type, field or property), so that
// code differing only in names compares equal. All codes of a run lie in one flat array, divided into
// ranges per module, per subprogram and per statement (inclusive index pairs, no per-token objects).
// One manager exists per run, held by the analysis globals; only the parsing thread collects.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/model/source_location.h"
#include "foundation/parser_vocabulary.h"

namespace rux {

class TAbsSubprog;     // code model: a subprogram, known here by identity only
class TAbsBaseElement; // code model: an element, known here by identity only

// A collected value: a clone code 1..56, or the address of the element that a bound identifier stands
// for. 64 bits wide, so that addresses are never cut.
using TCloneToken = uint64_t;
using TCloneTokenArray = std::vector<TCloneToken>;

inline constexpr TCloneToken kCloneIdentifier = 22;
inline constexpr TCloneToken kCloneElse = 16;
inline constexpr TCloneToken kCloneThen = 50;

// The clone code of a token; 0 for tokens that are not collected (";", comments, most reserved words).
uint8_t CloneCodeOfToken(TToken Token, TCodeKind Keyword);

// A range of the array: indexes Start..Stop inclusive. Stop is the last index collected into the range
// so far, so a range that is still open reads correctly too.
class TCloneRange {
public:
    std::size_t Start() const { return FStart; }
    std::size_t Stop() const { return FStop; }
    std::size_t NumTokens() const { return FStop - FStart + 1; }

protected:
    explicit TCloneRange(std::size_t Start) : FStart(Start), FStop(Start) {}
    std::size_t FStart;
    std::size_t FStop;
};

class TCloneStatement : public TCloneRange {
public:
    TCloneStatement(std::size_t Start, TExpandedLine Line) : TCloneRange(Start), FLine(Line) {}
    TExpandedLine Line() const { return FLine; }
    bool Marked() const { return FMarked; }
    void SetMarked(bool Value) { FMarked = Value; }
    void SetStop(std::size_t Stop) { FStop = Stop; }

private:
    TExpandedLine FLine;
    bool FMarked = false;
};

class TCloneSub : public TCloneRange {
public:
    TCloneSub(const TAbsSubprog* Sub, std::size_t Start) : TCloneRange(Start), FSub(Sub) {}
    const TAbsSubprog* Sub() const { return FSub; }
    const std::vector<std::unique_ptr<TCloneStatement>>& Stats() const { return FStats; }
    // Closes the current statement before StartIndex and opens a new one there.
    void AddStatement(std::size_t StartIndex, TExpandedLine CurrLine);
    // Also sets the Stop of the last statement.
    void SetStop(std::size_t Stop);
    // Extends the range, and its current statement, to Index.
    void Extend(std::size_t Index);

private:
    const TAbsSubprog* FSub;
    std::vector<std::unique_ptr<TCloneStatement>> FStats;
    TCloneStatement* FCurrStat = nullptr;
};

class TCloneModule : public TCloneRange {
public:
    TCloneModule(TModuleIndex ModIndex, std::size_t Start) : TCloneRange(Start), FModIndex(ModIndex) {}
    TModuleIndex ModIndex() const { return FModIndex; }
    const std::vector<std::unique_ptr<TCloneSub>>& Subs() const { return FSubs; }
    // Takes the code at CurrIndex into the subprogram's range (opening one when the subprogram
    // changes) and, with NewStatement, starts a statement there.
    void AddToken(const TAbsSubprog* Sub, TExpandedLine CurrLine, std::size_t CurrIndex, bool NewStatement);
    // Also sets the Stop of the last subprogram range.
    void SetStop(std::size_t Stop);

private:
    TModuleIndex FModIndex;
    std::vector<std::unique_ptr<TCloneSub>> FSubs;
    TCloneSub* FCurrCloneSub = nullptr;
};

class TCloneCodeManager {
public:
    TCloneCodeManager() = default;
    TCloneCodeManager(const TCloneCodeManager&) = delete;
    TCloneCodeManager& operator=(const TCloneCodeManager&) = delete;

    // Called by the base parser for every token taken in code of a reported module inside a subprogram.
    void AddToken(TModuleIndex ModIndex, TExpandedLine CurrLine, const TAbsSubprog* Sub, TToken Token,
                  TCodeKind Keyword);

    // Binds the identifier just collected (the last code, or the one before it, when it is 22) to the
    // element that it stands for in comparisons: for a field instance its declared field (StrucField),
    // for a property instance its property (Prop), for any other element its type (PasType). The caller
    // resolves that element; nil leaves the identifier unbound.
    void LastObject(const TAbsBaseElement* Bound);

    // The parser context marks the start of a statement of code.
    void SetNewStatement(bool Value) { FNewStatement = Value; }
    // The code parser announces the body of a subprogram; a statement starts with it.
    void NewSub() {
        FNewSub = true;
        FNewStatement = true;
    }
    bool NewSubPending() const { return FNewSub; }

    const TCloneTokenArray& Tokens() const { return FTokens; }
    std::size_t NumTokens() const { return FTokens.size(); }
    const std::vector<std::unique_ptr<TCloneModule>>& Modules() const { return FModules; }

    // For whoever compares the collected code later; the collection itself takes no lock.
    std::mutex& Lock() { return FLock; }

private:
    TCloneTokenArray FTokens;
    std::vector<std::unique_ptr<TCloneModule>> FModules;
    TCloneModule* FCurrModule = nullptr;
    bool FNewStatement = false;
    bool FJustNewStatement = false;
    bool FNewSub = false;
    std::mutex FLock;
};

} // namespace rux
