// PCloneCodeManager: collects the code of reported subprograms as compact token codes.
#include "engine/parser/clone_code_manager.h"

#include <array>

namespace rux {

namespace {

using K = TCodeKind;
using T = TToken;

constexpr std::array<uint8_t, kTCodeKindCount> BuildKeywordCodes() {
    std::array<uint8_t, kTCodeKindCount> c{}; // every other reserved word is not collected
    auto set = [&c](K Kind, uint8_t Code) { c[static_cast<int>(Kind)] = Code; };
    set(K::sNone, 22); // a plain identifier
    set(K::sAdd, 1);
    set(K::sAnd, 2);
    set(K::sAs, 3);
    set(K::sCase, 7);
    set(K::sDiv, 10);
    set(K::sDo, 14);
    set(K::sDownTo, 15);
    set(K::sElse, 16);
    set(K::sExcept, 18);
    set(K::sFinally, 19);
    set(K::sFor, 20);
    set(K::sGoto, 21);
    set(K::sIf, 23);
    set(K::sIn, 24);
    set(K::sInherited, 25);
    set(K::sIs, 26);
    set(K::sMod, 31);
    set(K::sNil, 33);
    set(K::sNot, 34);
    set(K::sOf, 37);
    set(K::sOn, 38);
    set(K::sOr, 39);
    set(K::sRaise, 41);
    set(K::sRepeat, 42);
    set(K::sShl, 46);
    set(K::sShr, 47);
    set(K::sString, 48);
    set(K::sThen, 50);
    set(K::sTo, 51);
    set(K::sTry, 52);
    set(K::sUntil, 53);
    set(K::sWhile, 54);
    set(K::sWith, 55);
    set(K::sXor, 56);
    return c;
}
constexpr std::array<uint8_t, kTCodeKindCount> kKeywordCodes = BuildKeywordCodes();

} // namespace

uint8_t CloneCodeOfToken(TToken Token, TCodeKind Keyword) {
    switch (Token) {
    case T::toSymbol:
        return kKeywordCodes[static_cast<int>(Keyword)];
    case T::toAssignment:
        return 4;
    case T::toAt:
        return 5;
    case T::toCaret:
        return 6;
    case T::toColon:
        return 8;
    case T::toComma:
        return 9;
    case T::toDiv:
        return 11;
    case T::toDot:
        return 12;
    case T::toDoubleDot:
        return 13;
    case T::toEquals:
        return 17;
    case T::toLeftBrack:
        return 27;
    case T::toLeftChevron:
        return 28;
    case T::toLeftPar:
        return 29;
    case T::toMinus:
        return 30;
    case T::toMultiply:
        return 32;
    case T::toInteger:
    case T::toFloat:
        return 35;
    case T::toPlus:
        return 40;
    case T::toRightBrack:
        return 43;
    case T::toRightChevron:
        return 44;
    case T::toRightPar:
        return 45;
    case T::toAnsiString:
    case T::toUnicodeString:
        return 49;
    default:
        return 0;
    }
}

void TCloneSub::AddStatement(std::size_t StartIndex, TExpandedLine CurrLine) {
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
    if (!FCurrCloneSub || FCurrCloneSub->Sub() != Sub) {
        if (FCurrCloneSub && CurrIndex > FCurrCloneSub->Start()) FCurrCloneSub->SetStop(CurrIndex - 1);
        FSubs.push_back(std::make_unique<TCloneSub>(Sub, CurrIndex));
        FCurrCloneSub = FSubs.back().get();
    }
    if (NewStatement) FCurrCloneSub->AddStatement(CurrIndex, CurrLine);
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
        if (FCurrModule) FCurrModule->SetStop(i - 1);
        FModules.push_back(std::make_unique<TCloneModule>(ModIndex, i));
        FCurrModule = FModules.back().get();
    }
    FCurrModule->AddToken(Sub, CurrLine, i, FNewStatement);
    FNewSub = false;
    FNewStatement = false;
    if (code == kCloneElse || code == kCloneThen) {
        FNewStatement = true;
        FJustNewStatement = false;
    }
}

void TCloneCodeManager::LastObject(const TAbsBaseElement* Bound) {
    if (FTokens.empty() || !Bound) return;
    const std::size_t n = FTokens.size();
    TCloneToken* target = nullptr;
    if (FTokens[n - 1] == kCloneIdentifier)
        target = &FTokens[n - 1];
    else if (n >= 2 && FTokens[n - 2] == kCloneIdentifier)
        target = &FTokens[n - 2];
    if (target) *target = static_cast<TCloneToken>(reinterpret_cast<std::uintptr_t>(Bound));
}

} // namespace rux
