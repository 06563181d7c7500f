// PCloneCodeManager: collects the code of reported subprograms as compact token codes.
#include "engine/parser/clone_code_manager.h"

#include <array>

namespace rux {

namespace {

using CK = TCodeKind;
using Tok = TToken;

// Turns the tokens of subprogram bodies into one growing array of codes and keeps module,
// subprogram and statement ranges over it by index. The manager's AddToken appends the code first
// and then passes its index down through the current module to the current subprogram and
// statement, each level opening a new range when its key changes or a statement start is pending.
// The ranges depend on tokens arriving in source order, because each one is closed at the index
// before the next begins. LastObject later rewrites a slot in place, which leaves every index
// valid.
constexpr std::array<uint8_t, kTCodeKindCount> BuildKeywordCodes() {
    std::array<uint8_t, kTCodeKindCount> c{}; // every other reserved word is not collected
    auto set = [&c](CK Kind, uint8_t Code) { c[static_cast<int>(Kind)] = Code; };
    set(CK::sNone, 22); // a plain identifier
    set(CK::sAdd, 1);
    set(CK::sAnd, 2);
    set(CK::sAs, 3);
    set(CK::sCase, 7);
    set(CK::sDiv, 10);
    set(CK::sDo, 14);
    set(CK::sDownTo, 15);
    set(CK::sElse, 16);
    set(CK::sExcept, 18);
    set(CK::sFinally, 19);
    set(CK::sFor, 20);
    set(CK::sGoto, 21);
    set(CK::sIf, 23);
    set(CK::sIn, 24);
    set(CK::sInherited, 25);
    set(CK::sIs, 26);
    set(CK::sMod, 31);
    set(CK::sNil, 33);
    set(CK::sNot, 34);
    set(CK::sOf, 37);
    set(CK::sOn, 38);
    set(CK::sOr, 39);
    set(CK::sRaise, 41);
    set(CK::sRepeat, 42);
    set(CK::sShl, 46);
    set(CK::sShr, 47);
    set(CK::sString, 48);
    set(CK::sThen, 50);
    set(CK::sTo, 51);
    set(CK::sTry, 52);
    set(CK::sUntil, 53);
    set(CK::sWhile, 54);
    set(CK::sWith, 55);
    set(CK::sXor, 56);
    return c;
}
constexpr std::array<uint8_t, kTCodeKindCount> kKeywordCodes = BuildKeywordCodes();

} // namespace

// Keyword counts only for toSymbol, where it separates reserved words from plain identifiers; for
// other tokens it is ignored. The word div therefore gives 10 through the table, while the token
// toDiv gives 11.
uint8_t CloneCodeOfToken(TToken Token, TCodeKind Keyword) {
    switch (Token) {
    case Tok::toSymbol:
        return kKeywordCodes[static_cast<int>(Keyword)];
    case Tok::toAssignment:
        return 4;
    case Tok::toAt:
        return 5;
    case Tok::toCaret:
        return 6;
    case Tok::toColon:
        return 8;
    case Tok::toComma:
        return 9;
    case Tok::toDiv:
        return 11;
    case Tok::toDot:
        return 12;
    case Tok::toDoubleDot:
        return 13;
    case Tok::toEquals:
        return 17;
    case Tok::toLeftBrack:
        return 27;
    case Tok::toLeftChevron:
        return 28;
    case Tok::toLeftPar:
        return 29;
    case Tok::toMinus:
        return 30;
    case Tok::toMultiply:
        return 32;
    // Integer and float literals share one code and their values are dropped, so X + 1 and X + 2.5
    // give the same sequence. The string literals below are treated the same way with 49.
    case Tok::toInteger:
    case Tok::toFloat:
        return 35;
    case Tok::toPlus:
        return 40;
    case Tok::toRightBrack:
        return 43;
    case Tok::toRightChevron:
        return 44;
    case Tok::toRightPar:
        return 45;
    case Tok::toAnsiString:
    case Tok::toUnicodeString:
        return 49;
    default:
        return 0;
    }
}

void TCloneSub::AddStatement(std::size_t StartIndex, TExpandedLine CurrLine) {
    // The test keeps Stop from falling below Start, and StartIndex - 1 from wrapping round at
    // index 0, when two statements are opened at the same index.
    if (FCurrStat && StartIndex > FCurrStat->Start()) FCurrStat->SetStop(StartIndex - 1);
    FStats.push_back(std::make_unique<TCloneStatement>(StartIndex, CurrLine));
    FCurrStat = FStats.back().get();
}

void TCloneSub::SetStop(std::size_t Stop) {
    FStop = Stop;
    if (FCurrStat) FCurrStat->SetStop(Stop);
}

void TCloneSub::Extend(std::size_t Index) {
    FStop = Index;
    if (FCurrStat) FCurrStat->SetStop(Index);
}

void TCloneModule::AddToken(const TAbsSubprog* Sub, TExpandedLine CurrLine, std::size_t CurrIndex,
                            bool NewStatement) {
    // Only the latest subprogram is compared. When code returns to an outer routine after a nested
    // one, a second range is opened for the outer routine, so one Sub can own several entries in
    // FSubs.
    if (!FCurrCloneSub || FCurrCloneSub->Sub() != Sub) {
        if (FCurrCloneSub && CurrIndex > FCurrCloneSub->Start()) FCurrCloneSub->SetStop(CurrIndex - 1);
        FSubs.push_back(std::make_unique<TCloneSub>(Sub, CurrIndex));
        FCurrCloneSub = FSubs.back().get();
    }
    if (NewStatement) FCurrCloneSub->AddStatement(CurrIndex, CurrLine);
    // Must follow AddStatement, so that the token extends the statement it starts and not the one
    // before it.
    FCurrCloneSub->Extend(CurrIndex);
    FStop = CurrIndex;
}

void TCloneModule::SetStop(std::size_t Stop) {
    FStop = Stop;
    if (FCurrCloneSub) FCurrCloneSub->SetStop(Stop);
}

void TCloneCodeManager::AddToken(TModuleIndex ModIndex, TExpandedLine CurrLine, const TAbsSubprog* Sub,
                                 TToken Token, TCodeKind Keyword) {
    const uint8_t code = CloneCodeOfToken(Token, Keyword);
    // A token without a code takes no index and cancels a pending statement start. In "then begin
    // A", begin clears the start set by then, so A opens a statement only if the parser announces
    // one.
    if (code == 0) {
        FNewStatement = false;
        FJustNewStatement = false;
        return;
    }
    // A statement start announced right after then or else was already taken with the token that
    // followed; the parser's own announcement of that statement must not split it again.
    if (FNewStatement) {
        if (FJustNewStatement) {
            FNewStatement = false;
            FJustNewStatement = false;
        } else {
            FJustNewStatement = true;
        }
    }
    const std::size_t i = FTokens.size();
    FTokens.push_back(code);
    if (!FCurrModule || FCurrModule->ModIndex() != ModIndex) {
        // i - 1 cannot wrap: a current module exists only after an earlier token was stored, so i
        // is at least 1 here.
        if (FCurrModule) FCurrModule->SetStop(i - 1);
        FModules.push_back(std::make_unique<TCloneModule>(ModIndex, i));
        FCurrModule = FModules.back().get();
    }
    FCurrModule->AddToken(Sub, CurrLine, i, FNewStatement);
    FNewSub = false;
    FNewStatement = false;
    // The keyword itself still belongs to the statement before it. With "if A then B" as 23, 22,
    // 50, 22 from index 0, the statements are 0..2 and 3..3.
    if (code == kCloneElse || code == kCloneThen) {
        FNewStatement = true;
        FJustNewStatement = false;
    }
}

void TCloneCodeManager::LastObject(const TAbsBaseElement* Bound) {
    if (FTokens.empty() || !Bound) return;
    const std::size_t n = FTokens.size();
    TCloneToken* target = nullptr;
    // The token after the identifier may already be collected: for "A." the array ends in 22, 12
    // and the slot before the last is bound. A slot that is already bound no longer holds 22, so
    // it is not overwritten.
    if (FTokens[n - 1] == kCloneIdentifier)
        target = &FTokens[n - 1];
    else if (n >= 2 && FTokens[n - 2] == kCloneIdentifier)
        target = &FTokens[n - 2];
    if (target) *target = static_cast<TCloneToken>(reinterpret_cast<std::uintptr_t>(Bound));
}

} // namespace rux
