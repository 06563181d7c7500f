// PCodPars: every kind of subprogram declaration: routine headings of the interface part, routines and
// methods with their bodies, nested routines, method headings inside types, parameter lists and result
// types, calling-convention and hint directives, external declarations, asm and old inline bodies, and
// the matching of an implementation heading to its declaration, overloads included. The statements of
// a body are read through ParseSubprogramBody.
#include <algorithm>

#include "engine/model/analysis_globals.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/structures/code_structures.h"
#include "engine/parser/class_queries.h"
#include "engine/parser/code_parser.h"
#include "engine/parser/current_subprog.h"
#include "engine/parser/interface_mapping.h"
#include "engine/parser/keywords.h"
#include "engine/parser/object_handler.h"
#include "engine/parser/parser_context.h"
#include "engine/parser/parser_host_services.h"
#include "engine/parser/ref_registrator.h"
#include "engine/parser/symbol_finder.h"
#include "engine/predefined/element_pools.h"
#include "foundation/ascii_case.h"
#include "foundation/auto_list.h"

namespace rux {

namespace {

using K = TCodeKind;
using T = TToken;
using KT = TPascalKindOfType;
using IK = TPascalIdKind;

// The directive that a directive word records in a routine's or a method's heading, for the words that
// read nothing more after them; pdNone for every other word.
TDirective DirectiveOfWord(K Word) {
    switch (Word) {
    case K::sAssembler:
        return TDirective::pdAssembler;
    case K::sCdecl:
        return TDirective::pdCdecl;
    case K::sExperimental:
        return TDirective::pdExperimental;
    case K::sExport:
        return TDirective::pdExport;
    case K::sFar:
        return TDirective::pdFar;
    case K::sFinal:
        return TDirective::pdFinal;
    case K::sPlatform:
        return TDirective::pdPlatform;
    case K::sRegister:
        return TDirective::pdRegister;
    case K::sSafecall:
        return TDirective::pdSafecall;
    case K::sStatic:
        return TDirective::pdStatic;
    case K::sStdcall:
        return TDirective::pdStdcall;
    case K::sVarArgs:
        return TDirective::pdVarargs;
    default:
        return TDirective::pdNone;
    }
}

bool IsFunctionKind(IK Kind) {
    switch (Kind) {
    case IK::ikFunc:
    case IK::ikClassFunc:
    case IK::ikRecordFunc:
    case IK::ikOperator:
    case IK::ikClassOperator:
    case IK::ikRecordOperator:
    case IK::ikDispInterfaceFunc:
    case IK::ikInterfaceFunc:
        return true;
    default:
        return false;
    }
}

TPascalFunction* AsFunction(TAbsElement* E) {
    return E && element_class::IsFunctionFamily(E->ElementClass()) ? static_cast<TPascalFunction*>(E)
                                                                   : nullptr;
}

// The subprogram of an overloaded list entry when it has the name key and the owner of S, else nil. The
// lists are walked for every subprogram heading, so the name key, which rules out nearly every entry,
// is compared first.
TAbsSubprog* Namesake(void* P, const TAbsSubprog* S) {
    auto* e = static_cast<TAbsElement*>(P);
    if (!e || e->NameKey() != S->NameKey() || !e->IsSubprog() || !e->SameOwner(S)) return nullptr;
    return static_cast<TAbsSubprog*>(e);
}

} // namespace

// --- directives and overload bookkeeping

void TCodeParser::AddDirective(TAbsElement* E, TDirective D) {
    if (!E) return;
    E->SetDirective(D, true);
    if (D == TDirective::pdOverload && E->IsSubprog()) LinkOverloadPartner(static_cast<TAbsSubprog*>(E));
    if (D == TDirective::pdForward && FReported && FStructures &&
        Context().CurrScope() == TElementFlags::efInterfaced_Scope)
        FStructures->AnomalyInterfacedForward.AddLocation(Location());
}

void TCodeParser::LinkOverloadPartner(TAbsSubprog* E) {
    const std::vector<void*>& list = FOverloaded->L();
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        TAbsSubprog* other = Namesake(*it, E);
        if (!other || other == E) continue;
        E->SetOverloads(other);
        other->SetOverloadedBy(E);
        return;
    }
}

void TCodeParser::NoteOverloaded(TAbsSubprog* E) {
    AddDirective(E, TDirective::pdOverload);
    if (FOverloaded->IndexOf(E) < 0) FOverloaded->Add(E);
}

void TCodeParser::NoteOverriddenOverloads(TAbsSubprog* E, const TPascalType* Owner) {
    // Two methods of one name in one type are overloads of each other even where the directive is left
    // out, as it may be on an override of an overloaded method whose ancestor is in a unit that was not
    // found (Seek(Int64; TSeekOrigin) and Seek(Longint; Word), both override).
    // Only methods of the same level are compared: a class destructor Destroy is no overload of the
    // destructor Destroy that overrides.
    const bool overrides = E->HasDirective(TDirective::pdOverride);
    if (!Owner || (!overrides && !E->IsOverloaded())) return;
    const TMembers& members = E->IsClassMethod() ? Owner->ClassMembers() : Owner->Members();
    for (TAbsBaseElement* m : members.Items()) {
        if (m == E || m->NameKey() != E->NameKey() || !m->IsSubprog() || m->IsOverloaded()) continue;
        if (!overrides && !m->HasDirective(TDirective::pdOverride)) continue;
        if (m->IsClassMethod() != E->IsClassMethod()) continue;
        NoteOverloaded(static_cast<TAbsSubprog*>(m));
        if (!E->IsOverloaded()) NoteOverloaded(E);
    }
}

TAbsSubprog* TCodeParser::UnimplementedForwardOverload(int32_t NameKey) const {
    // The name finds the overload declared last; once that one has its body, the heading of another
    // overload declared forward is still to be matched among them.
    for (void* item : FOverloaded->L()) {
        auto* e = static_cast<TAbsElement*>(item);
        if (!e || e->NameKey() != NameKey || !e->IsSubprog() || e->HasOwner() || e->HasSubprogOwner()) continue;
        auto* s = static_cast<TAbsSubprog*>(e);
        if (s->HasDirective(TDirective::pdForward) && !s->Implemented() && s->ModuleIndex() == ModIndex()) return s;
    }
    return nullptr;
}

bool TCodeParser::HasSeveralOverloads(const TAbsSubprog* S) const {
    if (!S) return false;
    const bool isOperator = S->IsExactlyOperator();
    int count = 0;
    for (void* item : FOverloaded->L()) {
        const TAbsSubprog* e = Namesake(item, S);
        if (!e || e->IsExactlyOperator() != isOperator) continue;
        if (++count > 1) return true;
    }
    return false;
}

void TCodeParser::CollectUnimplementedOverloads(const TAbsSubprog* S, std::vector<TAbsSubprog*>& List) const {
    for (void* item : FOverloaded->L()) {
        TAbsSubprog* e = Namesake(item, S);
        if (e && !e->Implemented()) List.push_back(e);
    }
}

TAbsSubprog* TCodeParser::MatchOverloadByParams(const TAbsSubprog* C) {
    const int32_t n = static_cast<int32_t>(FUnresolvedOverloadParams.size());
    for (void* item : FOverloaded->L()) {
        TAbsSubprog* e = Namesake(item, C);
        if (!e || e->Implemented()) continue;
        if (e->NumParameters() != n || e->NumGenericParams() != C->NumGenericParams()) continue;
        bool same = true;
        for (int32_t p = 0; p < n && same; ++p)
            same = e->GetParam(p)->SameOverloadParam(*FUnresolvedOverloadParams[static_cast<std::size_t>(p)]);
        if (same) return e;
    }
    return nullptr;
}

void TCodeParser::NoteImplementationBegins(TAbsSubprog* Sub, TLoc DeclLocation, bool SetCodeBegins) {
    if (!Sub || Sub->Implemented()) return;
    RefRegistrator().AddImplementationBegins(DeclLocation, Sub);
    const TLoc loc = Location();
    if (SetCodeBegins) Sub->SetCodeBeginsLoc(loc);
    ParserHostServices().NoteSubprogramCodeBegins(ModIndex(), Sub, loc.GetLine());
}

bool TCodeParser::ApplyRoutineDirective(TAbsSubprog* Sub, TLoc DeclLocation, bool& Ends) {
    Ends = false;
    if (IsKw(K::sLibrary)) {
        AddDirective(Sub, TDirective::pdLibrary);
        Next();
        return true;
    }
    const TCodeKind d = Directive();
    switch (d) {
    case K::sNone:
        return false;
    case K::sAssembler:
    case K::sCdecl:
    case K::sExperimental:
    case K::sFar:
    case K::sPlatform:
    case K::sRegister:
    case K::sSafecall:
    case K::sStdcall:
    case K::sVarArgs:
        AddDirective(Sub, DirectiveOfWord(d));
        break;
    case K::sDeprecated:
        AddDirective(Sub, TDirective::pdDeprecated);
        Next();
        if (Tok() == T::toAnsiString || Tok() == T::toUnicodeString || IsName()) Next();
        return true;
    case K::sExternal:
        AddDirective(Sub, TDirective::pdExternal);
        RefRegistrator().AddImplementationBegins(DeclLocation, Sub);
        Sub->SetCodeBeginsLoc(UndefinedLoc);
        ParseExternalTail(Sub);
        Ends = true;
        return true;
    case K::sForward:
        AddDirective(Sub, TDirective::pdForward);
        Next();
        if (Tok() == T::toSemicolon) Next();
        if (Context().CurrSubProg() == Sub) PopSubProg(true);
        Ends = true;
        return true;
    case K::sLocal:
        if (Context().CurrScope() == TElementFlags::efInterfaced_Scope) SyntaxError(71);
        AddDirective(Sub, TDirective::pdLocal);
        break;
    case K::sOverload:
        NoteOverloaded(Sub);
        break;
    default:
        // pascal, near, export and the like: accepted, nothing to record.
        break;
    }
    Next();
    return true;
}

bool TCodeParser::ApplyMemberDirective(TAbsSubprog* Sub, TPascalType* Owner) {
    // A word followed by ":" or "," names the next field (Message: string).
    if (PeekToken() == T::toColon || PeekToken() == T::toComma) return false;
    const KT ownerKind = Owner ? Owner->PasTypeKind() : KT::ktUnknown;
    const bool classLike = ownerKind == KT::ktClass || ownerKind == KT::ktObject || ownerKind == KT::ktRecord;
    const bool dispOwner = ownerKind == KT::ktDispInterface;
    const bool ctorDtor = Sub->IsExactlyConstructor() || Sub->IsExactlyDestructor();
    const bool automated = FStructScope == TElementFlags::efAutomated_Member;
    // The last directive of a member may go without its semicolon when the next member, a
    // visibility section or the end of the body follows (procedure A; overload <line break>
    // procedure A(X: Integer); overload;), as the compiler reads it.
    auto expectSemicolon = [&] {
        if (Tok() == T::toSemicolon) {
            Next();
            return;
        }
        if (Tok() == T::toSymbol && !IsKw(K::sLibrary) && !IsKw(K::sInline) &&
            (IsFixedKw() || IsVisibilityWord()))
            return;
        SyntaxError(6);
    };
    if (IsKw(K::sLibrary)) {
        AddDirective(Sub, TDirective::pdLibrary);
        Next();
        expectSemicolon();
        return true;
    }
    const TCodeKind d = Directive();
    switch (d) {
    case K::sAbstract:
        if (!classLike) SyntaxError(43);
        if (!Sub->IsVirtual() && !Sub->HasDirective(TDirective::pdOverride)) SyntaxError(42);
        AddDirective(Sub, TDirective::pdAbstractMethod);
        break;
    case K::sCdecl:
        if (dispOwner) SyntaxError(30);
        if (ctorDtor || automated) SyntaxError(29);
        AddDirective(Sub, TDirective::pdCdecl);
        break;
    case K::sDeprecated:
        AddDirective(Sub, TDirective::pdDeprecated);
        Next();
        if (Tok() == T::toAnsiString || Tok() == T::toUnicodeString) Next();
        expectSemicolon();
        return true;
    case K::sDispId:
        if (ownerKind != KT::ktInterface && !dispOwner) SyntaxError(31);
        AddDirective(Sub, TDirective::pdDispid);
        ParseValue(nullptr, nullptr, false, false, false);
        expectSemicolon();
        return true;
    case K::sDynamic:
        if (ownerKind != KT::ktClass) SyntaxError(33);
        if (automated) SyntaxError(32);
        AddDirective(Sub, TDirective::pdDynamic);
        break;
    case K::sExperimental:
    case K::sExport:
    case K::sFinal:
    case K::sPlatform:
    case K::sStatic:
    case K::sVarArgs:
        AddDirective(Sub, DirectiveOfWord(d));
        break;
    case K::sLocal:
        if (Context().CurrScope() == TElementFlags::efInterfaced_Scope) SyntaxError(49);
        AddDirective(Sub, TDirective::pdLocal);
        break;
    case K::sMessage:
        if (dispOwner) SyntaxError(34);
        AddDirective(Sub, TDirective::pdMessage);
        ParseValue(nullptr, nullptr, false, false, false);
        expectSemicolon();
        return true;
    case K::sOverload:
        if (dispOwner) SyntaxError(35);
        NoteOverloaded(Sub);
        break;
    case K::sOverride:
        if (!classLike) SyntaxError(36);
        AddDirective(Sub, TDirective::pdOverride);
        if (OverridesOverloadedMethod(Sub)) NoteOverloaded(Sub);
        if (Accepts(TLanguageFeature::lfStrictVisibility) && PeekToken() == T::toSymbol &&
            SameTextAscii(PeekText(), "final")) {
            Next();
            AddDirective(Sub, TDirective::pdFinal);
        }
        break;
    case K::sPascal:
        if (dispOwner) SyntaxError(38);
        if (ctorDtor || automated) SyntaxError(37);
        AddDirective(Sub, TDirective::pdPascal);
        break;
    case K::sRegister:
        if (dispOwner) SyntaxError(39);
        AddDirective(Sub, TDirective::pdRegister);
        break;
    case K::sReintroduce:
        if (!classLike) SyntaxError(41);
        if (Sub->IsVirtual()) SyntaxError(40);
        AddDirective(Sub, TDirective::pdReintroduce);
        break;
    case K::sSafecall:
        if (dispOwner) SyntaxError(45);
        if (ctorDtor || automated) SyntaxError(44);
        AddDirective(Sub, TDirective::pdSafecall);
        break;
    case K::sStdcall:
        if (dispOwner) SyntaxError(47);
        if (ctorDtor || automated) SyntaxError(46);
        AddDirective(Sub, TDirective::pdStdcall);
        break;
    case K::sUnsafe:
        break;
    case K::sVirtual:
        if (!classLike) SyntaxError(48);
        AddDirective(Sub, TDirective::pdVirtual);
        if (ownerKind == KT::ktClass) {
            if (Accepts(TLanguageFeature::lfStrictVisibility) && PeekToken() == T::toSymbol &&
                SameTextAscii(PeekText(), "final")) {
                Next();
                AddDirective(Sub, TDirective::pdFinal);
            }
        } else if (PeekToken() != T::toSemicolon) {
            // The method-table index of an object or record method: virtual 10;
            ParseValue(nullptr, nullptr, false, false, false);
            expectSemicolon();
            return true;
        }
        break;
    default:
        return false;
    }
    Next();
    expectSemicolon();
    return true;
}

// --- routines and methods with bodies

void TCodeParser::ParseSubprogram(TPascalIdKind Kind, bool Nested) {
    const TNestingGuard nesting(*this);
    TParserContext& c = Context();
    ClearPendingJumps();
    PublishPendingLocals();
    c.PopMinorCodeType(TMinorCodeType::mtInInherited);
    c.SetMajorCodeType(TMajorCodeType::ctSubProgHeader);
    ClearPending();
    Next();
    if (!IsName()) SyntaxError(178);
    const std::string name(TokText());
    const TLoc nameLoc = Location();
    // A local routine leaves the type parameters of the method it belongs to in scope.
    const std::size_t outerTypeParams = Nested ? FCurrGenericTypeParams.size() : 0;
    TAbsSubprog* sub = nullptr;
    if (Nested) {
        if (Kind == IK::ikFunc)
            sub = Finder().FindLocalForwardFunc(name, c.CurrSubProg());
        else if (Kind == IK::ikProc)
            sub = Finder().FindLocalForwardProc(name, c.CurrSubProg());
        Next();
    } else {
        sub = FindImplementedDeclaration(Kind);
    }
    auto newSub = [&](TAbsSubprog* Outer) {
        TAbsSubprog* made = nullptr;
        if (Kind == IK::ikFunc)
            made = ObjectHandler().AddFunc(name, nameLoc);
        else if (Kind == IK::ikProc)
            made = ObjectHandler().AddProc(name, nameLoc);
        else
            SyntaxError(179);
        if (Outer) {
            made->SetSubProgOwner(Outer);
            Outer->SetNumLocalSubprogs(Outer->NumLocalSubprogs() + 1);
            c.RegisterSymbol(made);
        }
        return made;
    };
    TAbsSubprog* const outer = c.CurrSubProg();
    // A routine that no declaration announced (one more overload in a program) is made here.
    const bool madeHere = !sub;
    if (!sub) sub = newSub(outer);
    const bool overloaded = HasSeveralOverloads(sub);
    // A heading after a single overload declared forward is its body or the declaration of another
    // overload; the parameters written tell which.
    const bool afterForwardOverload = !overloaded && sub->IsOverloaded() &&
                                      sub->HasDirective(TDirective::pdForward) && !sub->Implemented() &&
                                      !sub->HasOwner();
    PushSubProg(sub, overloaded || afterForwardOverload);
    const TLoc declLoc = Location();
    bool firstSemicolon = true;
    bool collecting = overloaded || afterForwardOverload;
    TParsedResultType collectedResult;
    for (;;) {
        if (Tok() == T::toEndOfFile) SyntaxError(185);
        if (IsFixedKw()) {
            switch (c.CurrKeyword()) {
            case K::sAsm:
                RequireLanguage(TLanguageFeature::lfAsm, 181);
                ParseAsmBody(sub, declLoc);
                break;
            case K::sBegin:
                ParseSubprogramBody(sub, declLoc);
                break;
            case K::sClass:
            case K::sEnd:
            case K::sInterrupt:
                Next();
                continue;
            case K::sConst:
            case K::sResourceString:
                ParseConstSection(nullptr);
                continue;
            case K::sLabel:
                ParseLabelSection();
                continue;
            case K::sType:
                ParseTypeSection(nullptr);
                continue;
            case K::sVar:
                ParseVarSection();
                continue;
            case K::sFunction:
            case K::sProcedure:
                ParseSubprogram(c.CurrKeyword() == K::sFunction ? IK::ikFunc : IK::ikProc, true);
                continue;
            case K::sInline:
                if (Accepts(TLanguageFeature::lfOldInlineBody)) {
                    ParseOldInlineBody(sub, declLoc);
                    break;
                }
                RequireLanguage(TLanguageFeature::lfNewInline, 182);
                AddDirective(sub, TDirective::pdNewInline);
                Next();
                continue;
            case K::sLibrary: {
                bool ends = false;
                ApplyRoutineDirective(sub, declLoc, ends);
                continue;
            }
            default:
                SyntaxError(183);
            }
            break;
        }
        if (Tok() == T::toSymbol) {
            bool ends = false;
            if (!ApplyRoutineDirective(sub, declLoc, ends)) SyntaxError(180);
            if (ends) break;
            continue;
        }
        switch (Tok()) {
        case T::toColon: {
            if (!IsFunctionKind(Kind)) SyntaxError(184);
            TPascalFunction* fn = AsFunction(sub);
            if (collecting || !fn) {
                collectedResult = ParseResultType(nullptr);
            } else {
                ParseResultType(fn);
                if (Compiler() != TCompilerVersion::BP7 && c.TopSubProgRecord())
                    c.TopSubProgRecord()->SetTypeForResult(fn->ResultType(), Finder());
            }
            continue;
        }
        case T::toLeftPar:
            if (collecting)
                ParseParameterBlock(nullptr, true);
            else
                ParseParameterBlock(sub, false);
            continue;
        case T::toLeftBrack:
            ParseAttribute();
            continue;
        case T::toSemicolon:
            if (firstSemicolon && CompilerAtLeast(Compiler(), TCompilerVersion::D4)) {
                firstSemicolon = false;
                if (collecting) {
                    // The parameters written here pick the declaration among the overloads. Every
                    // candidate is compared with the same written list, which is dropped afterwards.
                    std::vector<TAbsSubprog*> candidates;
                    CollectUnimplementedOverloads(sub, candidates);
                    TAbsSubprog* match = nullptr;
                    for (TAbsSubprog* candidate : candidates)
                        if ((match = MatchOverloadByParams(candidate)) != nullptr) break;
                    // Another overload: a routine of its own with the parameters written here (the
                    // one made for this heading, when no declaration announced it).
                    const bool ownRoutine = !match && (afterForwardOverload || madeHere);
                    if (ownRoutine) {
                        match = madeHere ? sub : newSub(outer);
                        for (TPascalParameter* p : FUnresolvedOverloadParams)
                            ObjectHandler().AdoptParameter(p, match);
                        if (TPascalFunction* fn = AsFunction(match)) ApplyResultType(fn, collectedResult);
                    }
                    FUnresolvedOverloadParams.clear();
                    // Without a match the heading stands for the declaration found by name, whose
                    // parameters the body uses.
                    sub = match ? match : sub;
                    ChangeSubProg(sub);
                    if (TPascalFunction* fn = AsFunction(sub); fn && ownRoutine &&
                                                               Compiler() != TCompilerVersion::BP7 &&
                                                               c.TopSubProgRecord())
                        c.TopSubProgRecord()->SetTypeForResult(fn->ResultType(), Finder());
                    collecting = false;
                }
            }
            Next();
            continue;
        default:
            SyntaxError(185);
        }
    }
    ClearPendingJumps();
    FCurrGenericTypeParams.resize(std::min(outerTypeParams, FCurrGenericTypeParams.size()));
}

TAbsSubprog* TCodeParser::FindImplementedDeclaration(TPascalIdKind Kind) {
    const std::string firstName(TokText());
    int32_t key = TokKey();
    int32_t numGeneric = 0;
    Next();
    if (Tok() == T::toLeftChevron) numGeneric = ParseGenericParams(nullptr);
    switch (Tok()) {
    case T::toColon:
    case T::toLeftPar:
    case T::toSemicolon:
        if (TAbsSubprog* s = Finder().FindImplementedSub(key, Kind, ModIndex())) return s;
        return UnimplementedForwardOverload(key);
    case T::toDot: {
        if (Context().CurrSubProg()) SyntaxError(143);
        if (numGeneric > 0) key = GenericNameKey(firstName, numGeneric, false);
        TPascalType* typ = nullptr;
        try {
            typ = key >= 0 ? Finder().FindStrucTuredType(key) : nullptr;
        } catch (const EInvalidCast&) {
            SyntaxError(555);
        }
        if (!typ) SyntaxError(146);
        if (FReported) CheckAmbiguousUnitReference(typ);
        for (;;) {
            ExpectSimpleIdentifier();
            const std::string member(TokText());
            const int32_t memberKey = TokKey();
            int32_t numMemberGeneric = 0;
            Next();
            if (Tok() == T::toLeftChevron) numMemberGeneric = ParseGenericParams(nullptr);
            if (Tok() == T::toDot) {
                const int32_t innerKey =
                    numMemberGeneric > 0 ? GenericNameKey(member, numMemberGeneric, false) : memberKey;
                TPascalType* inner = innerKey >= 0 ? Finder().FindInnerType(innerKey, typ) : nullptr;
                if (inner) {
                    typ = inner;
                    continue;
                }
                // No such inner type: the heading names nothing declared.
                SyntaxError(146);
            }
            TAbsSubprog* found =
                Finder().FindImplementedMethod(memberKey, Kind, typ, numMemberGeneric, FIsClassMember);
            FIsClassMember = false;
            return found;
        }
    }
    case T::toRightChevron:
        return nullptr;
    default:
        if (Tok() == T::toEquals || Tok() == T::toPlus || Tok() == T::toMinus || Tok() == T::toMultiply ||
            Tok() == T::toDiv || Tok() == T::toLeftChevron)
            return nullptr;
        SyntaxError(147);
    }
}

// --- headings of the interface part

void TCodeParser::ParseInterfaceHeading(TPascalIdKind Kind) {
    TParserContext& c = Context();
    c.SetMajorCodeType(TMajorCodeType::ctSubProgHeader);
    ClearPending();
    Next();
    if (!IsName()) SyntaxError(186);
    const std::string name(TokText());
    const TLoc loc = Location();
    TAbsSubprog* s = nullptr;
    if (Kind == IK::ikFunc) {
        s = TakePooledFunction(name, loc, c.CurrScope());
        Ids().FuncsList->AddId(s);
    } else {
        s = TakePooledProcedure(name, loc, c.CurrScope());
        Ids().ProcsList->AddId(s);
    }
    if (c.CurrScope() != TElementFlags::efLocal_Scope) Finder().AddSymbol(s);
    if (FInterfacedIds) FInterfacedIds->Add(s);
    Next();
    for (;;) {
        if (Tok() == T::toEndOfFile) return;
        if (IsFixedKw()) {
            switch (c.CurrKeyword()) {
            case K::sConst:
            case K::sResourceString:
                ParseConstSection(nullptr);
                continue;
            case K::sExports:
                ParseExportsClause();
                continue;
            case K::sFunction:
            case K::sImplementation:
            case K::sProcedure:
                return;
            case K::sInline:
                if (Accepts(TLanguageFeature::lfOldInlineBody)) {
                    ParseOldInlineBody(s, loc);
                    return;
                }
                RequireLanguage(TLanguageFeature::lfNewInline, 188);
                AddDirective(s, TDirective::pdNewInline);
                Next();
                continue;
            case K::sInterrupt:
                Next();
                continue;
            case K::sLabel:
                ParseLabelSection();
                continue;
            case K::sThreadVar:
                ParseVarSection();
                c.PopMinorDeclType(TMinorDeclType::dtThreadVarDeclaration);
                continue;
            case K::sType:
                ParseTypeSection(nullptr);
                continue;
            case K::sVar:
                ParseVarSection();
                continue;
            case K::sLibrary: {
                bool ends = false;
                ApplyRoutineDirective(s, loc, ends);
                continue;
            }
            default:
                SyntaxError(189);
            }
        }
        if (Tok() == T::toSymbol) {
            bool ends = false;
            if (!ApplyRoutineDirective(s, loc, ends)) SyntaxError(187);
            if (ends) return;
            continue;
        }
        switch (Tok()) {
        case T::toColon:
            if (Kind == IK::ikProc) SyntaxError(190);
            ParseResultType(AsFunction(s));
            continue;
        case T::toLeftPar:
            ParseParameterBlock(s, false);
            continue;
        case T::toLeftBrack:
            ParseAttribute();
            continue;
        case T::toSemicolon:
            Next();
            continue;
        default:
            SyntaxError(191);
        }
    }
}

// --- method headings inside types

TAbsSubprog* TCodeParser::CreateMemberSubprogram(TPascalIdKind Kind, TPascalType* Owner,
                                                 std::string_view Name, TLoc Loc, bool LinkOwner) {
    TAbsSubprog* e = nullptr;
    switch (Kind) {
    case IK::ikClassConstructor:
    case IK::ikRecordConstructor:
    case IK::ikConstructor: {
        TPascalConstructor* ctor = ObjectHandler().AddConstructor(Name, Loc, FStructScope);
        ctor->ResultVar()->SetPasType(Owner);
        e = ctor;
        break;
    }
    case IK::ikClassDestructor:
    case IK::ikRecordDestructor:
    case IK::ikDestructor:
        e = ObjectHandler().AddDestructor(Name, Loc, FStructScope);
        break;
    case IK::ikClassFunc:
    case IK::ikRecordFunc:
    case IK::ikDispInterfaceFunc:
    case IK::ikInterfaceFunc:
        e = ObjectHandler().AddStrucFunction(Name, Loc, FStructScope,
                                             Kind == IK::ikDispInterfaceFunc || Kind == IK::ikInterfaceFunc);
        break;
    case IK::ikClassOperator:
    case IK::ikRecordOperator:
    case IK::ikOperator: {
        std::vector<TAbsBaseElement*> chained;
        e = ObjectHandler().AddStrucOperator(Name, Loc, FStructScope, Owner, &chained);
        for (TAbsBaseElement* op : chained)
            if (FOverloaded->IndexOf(op) < 0) FOverloaded->Add(op);
        break;
    }
    default:
        e = ObjectHandler().AddStrucProcedure(Name, Loc, FStructScope);
        break;
    }
    if (LinkOwner) e->SetOwner(Owner);
    return e;
}

void TCodeParser::ParseMemberSubprogram(TPascalIdKind Kind, TPascalType* Owner) {
    TParserContext& c = Context();
    ClearPending();
    ExpectSimpleIdentifier();
    const std::string name(TokText());
    const TLoc loc = Location();
    Next();
    bool generic = false;
    if (Tok() == T::toLeftChevron) {
        int idx = -1;
        if (c.HasDotAfterGenerics(idx)) {
            // IFoo<T>.Bar = Baz: the generic part belongs to the interface name.
            c.MoveTo(idx);
            Next();
        } else {
            generic = true;
        }
    }
    if (Tok() == T::toDot) {
        if (Owner && Owner->HasInterface() && (Kind == IK::ikClassFunc || Kind == IK::ikClassProc)) {
            ExpectSimpleIdentifier();
            const std::string interfaceMethod(TokText());
            ExpectToken(T::toEquals);
            ExpectSimpleIdentifier();
            const std::string impl(TokText());
            ExpectSemicolon();
            AddMethodResolution(Owner, name, Kind, impl, interfaceMethod);
            Next();
            FAttributesBeforeMember = false;
            return;
        }
        SyntaxError(91);
    }
    TAbsSubprog* e = CreateMemberSubprogram(Kind, Owner, generic ? name + "<>" : name, loc, !generic);
    // A method with attributes ([Test], [MVCPath('/x')]) is there to be found and called through RTTI.
    if (FAttributesBeforeMember) e->SetPossiblyUsed(true);
    FAttributesBeforeMember = false;
    bool atDirectives = false;
    while (!atDirectives) {
        switch (Tok()) {
        case T::toSemicolon:
            Next();
            atDirectives = true;
            break;
        case T::toColon:
            if (!IsFunctionKind(Kind)) SyntaxError(92);
            ParseResultType(AsFunction(e));
            break;
        case T::toLeftPar:
            ParseParameterBlock(e, false);
            break;
        case T::toLeftChevron:
            ParseGenericParams(e);
            if (generic && !e->Owner()) e->SetOwner(Owner);
            break;
        case T::toSymbol:
            if (IsFixedKw()) SyntaxError(95);
            // A directive without the semicolon before it; it consumes its own.
            if (!ApplyMemberDirective(e, Owner)) SyntaxError(96);
            atDirectives = true;
            break;
        default:
            SyntaxError(96);
        }
    }
    for (;;) {
        if (Tok() == T::toSymbol) {
            if (IsKw(K::sInline)) {
                RequireLanguage(TLanguageFeature::lfNewInline, 93);
                AddDirective(e, TDirective::pdNewInline);
                ExpectSemicolon();
                Next();
                continue;
            }
            if (IsFixedKw() && !IsKw(K::sLibrary)) break;
            if (ApplyMemberDirective(e, Owner)) continue;
            break;
        }
        if (Tok() == T::toLeftBrack) {
            // The attributes of the next member.
            ParseAttribute();
            FAttributesBeforeMember = true;
            continue;
        }
        if (Tok() == T::toEndOfFile || Tok() == T::toRightChevron) break;
        SyntaxError(94);
    }
    NoteOverriddenOverloads(e, Owner);
    if (Owner && Owner->HasInterface()) {
        TIdentifierLists& ids = Ids();
        if (TAbsSubprog* m =
                ResolveInterfaceMethodMapping(e, Owner, *ids.StrucFuncsList, *ids.StrucProcsList)) {
            if (e->IsExactlyStrucFunction() && m->IsExactlyStrucFunction())
                static_cast<TPascalStrucFunction*>(e)->SetImplInterfaceFunction(
                    static_cast<TPascalStrucFunction*>(m));
            else if (e->IsExactlyStrucProcedure() && m->IsExactlyStrucProcedure())
                static_cast<TPascalStrucProcedure*>(e)->SetImplInterfaceProcedure(
                    static_cast<TPascalStrucProcedure*>(m));
        }
    }
}

// --- parameters and results

void TCodeParser::ParseParameterBlock(TAbsSubprog* Sub, bool CollectUnresolved) {
    const TNestingGuard nesting(*this);
    TParserContext& c = Context();
    c.PushMinorDeclType(TMinorDeclType::dtParameterBlock);
    const bool create = Sub && !CollectUnresolved && Sub->NumParameters() == 0;
    FLastParameterCount = 0;
    const TToken open = Tok();
    const TLoc loc = Location();
    TElementFlags kind = TElementFlags::efValue_Param;
    int depth = 0;
    bool empty = true;
    Next();
    if (open == T::toLeftPar && Tok() == T::toRightPar && FReported && FStructures)
        FStructures->AnomalyMissingParams.AddLocation(loc);
    auto wordOfKind = [&](TElementFlags K) {
        kind = K;
        Next();
        if (!IsName() && Tok() != T::toLeftBrack) SyntaxError(168);
    };
    for (;;) {
        if (Tok() == T::toEndOfFile) SyntaxError(170);
        if (Tok() == T::toRightPar || Tok() == T::toRightBrack) {
            if (depth == 0) {
                Next();
                break;
            }
            --depth;
            Next();
            continue;
        }
        if (Tok() == T::toLeftPar) {
            ++depth;
            Next();
            continue;
        }
        if (Tok() == T::toLeftBrack) {
            ParseAttribute();
            continue;
        }
        if (Tok() == T::toSemicolon) {
            Next();
            continue;
        }
        if (Tok() != T::toSymbol) SyntaxError(169);
        if (IsKw(K::sConst)) {
            wordOfKind(TElementFlags::efConst_Param);
            continue;
        }
        if (IsKw(K::sVar)) {
            wordOfKind(TElementFlags::efVar_Param);
            continue;
        }
        if (IsFixedKw()) break;
        if (Directive() == K::sOut && PeekToken() != T::toColon && PeekToken() != T::toComma) {
            wordOfKind(TElementFlags::efOut_Param);
            continue;
        }
        ParseParameterNames(create, CollectUnresolved, kind, Sub);
        kind = TElementFlags::efValue_Param;
        empty = false;
    }
    if (create && !empty) Sub->SetDeclarationEndsLine(c.CurrLine());
    c.PopMinorDeclType(TMinorDeclType::dtParameterBlock);
    PublishPendingLocals();
    ClearPending();
}

void TCodeParser::ParseParameterNames(bool Create, bool CollectUnresolved, TElementFlags Kind,
                                      TAbsSubprog* Sub) {
    ClearPending();
    bool lastWasName = false;
    bool typed = false;
    const std::size_t firstType = FRoutineParamTypes ? FRoutineParamTypes->size() : 0;
    for (;;) {
        if (Tok() == T::toEndOfFile) SyntaxError(167);
        if (IsName()) {
            if (lastWasName) SyntaxError(166);
            TPascalParameter* p = nullptr;
            if (Create) {
                p = ObjectHandler().AddParameter(Location(), Kind);
                p->SetSubProgOwner(Sub);
                Sub->AddParam(p);
            } else if (CollectUnresolved) {
                p = TakePooledParameter(TokText(), Location(), TElementFlags::efLocal_Scope, Kind);
                FUnresolvedOverloadParams.push_back(p);
            }
            AddPending(TokText(), p);
            if (FRoutineParamKinds) FRoutineParamKinds->push_back(Kind);
            if (FRoutineParamTypes) FRoutineParamTypes->push_back(nullptr);
            ++FLastParameterCount;
            lastWasName = true;
            Next();
            continue;
        }
        switch (Tok()) {
        case T::toComma:
            lastWasName = false;
            Next();
            continue;
        case T::toColon: {
            TPascalType* t = ParseParameterType();
            if (FRoutineParamTypes)
                std::fill(FRoutineParamTypes->begin() + static_cast<std::ptrdiff_t>(firstType),
                          FRoutineParamTypes->end(), t);
            typed = true;
            continue;
        }
        case T::toEquals: {
            RequireLanguage(TLanguageFeature::lfDefaultParameter, 4);
            TPascalType* steer = nullptr;
            for (int32_t i = 0; i < NumPending(); ++i) {
                TAbsElement* e = PendingAt(i);
                if (e && e->IsExactlyParameter()) {
                    auto* p = static_cast<TPascalParameter*>(e);
                    p->SetIsDefaultParam(true);
                    if (!steer) steer = p->PasType();
                }
            }
            ParseValue(nullptr, steer, false, false, false);
            continue;
        }
        default:
            break;
        }
        break;
    }
    if (!typed) MarkPendingParamsUntyped();
}

void TCodeParser::MarkPendingParamsUntyped() {
    for (int32_t i = 0; i < NumPending(); ++i) {
        TAbsElement* e = PendingAt(i);
        if (!e || !e->IsExactlyParameter()) continue;
        auto* p = static_cast<TPascalParameter*>(e);
        switch (p->ParamType()) {
        case TElementFlags::efConst_Param:
            p->SetParamType(TElementFlags::efUntypedConst_Param);
            break;
        case TElementFlags::efVar_Param:
            p->SetParamType(TElementFlags::efUntypedVar_Param);
            break;
        case TElementFlags::efOut_Param:
            p->SetParamType(TElementFlags::efUntypedOut_Param);
            break;
        default:
            break;
        }
        p->SetPasTypeKind(KT::ktUnknown);
    }
}

TPascalType* TCodeParser::ParseParameterType() {
    Next();
    if (IsKw(K::sArray)) {
        ParseArrayType(true);
        return nullptr;
    }
    if (IsKw(K::sFile)) {
        ParseFileType();
        return nullptr;
    }
    if (IsKw(K::sString)) {
        ParseStringType(false);
        return nullptr;
    }
    if (IsFixedKw()) SyntaxError(243);
    if (!IsName()) SyntaxError(244);
    TAbsBaseElement* t = ParseDesignator(TIdKindFilter{TPascalIdKind::ikType}, nullptr, nullptr, -1, nullptr);
    ApplyTypeToPending(t);
    return t && t->IsExactlyType() ? static_cast<TPascalType*>(t) : nullptr;
}

TParsedResultType TCodeParser::ParseResultType(TPascalFunction* Fn) {
    TParserContext& c = Context();
    c.PushMinorDeclType(TMinorDeclType::dtTypeSpecification);
    PublishPendingLocals();
    Next();
    TParsedResultType parsed;
    if (IsKw(K::sString)) {
        parsed.IsString = true;
        parsed.Type = StringTypeOfCompiler();
        Next();
    } else if (IsFixedKw()) {
        SyntaxError(241);
    } else if (!IsName()) {
        SyntaxError(242);
    } else {
        TAbsBaseElement* t =
            ParseDesignator(TIdKindFilter{TPascalIdKind::ikType}, nullptr, nullptr, -1, nullptr);
        if (t && t->IsExactlyType()) parsed.Type = static_cast<TPascalType*>(t);
    }
    ApplyResultType(Fn, parsed);
    if (Tok() == T::toLeftChevron) ParseGenericParams(nullptr);
    c.PopMinorDeclType(TMinorDeclType::dtTypeSpecification);
    return parsed;
}

void TCodeParser::ApplyResultType(TPascalFunction* Fn, const TParsedResultType& Parsed) {
    TPascalVariable* result = Fn && !Fn->ResultType() ? Fn->ResultVar() : nullptr;
    if (!result) return;
    if (Parsed.IsString) {
        if (Parsed.Type) result->SetPasType(Parsed.Type);
        using V = TCompilerVersion;
        result->SetPasTypeKind(CompilerAtLeast(Compiler(), V::D2009Win)      ? KT::ktUnicodeString
                               : Compiler() == V::BP7 || Compiler() == V::D1 ? KT::ktShortString
                                                                             : KT::ktAnsiString);
        return;
    }
    if (!Parsed.Type) return;
    result->SetPasType(Parsed.Type);
    if (result->PasTypeKind() == TPascalKindOfType::ktClassUndefined ||
        result->PasTypeKind() == TPascalKindOfType::ktInterfaceUndefined ||
        result->PasTypeKind() == TPascalKindOfType::ktDispInterfaceUndefined)
        NoteForwardTyped(result);
}

// --- external, asm and old inline bodies

void TCodeParser::ParseExternalTail(TAbsSubprog* Sub) {
    // A routine heading of the interface part was never pushed: popping then would end the
    // interface scope for everything after it.
    if (Context().CurrSubProg() == Sub) PopSubProg(true);
    Next();
    auto endsTail = [&] {
        switch (Context().CurrKeyword()) {
        case K::sBegin:
        case K::sConst:
        case K::sConstructor:
        case K::sDestructor:
        case K::sEnd:
        case K::sFunction:
        case K::sProcedure:
        case K::sResourceString:
        case K::sType:
        case K::sVar:
            return Tok() == T::toSymbol;
        default:
            return false;
        }
    };
    if (IsFixedKw()) {
        if (IsKw(K::sBegin) || IsKw(K::sEnd) || IsKw(K::sFunction) || IsKw(K::sProcedure)) return;
        SyntaxError(126);
    }
    if (Tok() == T::toSemicolon) return;
    if (Tok() != T::toSymbol && Tok() != T::toAnsiString && Tok() != T::toUnicodeString &&
        Tok() != T::toLeftPar)
        SyntaxError(127);
    // The library: a name, a string or an expression, up to the directive words that follow it.
    if (!(Tok() == T::toSymbol &&
          (Directive() == K::sName || Directive() == K::sIndex || Directive() == K::sDependency)))
        ParseValue(nullptr, nullptr, true, false, false, TValueEnd::veExternal);
    for (;;) {
        if (Tok() == T::toRightPar) {
            Next();
            continue;
        }
        if (Tok() == T::toSemicolon) return;
        if (Tok() != T::toSymbol) SyntaxError(128);
        if (IsFixedKw()) return;
        switch (Directive()) {
        case K::sDependency:
            AddDirective(Sub, TDirective::pdDependency);
            break;
        case K::sIndex:
            AddDirective(Sub, TDirective::pdIndex);
            break;
        case K::sName:
            AddDirective(Sub, TDirective::pdName);
            break;
        default:
            SyntaxError(28);
        }
        ParseValue(nullptr, nullptr, true, false, false, TValueEnd::veExternal);
        if (endsTail()) return;
    }
}

void TCodeParser::ParseAsmBody(TAbsSubprog* Sub, TLoc DeclLocation) {
    NoteImplementationBegins(Sub, DeclLocation, true);
    AddDirective(Sub, TDirective::pdAsmMacro);
    SkipAsmBlock();
    if (Context().CurrSubProg() == Sub) PopSubProg(true);
    Next();
}

void TCodeParser::ParseOldInlineBody(TAbsSubprog* Sub, TLoc DeclLocation) {
    NoteImplementationBegins(Sub, DeclLocation, false);
    AddDirective(Sub, TDirective::pdInlineMacro);
    SkipParenthesised();
    const TLoc loc = Location();
    Sub->SetCodeEndsLoc(loc);
    ParserHostServices().NoteSubprogramCodeEnds(ModIndex(), Sub, loc.GetLine());
    if (Context().CurrSubProg() == Sub) PopSubProg(true);
    Next();
}

} // namespace rux
