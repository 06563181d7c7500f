// PCodPars: statements, expressions and designators, as far as the declaration parsers need them.
//
// This file is the seam between the declaration half of the code parser and its statement half. The
// definitions here read what declarations contain of code faithfully enough for the declarations to be
// right: a designator resolves its names with the symbol finder and records a read of each (a type name
// that nothing declares yet becomes a placeholder type), an expression resolves the names it holds, a
// body is skipped statement by statement with its inline variables and constants declared, and an asm
// block or old inline list is skipped. The statement half of the parser (statements, code structures,
// code paths, the full expression and designator grammar, call tracking) replaces this file as a whole;
// nothing else depends on how these bodies work.
#include "engine/model/analysis_globals.h"
#include "engine/model/code_structures.h"
#include "engine/model/pascal_type.h"
#include "engine/model/subprogram.h"
#include "engine/model/variables.h"
#include "engine/parser/code_parser.h"
#include "engine/parser/keywords.h"
#include "engine/parser/parser_context.h"
#include "engine/parser/ref_registrator.h"
#include "engine/parser/symbol_finder.h"
#include "engine/parser/with_stack.h"
#include "foundation/ascii_case.h"
#include "foundation/string_list.h"
#include "foundation/string_table.h"

namespace rux {

namespace {

using K = TCodeKind;
using T = TToken;

bool OnlyTypes(TIdKindFilter Filter) {
    return Filter == TIdKindFilter{TPascalIdKind::ikType};
}

std::string LowerCase(std::string_view S) {
    std::string s(S);
    for (char& ch : s)
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + ('a' - 'A'));
    return s;
}

std::string_view AfterLastDot(std::string_view S) {
    const std::size_t dot = S.rfind('.');
    return dot == std::string_view::npos ? S : S.substr(dot + 1);
}

} // namespace

// --- names

TModuleIndex TCodeParser::ModuleIndexOfUnitName(std::string_view Text) const {
    if (SameTextAscii(Text, ModuleName())) return ModIndex();
    for (const IAutoStringList* list : {&FLists.UsesIntf, &FLists.UsesImpl}) {
        if (!*list) continue;
        const TStringList& l = **list;
        for (int32_t i = 0; i < l.Count(); ++i) {
            const std::string& name = l.Get(i);
            if (!SameTextAscii(name, Text) && !SameTextAscii(AfterLastDot(name), Text)) continue;
            const auto m = static_cast<TModuleIndex>(reinterpret_cast<std::intptr_t>(l.GetObject(i)));
            if (m >= 0) return m;
        }
    }
    if (SameTextAscii(Text, "System")) return kPredefinedModule;
    return kNoModule;
}

TAbsBaseElement* TCodeParser::ResolveName(int32_t NameKey, std::string_view Name, TIdKindFilter Filter,
                                          TLoc Loc, TModuleIndex ForceModule) {
    TParserContext& c = Context();
    if (NameKey < 0) NameKey = InternName(LowerCase(Name));
    bool isSelf = false;
    TAbsElement* e =
        Finder().FindSymbol(NameKey, isSelf, FWithStack.get(), ForceModule, false, OnlyTypes(Filter));
    if (isSelf) c.SetLastFoundWasSelf(true);
    if (!e && OnlyTypes(Filter) && ForceModule < 0) {
        // A type named before anything declares it: kept as a placeholder that its declaration (or the
        // end of the run) completes.
        FUnknownTypeRef.AddLocation(std::string(Name), Loc);
        bool ignored = false;
        e = Finder().FindSymbol(NameKey, ignored);
        if (!e) return MakePlaceholderType(Name, TPascalKindOfType::ktUnknown);
        if (!e->IsExactlyType()) return nullptr;
    }
    if (!e || !e->IsAbsBaseElementType()) return nullptr;
    auto* b = static_cast<TAbsBaseElement*>(e);
    RefRegistrator().AddReadRef(Loc, b, TKindSet{}, c.LastFound(), Name);
    return b;
}

TAbsBaseElement* TCodeParser::ParseDesignator(TIdKindFilter Filter, TPascalType* SteerType,
                                              TAbsBaseElement* Obj, int32_t ArgIndex,
                                              TAbsSubprog* CalledSub) {
    const TNestingGuard nesting(*this);
    (void)Obj;
    (void)ArgIndex;
    (void)CalledSub;
    TParserContext& c = Context();
    const int32_t steerDepth = c.SteerStack().Count();
    if (SteerType) c.PushSteer(SteerType, TPurpose::puNone);

    // A unit qualifier: the longest dotted prefix that names a unit, unless the first name is declared.
    TModuleIndex forceModule = kNoModule;
    if (Tok() == T::toSymbol && PeekToken() == T::toDot && !Finder().InSymbolTable(TokKey())) {
        std::vector<std::string> parts{TokText()};
        for (int n = 0; Context().PeekNextTokenNoFill2(2 * n) == T::toDot &&
                        Context().PeekNextTokenNoFill2(2 * n + 1) == T::toSymbol;
             ++n) {
            std::string s;
            Context().PeekNextTokenNoFill(&s, 2 * n + 1);
            parts.push_back(s);
        }
        for (std::size_t k = parts.size() - 1; k >= 1; --k) {
            std::string text = parts[0];
            for (std::size_t i = 1; i < k; ++i)
                text += "." + parts[i];
            const TModuleIndex m = ModuleIndexOfUnitName(text);
            if (m == kNoModule) continue;
            forceModule = m;
            c.PushMinorCodeType(TMinorCodeType::mtInUnitRef);
            for (std::size_t i = 0; i < 2 * k; ++i)
                Next();
            break;
        }
    }

    TAbsBaseElement* result = nullptr;
    bool first = true;
    for (;;) {
        const std::string name = TokText();
        const TLoc loc = Location();
        int32_t key = TokKey();
        if (key < 0) key = InternName(LowerCase(name));
        int numGeneric = 0;
        if (PeekToken() == T::toLeftChevron && c.PossibleGenericsUse(numGeneric, true) && numGeneric > 0) {
            const int32_t genericKey = GenericNameKey(name, numGeneric, false);
            if (genericKey >= 0 && Finder().InSymbolTable(genericKey)) key = genericKey;
        }
        const TIdKindFilter filter = first ? Filter : TIdKindFilter{};
        TAbsBaseElement* e = ResolveName(key, name, filter, loc, first ? forceModule : kNoModule);
        Next();
        // Checked with the token after the name current: a "(" there is a call.
        if (e && FReported && first && forceModule == kNoModule) CheckAmbiguousUnitReference(e);
        if (Tok() == T::toLeftChevron && numGeneric > 0) ParseGenericArgs(e);
        c.AfterIdentifierResolved(e);
        result = e;
        first = false;
        if (Tok() != T::toDot) break;
        const TToken after = PeekToken();
        if (after != T::toSymbol) break;
        const bool keywordMember = IsFixedKeyword(DirectiveKindOf(PeekText())) || IsReservedWord(PeekText());
        if (keywordMember && !Accepts(TLanguageFeature::lfKeywordMemberName)) break;
        if (!e) {
            // Nothing to look the members up in: the rest of the designator is passed, with the
            // type arguments of its last name.
            while (Tok() == T::toDot && PeekToken() == T::toSymbol) {
                Next();
                Next();
            }
            int n = 0;
            if (Tok() == T::toLeftChevron && c.PossibleGenericsUse(n, false)) {
                TAbsBaseElement* none = nullptr;
                ParseGenericArgs(none);
            }
            result = nullptr;
            break;
        }
        e->SetHasDotMember(true);
        Next();
    }
    while (c.SteerStack().Count() > steerDepth)
        c.PopSteer();
    return result;
}

// --- expressions

void TCodeParser::ParseExpression(int Kind, TAbsSubprog* CalledSub, TAbsBaseElement* Obj, int32_t ArgIndex) {
    const TNestingGuard nesting(*this);
    (void)CalledSub;
    (void)Obj;
    TParserContext& c = Context();
    c.PokeCallParamIndexStack(ArgIndex);
    int depth = 0;
    Next();
    for (;;) {
        if (Tok() == T::toEndOfFile) return;
        if (IsFixedKw()) {
            switch (c.CurrKeyword()) {
            case K::sDo:
            case K::sDownTo:
            case K::sOf:
            case K::sThen:
            case K::sTo:
                return;
            case K::sEnd:
                return;
            case K::sElse:
            case K::sExcept:
            case K::sFinalization:
            case K::sFinally:
            case K::sUntil:
                if (Kind == 0) return;
                Next();
                continue;
            case K::sFunction:
            case K::sProcedure:
                RequireLanguage(TLanguageFeature::lfAnonymousMethod,
                                c.CurrKeyword() == K::sFunction ? 116 : 117);
                ParseAnonymousMethod(c.CurrKeyword() == K::sFunction);
                continue;
            default:
                Next();
                continue;
            }
        }
        switch (Tok()) {
        case T::toSymbol:
            ParseDesignator(TIdKindFilter{}, nullptr, nullptr, -1, nullptr);
            continue;
        case T::toLeftPar:
        case T::toLeftBrack:
            ++depth;
            Next();
            continue;
        case T::toRightPar:
            if (depth == 0) {
                if (Kind != 2) return;
            } else {
                --depth;
            }
            Next();
            continue;
        case T::toRightBrack:
            if (depth == 0) {
                if (Kind != 1) return;
            } else {
                --depth;
            }
            Next();
            continue;
        case T::toAssignment:
        case T::toSemicolon:
            return;
        case T::toComma:
            if (Kind == 1 && depth == 0) return;
            Next();
            continue;
        default:
            Next();
            continue;
        }
    }
}

void TCodeParser::ParseAnonymousMethod(bool IsFunction) {
    const TNestingGuard nesting(*this);
    TParserContext& c = Context();
    c.PushMinorCodeType(TMinorCodeType::mtInAnonymous);
    Next();
    for (;;) {
        if (Tok() == T::toEndOfFile) SyntaxError(260);
        if (Tok() == T::toLeftPar) {
            ParseParameterBlock(nullptr, false);
            continue;
        }
        if (Tok() == T::toColon) {
            if (!IsFunction) SyntaxError(258);
            ParseResultType(nullptr);
            continue;
        }
        if (IsKw(K::sVar)) {
            ParseVarSection();
            continue;
        }
        if (IsKw(K::sConst)) {
            ParseConstSection(nullptr);
            continue;
        }
        if (IsKw(K::sType)) {
            ParseTypeSection(nullptr);
            continue;
        }
        if (IsKw(K::sLabel)) {
            ParseLabelSection();
            continue;
        }
        if (IsKw(K::sFunction) || IsKw(K::sProcedure)) {
            ParseSubprogram(IsKw(K::sFunction) ? TPascalIdKind::ikFunc : TPascalIdKind::ikProc, true);
            if (Tok() == T::toSemicolon) Next();
            continue;
        }
        if (IsKw(K::sBegin)) {
            int depth = 0;
            for (;;) {
                if (Tok() == T::toEndOfFile) SyntaxError(260);
                if (IsKw(K::sBegin) || IsKw(K::sCase) || IsKw(K::sTry) || IsKw(K::sRepeat)) ++depth;
                if (IsKw(K::sAsm)) {
                    SkipAsmBlock();
                    Next();
                    continue;
                }
                if ((IsKw(K::sEnd) || IsKw(K::sUntil)) && --depth == 0) break;
                Next();
            }
            Next();
            break;
        }
        Next();
    }
    c.PopMinorCodeType(TMinorCodeType::mtInAnonymous);
}

// --- statements

bool TCodeParser::ParseStatement() {
    TParserContext& c = Context();
    c.NewStatement(TMajorCodeType::ctCode);
    const int32_t pendingWith = c.NumPendingWith();
    // The keywords of a statement push code contexts that its full reading would pop again.
    struct TCleanup {
        TParserContext& C;
        int32_t PendingWith;
        ~TCleanup() {
            using enum TMinorCodeType;
            for (TMinorCodeType t : {mtIfCondition, mtWhileCondition, mtRepeatCondition, mtForInit1,
                                     mtForInit2, mtRaise, mtInInherited, mtAs, mtInBrackets})
                C.PopAllMinorCodeType(t);
            C.SetNumPendingWith(PendingWith);
        }
    } cleanup{c, pendingWith};
    int depth = 0;
    for (;;) {
        if (Tok() == T::toEndOfFile) return false;
        if (IsFixedKw()) {
            switch (c.CurrKeyword()) {
            case K::sBegin:
            case K::sCase:
            case K::sTry:
            case K::sRepeat:
                ++depth;
                Next();
                continue;
            case K::sEnd:
            case K::sUntil:
                if (depth == 0) return false;
                --depth;
                Next();
                continue;
            case K::sExcept:
            case K::sFinally:
            case K::sFinalization:
            case K::sInitialization:
                if (depth == 0) return false;
                Next();
                continue;
            case K::sAsm:
                RequireLanguage(TLanguageFeature::lfAsm, 224);
                SkipAsmBlock();
                Next();
                continue;
            case K::sVar:
                if (!Accepts(TLanguageFeature::lfInlineDeclaration)) {
                    Next();
                    continue;
                }
                c.PushMinorCodeType(TMinorCodeType::mtInlineVar);
                ParseVarSection();
                c.PopMinorCodeType(TMinorCodeType::mtInlineVar);
                continue;
            case K::sConst:
                Next();
                if (!Accepts(TLanguageFeature::lfInlineDeclaration) || !IsName()) continue;
                ParseConstantDeclaration(nullptr, true);
                continue;
            case K::sFor:
                Next();
                if (IsKw(K::sVar)) {
                    if (!Accepts(TLanguageFeature::lfInlineDeclaration)) SyntaxError(261);
                    Next();
                    c.PushMinorCodeType(TMinorCodeType::mtForInlineVar);
                    ParseVariableDeclaration();
                    c.PopMinorCodeType(TMinorCodeType::mtForInlineVar);
                    PublishPendingLocals();
                }
                continue;
            case K::sFunction:
            case K::sProcedure:
                RequireLanguage(TLanguageFeature::lfAnonymousMethod,
                                c.CurrKeyword() == K::sFunction ? 226 : 227);
                ParseAnonymousMethod(c.CurrKeyword() == K::sFunction);
                continue;
            default:
                Next();
                continue;
            }
        }
        if (Tok() == T::toSemicolon && depth == 0) {
            Next();
            return true;
        }
        Next();
    }
}

void TCodeParser::ParseSubprogramBody(TAbsSubprog* Sub, TLoc DeclLocation) {
    TParserContext& c = Context();
    FCurrLevelCP = 0;
    FNumCP[0] = 1;
    NoteImplementationBegins(Sub, DeclLocation, true);
    c.SetMajorCodeType(TMajorCodeType::ctCode);
    const bool method = Sub && Sub->ClassScope() != TElementFlags::efNone;
    if (method) c.PushMinorCodeType(TMinorCodeType::mtInMethod);
    PublishPendingLocals();
    const TLoc loc = Location();
    Next();
    if (IsKw(K::sEnd)) {
        if (FReported && FStructures) FStructures->EmptyBlocks.AddLocation(loc);
    } else {
        while (ParseStatement()) {
        }
    }
    if (c.CurrSubProg() == Sub) PopSubProg(true);
    if (method) c.PopMinorCodeType(TMinorCodeType::mtInMethod);
    if (Sub) Sub->SetNumCodePaths(FNumCP[0]);
    if (IsKw(K::sEnd)) Next();
}

void TCodeParser::SkipAsmBlock() {
    TToken previous = T::toNone;
    Next();
    for (;;) {
        if (Tok() == T::toEndOfFile) SyntaxError(80);
        if (IsKw(K::sEnd) && (previous != T::toAt || PeekToken() == T::toSemicolon)) return;
        previous = Tok();
        Next();
    }
}

void TCodeParser::SkipParenthesised() {
    Next();
    if (Tok() != T::toLeftPar) SyntaxError(149);
    int depth = 0;
    for (;;) {
        if (Tok() == T::toEndOfFile) SyntaxError(150);
        if (Tok() == T::toLeftPar) ++depth;
        if (Tok() == T::toRightPar && --depth == 0) return;
        Next();
    }
}

} // namespace rux
