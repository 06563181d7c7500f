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

using CK = TCodeKind;
using Tok = TToken;
using PKT = TPascalKindOfType;
using PIK = TPascalIdKind;

// The directive that a directive word records in a routine's or a method's heading, for the words that
// read nothing more after them; pdNone for every other word.
TDirective DirectiveOfWord(CK Word) {
    // Both directive readers call this from case groups whose words are listed here, so pdNone
    // never reaches AddDirective through them. A word that needs a check, a value or extra
    // bookkeeping, such as override, message or overload, has a case of its own there and would
    // give pdNone here.
    switch (Word) {
    case CK::sAssembler:
        return TDirective::pdAssembler;
    case CK::sCdecl:
        return TDirective::pdCdecl;
    case CK::sExperimental:
        return TDirective::pdExperimental;
    case CK::sExport:
        return TDirective::pdExport;
    case CK::sFar:
        return TDirective::pdFar;
    case CK::sFinal:
        return TDirective::pdFinal;
    case CK::sPlatform:
        return TDirective::pdPlatform;
    case CK::sRegister:
        return TDirective::pdRegister;
    case CK::sSafecall:
        return TDirective::pdSafecall;
    case CK::sStatic:
        return TDirective::pdStatic;
    case CK::sStdcall:
        return TDirective::pdStdcall;
    case CK::sVarArgs:
        return TDirective::pdVarargs;
    default:
        return TDirective::pdNone;
    }
}

// Tells whether a heading of this kind may have a colon and a result type. Operators count as
// functions; constructors, destructors and procedures do not, so a colon in their heading is a
// syntax error in the callers.
bool IsFunctionKind(PIK Kind) {
    switch (Kind) {
    case PIK::ikFunc:
    case PIK::ikClassFunc:
    case PIK::ikRecordFunc:
    case PIK::ikOperator:
    case PIK::ikClassOperator:
    case PIK::ikRecordOperator:
    case PIK::ikDispInterfaceFunc:
    case PIK::ikInterfaceFunc:
        return true;
    default:
        return false;
    }
}

// The element class is tested before the static_cast. Null and anything outside the function
// family give nullptr, which ParseResultType accepts: it then still reads the type but stores it
// nowhere.
TPascalFunction* AsFunction(TAbsElement* E) {
    return E && element_class::IsFunctionFamily(E->ElementClass()) ? static_cast<TPascalFunction*>(E)
                                                                   : nullptr;
}

// The subprogram of an overloaded list entry when it has the name key and the owner of S, else nil. The
// lists are walked for every subprogram heading, so the name key, which rules out nearly every entry,
// is compared first.
TAbsSubprog* Namesake(void* P, const TAbsSubprog* S) {
    // S must not be null, while an empty list entry is passed over. S matches itself when it is in
    // the list, so a caller that wants another routine has to exclude S, as LinkOverloadPartner
    // does.
    auto* e = static_cast<TAbsElement*>(P);
    if (!e || e->NameKey() != S->NameKey() || !e->IsSubprog() || !e->SameOwner(S)) return nullptr;
    return static_cast<TAbsSubprog*>(e);
}

} // namespace

// --- directives and overload bookkeeping

void TCodeParser::AddDirective(TAbsElement* E, TDirective D) {
    // A forward directive in interfaced scope is recorded as an anomaly, not refused, and only
    // while FReported is set and there is a structure collection to hold it.
    if (!E) return;
    E->SetDirective(D, true);
    if (D == TDirective::pdOverload && E->IsSubprog()) LinkOverloadPartner(static_cast<TAbsSubprog*>(E));
    if (D == TDirective::pdForward && FReported && FStructures &&
        Context().CurrScope() == TElementFlags::efInterfaced_Scope)
        FStructures->AnomalyInterfacedForward.AddLocation(Location());
}

void TCodeParser::LinkOverloadPartner(TAbsSubprog* E) {
    // The walk goes backwards, so the partner is the namesake noted last. With P1, P2 and P3 noted
    // in that order, P1 finds nobody, P2 is linked to P1 and P3 to P2, which makes a chain through
    // all three.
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
    // The directive comes first, so the partner is looked up while a new E is not yet in the list.
    // The IndexOf test keeps entries unique: HasSeveralOverloads counts entries, and a routine
    // listed twice would pass for two overloads.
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
    // Work is needed only if E overrides or is itself overloaded. Otherwise two methods of one
    // name are left as they are.
    if (!Owner || (!overrides && !E->IsOverloaded())) return;
    const TMembers& members = E->IsClassMethod() ? Owner->ClassMembers() : Owner->Members();
    for (TAbsBaseElement* m : members.Items()) {
        if (m == E || m->NameKey() != E->NameKey() || !m->IsSubprog() || m->IsOverloaded()) continue;
        // At least one of the pair must carry override. For the two Seek methods, the call for the
        // second finds the first as m, notes it as overloaded and then notes E, so E gets the
        // first as its partner.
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
        // Only free routines qualify: an entry with an owning type or an enclosing routine is
        // passed over, and so is one declared in another module. The list is walked from the
        // front, so the forward overload noted first and still without a body is returned.
        auto* e = static_cast<TAbsElement*>(item);
        if (!e || e->NameKey() != NameKey || !e->IsSubprog() || e->HasOwner() || e->HasSubprogOwner())
            continue;
        auto* s = static_cast<TAbsSubprog*>(e);
        if (s->HasDirective(TDirective::pdForward) && !s->Implemented() && s->ModuleIndex() == ModIndex())
            return s;
    }
    return nullptr;
}

bool TCodeParser::HasSeveralOverloads(const TAbsSubprog* S) const {
    // S counts itself when it is listed, so true means that at least one further overload exists.
    // Operators are counted only with operators and other routines only with their like. The walk
    // stops at the second hit, as the exact number is not needed.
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
    // S itself is among the results if it is listed and has no body yet. The order is that of the
    // overload list, and List is appended to, not cleared.
    for (void* item : FOverloaded->L()) {
        TAbsSubprog* e = Namesake(item, S);
        if (e && !e->Implemented()) List.push_back(e);
    }
}

TAbsSubprog* TCodeParser::MatchOverloadByParams(const TAbsSubprog* C) {
    // C supplies the name, the owner and the number of generic parameters; the parameters come
    // from FUnresolvedOverloadParams. For a written (A: Integer; B: string), n is 2 and an
    // overload with one parameter drops out on the count, which also keeps GetParam(p) within
    // range. With n = 0 the first unimplemented overload without parameters matches.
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
    // A routine that already has its body keeps its first recorded position. The body readers
    // therefore call this before they skip or read anything, while Location() still stands at the
    // start of the body.
    if (!Sub || Sub->Implemented()) return;
    RefRegistrator().AddImplementationBegins(DeclLocation, Sub);
    const TLoc loc = Location();
    // An old inline body passes false here: its begin is reported to the host and the reference
    // registrator, but not stored in the routine.
    if (SetCodeBegins) Sub->SetCodeBeginsLoc(loc);
    ParserHostServices().NoteSubprogramCodeBegins(ModIndex(), Sub, loc.GetLine());
}

bool TCodeParser::ApplyRoutineDirective(TAbsSubprog* Sub, TLoc DeclLocation, bool& Ends) {
    // False means that the current word is no directive and nothing was consumed, so the caller
    // reports the error. Ends is set for external and forward, after which the heading has no more
    // to read and the caller must leave its loop.
    Ends = false;
    // library is a fixed keyword, which the callers handle in their keyword branch, so it is
    // tested before Directive() is asked. It leaves Ends false, which is why those callers can
    // ignore that result.
    if (IsKw(CK::sLibrary)) {
        AddDirective(Sub, TDirective::pdLibrary);
        Next();
        return true;
    }
    const TCodeKind d = Directive();
    switch (d) {
    case CK::sNone:
        return false;
    case CK::sAssembler:
    case CK::sCdecl:
    case CK::sExperimental:
    case CK::sFar:
    case CK::sPlatform:
    case CK::sRegister:
    case CK::sSafecall:
    case CK::sStdcall:
    case CK::sVarArgs:
        AddDirective(Sub, DirectiveOfWord(d));
        break;
    case CK::sDeprecated:
        AddDirective(Sub, TDirective::pdDeprecated);
        Next();
        // The message after deprecated is optional. A string literal or a single name is passed
        // over; a semicolon is left to the loop of the caller.
        if (Tok() == Tok::toAnsiString || Tok() == Tok::toUnicodeString || IsName()) Next();
        return true;
    case CK::sExternal:
        AddDirective(Sub, TDirective::pdExternal);
        RefRegistrator().AddImplementationBegins(DeclLocation, Sub);
        // An external routine has no code in this source. Its begin is registered at the
        // declaration, while the position of its code is set to undefined.
        Sub->SetCodeBeginsLoc(UndefinedLoc);
        ParseExternalTail(Sub);
        Ends = true;
        return true;
    case CK::sForward:
        AddDirective(Sub, TDirective::pdForward);
        Next();
        // The semicolon after forward is consumed here, unlike the one after an external tail,
        // which stays current for the caller. The scope is closed only if Sub is the current
        // routine, because a heading of the interface part was never pushed.
        if (Tok() == Tok::toSemicolon) Next();
        if (Context().CurrSubProg() == Sub) PopSubProg(true);
        Ends = true;
        return true;
    case CK::sLocal:
        if (Context().CurrScope() == TElementFlags::efInterfaced_Scope)
            SyntaxError(kSyntaxErrorInterfacedLocalRoutine);
        AddDirective(Sub, TDirective::pdLocal);
        break;
    case CK::sOverload:
        NoteOverloaded(Sub);
        break;
    default:
        // pascal, near, export and the like: accepted, nothing to record.
        break;
    }
    // The cases that break out of the switch leave the directive word current, and this steps past
    // it. Cases that read more return by themselves.
    Next();
    return true;
}

bool TCodeParser::ApplyMemberDirective(TAbsSubprog* Sub, TPascalType* Owner) {
    // A word followed by ":" or "," names the next field (Message: string).
    if (PeekToken() == Tok::toColon || PeekToken() == Tok::toComma) return false;
    // Without an owner the kind is unknown, so classLike is false and abstract, override, virtual
    // and reintroduce are all refused.
    const PKT ownerKind = Owner ? Owner->PasTypeKind() : PKT::ktUnknown;
    const bool classLike =
        ownerKind == PKT::ktClass || ownerKind == PKT::ktObject || ownerKind == PKT::ktRecord;
    const bool dispOwner = ownerKind == PKT::ktDispInterface;
    const bool ctorDtor = Sub->IsExactlyConstructor() || Sub->IsExactlyDestructor();
    const bool automated = FStructScope == TElementFlags::efAutomated_Member;
    // The last directive of a member may go without its semicolon when the next member, a
    // visibility section or the end of the body follows (procedure A; overload <line break>
    // procedure A(X: Integer); overload;), as the compiler reads it.
    auto expectSemicolon = [&] {
        if (Tok() == Tok::toSemicolon) {
            Next();
            return;
        }
        // library and inline are fixed keywords that can also be the next directive of the same
        // member, so they do not excuse a missing semicolon. Other fixed keywords and visibility
        // words start something new and do.
        if (Tok() == Tok::toSymbol && !IsKw(CK::sLibrary) && !IsKw(CK::sInline) &&
            (IsFixedKw() || IsVisibilityWord()))
            return;
        SyntaxError(kSyntaxErrorSemicolonExpected);
    };
    if (IsKw(CK::sLibrary)) {
        AddDirective(Sub, TDirective::pdLibrary);
        Next();
        expectSemicolon();
        return true;
    }
    const TCodeKind d = Directive();
    switch (d) {
    case CK::sAbstract:
        if (!classLike) SyntaxError(kSyntaxErrorAbstractOutsideClassLike);
        // The test sees only directives already read, so the order in the source counts: virtual
        // or override has to stand before abstract.
        if (!Sub->IsVirtual() && !Sub->HasDirective(TDirective::pdOverride))
            SyntaxError(kSyntaxErrorAbstractNotVirtual);
        AddDirective(Sub, TDirective::pdAbstractMethod);
        break;
    case CK::sCdecl:
        if (dispOwner) SyntaxError(kSyntaxErrorCdeclInDispInterface);
        if (ctorDtor || automated) SyntaxError(kSyntaxErrorCdeclOnConstructorOrAutomated);
        AddDirective(Sub, TDirective::pdCdecl);
        break;
    case CK::sDeprecated:
        AddDirective(Sub, TDirective::pdDeprecated);
        Next();
        if (Tok() == Tok::toAnsiString || Tok() == Tok::toUnicodeString) Next();
        expectSemicolon();
        return true;
    case CK::sDispId:
        if (ownerKind != PKT::ktInterface && !dispOwner) SyntaxError(kSyntaxErrorDispIdOutsideInterface);
        AddDirective(Sub, TDirective::pdDispid);
        // The value is read up to its end, where the semicolon is expected. The return skips the
        // common Next() at the end of the method, which would lose a token here. The message
        // directive works in the same way.
        ParseValue(nullptr, nullptr, false, false, false);
        expectSemicolon();
        return true;
    case CK::sDynamic:
        if (ownerKind != PKT::ktClass) SyntaxError(kSyntaxErrorDynamicOutsideClass);
        if (automated) SyntaxError(kSyntaxErrorAutomatedDynamic);
        AddDirective(Sub, TDirective::pdDynamic);
        break;
    case CK::sExperimental:
    case CK::sExport:
    case CK::sFinal:
    case CK::sPlatform:
    case CK::sStatic:
    case CK::sVarArgs:
        AddDirective(Sub, DirectiveOfWord(d));
        break;
    case CK::sLocal:
        if (Context().CurrScope() == TElementFlags::efInterfaced_Scope)
            SyntaxError(kSyntaxErrorInterfacedLocalMethod);
        AddDirective(Sub, TDirective::pdLocal);
        break;
    case CK::sMessage:
        if (dispOwner) SyntaxError(kSyntaxErrorMessageInDispInterface);
        AddDirective(Sub, TDirective::pdMessage);
        ParseValue(nullptr, nullptr, false, false, false);
        expectSemicolon();
        return true;
    case CK::sOverload:
        if (dispOwner) SyntaxError(kSyntaxErrorOverloadInDispInterface);
        NoteOverloaded(Sub);
        break;
    case CK::sOverride:
        if (!classLike) SyntaxError(kSyntaxErrorOverrideOutsideClassLike);
        AddDirective(Sub, TDirective::pdOverride);
        // An override of an overloaded method joins the overload list even when its own heading
        // does not say overload. Otherwise its implementation would be matched by name alone.
        if (OverridesOverloadedMethod(Sub)) NoteOverloaded(Sub);
        if (Accepts(TLanguageFeature::lfStrictVisibility) && PeekToken() == Tok::toSymbol &&
            SameTextAscii(PeekText(), "final")) {
            // In "override final" the two words stand without a semicolon between them. This step
            // makes final the current word, so that the common Next() at the end moves past it,
            // just as it does past a lone override.
            Next();
            AddDirective(Sub, TDirective::pdFinal);
        }
        break;
    case CK::sPascal:
        if (dispOwner) SyntaxError(kSyntaxErrorPascalInDispInterface);
        if (ctorDtor || automated) SyntaxError(kSyntaxErrorPascalOnConstructorOrAutomated);
        AddDirective(Sub, TDirective::pdPascal);
        break;
    case CK::sRegister:
        if (dispOwner) SyntaxError(kSyntaxErrorRegisterInDispInterface);
        AddDirective(Sub, TDirective::pdRegister);
        break;
    case CK::sReintroduce:
        if (!classLike) SyntaxError(kSyntaxErrorReintroduceOutsideClassLike);
        // As with abstract, only earlier directives count: "reintroduce; virtual;" passes this
        // test, while reintroduce after virtual does not.
        if (Sub->IsVirtual()) SyntaxError(kSyntaxErrorReintroduceVirtual);
        AddDirective(Sub, TDirective::pdReintroduce);
        break;
    case CK::sSafecall:
        if (dispOwner) SyntaxError(kSyntaxErrorSafecallInDispInterface);
        if (ctorDtor || automated) SyntaxError(kSyntaxErrorSafecallOnConstructorOrAutomated);
        AddDirective(Sub, TDirective::pdSafecall);
        break;
    case CK::sStdcall:
        if (dispOwner) SyntaxError(kSyntaxErrorStdcallInDispInterface);
        if (ctorDtor || automated) SyntaxError(kSyntaxErrorStdcallOnConstructorOrAutomated);
        AddDirective(Sub, TDirective::pdStdcall);
        break;
    case CK::sUnsafe:
        break;
    case CK::sVirtual:
        if (!classLike) SyntaxError(kSyntaxErrorVirtualOutsideClassLike);
        AddDirective(Sub, TDirective::pdVirtual);
        // What may follow virtual depends on the owner: in a class it can be final, while in an
        // object or a record anything but a semicolon is read as an index value.
        if (ownerKind == PKT::ktClass) {
            if (Accepts(TLanguageFeature::lfStrictVisibility) && PeekToken() == Tok::toSymbol &&
                SameTextAscii(PeekText(), "final")) {
                Next();
                AddDirective(Sub, TDirective::pdFinal);
            }
        } else if (PeekToken() != Tok::toSemicolon) {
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
    // One loop reads the parameters, the result, the directives and the local sections in whatever
    // order they come, until a body, forward or external ends the routine. A nested routine comes
    // back here through ParseLocalDeclarationSection, so the guard is held for the whole call.
    const TNestingGuard nesting(*this);
    TParserContext& Ctx = Context();
    ClearPendingJumps();
    PublishPendingLocals();
    Ctx.PopMinorCodeType(TMinorCodeType::mtInInherited);
    Ctx.SetMajorCodeType(TMajorCodeType::ctSubProgHeader);
    ClearPending();
    Next();
    if (!IsName()) SyntaxError(kSyntaxErrorSubprogramNameExpected);
    // The name and its place are copied before the lookup moves on to later tokens, because newSub
    // may need both much later, at the first semicolon.
    const std::string name(TokText());
    const TLoc nameLoc = Location();
    // A local routine leaves the type parameters of the method it belongs to in scope.
    const std::size_t outerTypeParams = Nested ? FCurrGenericTypeParams.size() : 0;
    TAbsSubprog* sub = nullptr;
    if (Nested) {
        // Inside another routine a heading can only complete a local forward declaration, so the
        // search stays within the current subprogram. This branch has to step past the name
        // itself, whereas FindImplementedDeclaration does so as part of its work.
        if (Kind == PIK::ikFunc)
            sub = Finder().FindLocalForwardFunc(name, Ctx.CurrSubProg());
        else if (Kind == PIK::ikProc)
            sub = Finder().FindLocalForwardProc(name, Ctx.CurrSubProg());
        Next();
    } else {
        sub = FindImplementedDeclaration(Kind);
    }
    // Makes a routine for a heading without a declaration. Only plain functions and procedures can
    // be made; a constructor, method or operator that was not found ends in the syntax error.
    auto newSub = [&](TAbsSubprog* Outer) {
        TAbsSubprog* made = nullptr;
        if (Kind == PIK::ikFunc)
            made = ObjectHandler().AddFunc(name, nameLoc);
        else if (Kind == PIK::ikProc)
            made = ObjectHandler().AddProc(name, nameLoc);
        else
            SyntaxError(kSyntaxErrorSubprogramKind);
        // A routine inside another one is counted with its enclosing routine and registered as a
        // symbol of the current scope, so this must run while that scope is still current.
        if (Outer) {
            made->SetSubProgOwner(Outer);
            Outer->SetNumLocalSubprogs(Outer->NumLocalSubprogs() + 1);
            Ctx.RegisterSymbol(made);
        }
        return made;
    };
    TAbsSubprog* const outer = Ctx.CurrSubProg();
    // A routine that no declaration announced (one more overload in a program) is made here.
    const bool madeHere = !sub;
    if (!sub) sub = newSub(outer);
    // With several overloads the name alone does not tell which one this heading implements.
    // Parameters and result are then only collected, and the choice waits for the first semicolon.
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
        if (Tok() == Tok::toEndOfFile) SyntaxError(kSyntaxErrorSubprogramToken);
        // Within this switch a break means that the body was read: it leads to the break below the
        // switch, which ends the loop. A case that only read a part of the heading or a local
        // section uses continue.
        if (IsFixedKw()) {
            switch (Ctx.CurrKeyword()) {
            case CK::sAsm:
                RequireLanguage(TLanguageFeature::lfAsm, kSyntaxErrorSubprogramAsmOnDotNet);
                ParseAsmBody(sub, declLoc);
                break;
            case CK::sBegin:
                ParseSubprogramBody(sub, declLoc);
                break;
            case CK::sClass:
            case CK::sEnd:
            case CK::sInterrupt:
                Next();
                continue;
            case CK::sInline:
                // inline has two meanings. Where the old inline body is accepted it stands for the
                // body and ends the routine; otherwise it is a directive and the heading goes on.
                if (Accepts(TLanguageFeature::lfOldInlineBody)) {
                    ParseOldInlineBody(sub, declLoc);
                    break;
                }
                RequireLanguage(TLanguageFeature::lfNewInline, kSyntaxErrorSubprogramEarlyInline);
                AddDirective(sub, TDirective::pdNewInline);
                Next();
                continue;
            case CK::sLibrary: {
                bool ends = false;
                ApplyRoutineDirective(sub, declLoc, ends);
                continue;
            }
            default:
                if (ParseLocalDeclarationSection(TLocalBlock::lbRoutine)) continue;
                SyntaxError(kSyntaxErrorSubprogramKeyword);
            }
            break;
        }
        if (Tok() == Tok::toSymbol) {
            bool ends = false;
            if (!ApplyRoutineDirective(sub, declLoc, ends)) SyntaxError(kSyntaxErrorSubprogramDirective);
            if (ends) break;
            continue;
        }
        switch (Tok()) {
        case Tok::toColon: {
            if (!IsFunctionKind(Kind)) SyntaxError(kSyntaxErrorSubprogramProcedureResult);
            TPascalFunction* fn = AsFunction(sub);
            // While overloads are undecided, sub may be the wrong one, so its result must not be
            // touched. The type is kept in collectedResult and is applied only if a new routine is
            // made. The same path reads the type when the declaration found is not a function.
            if (collecting || !fn) {
                collectedResult = ParseResultType(nullptr);
            } else {
                ParseResultType(fn);
                if (Compiler() != TCompilerVersion::BP7 && Ctx.TopSubProgRecord())
                    Ctx.TopSubProgRecord()->SetTypeForResult(fn->ResultType(), Finder());
            }
            continue;
        }
        case Tok::toLeftPar:
            if (collecting)
                ParseParameterBlock(nullptr, true);
            else
                ParseParameterBlock(sub, false);
            continue;
        case Tok::toLeftBrack:
            ParseAttribute();
            continue;
        case Tok::toSemicolon:
            // The first semicolon closes the parameters and the result, so the overload can be
            // chosen there. Later semicolons follow directives or local sections and are just
            // passed over.
            if (firstSemicolon && CompilerAtLeast(Compiler(), TCompilerVersion::D4)) {
                firstSemicolon = false;
                if (collecting) {
                    // The parameters written here pick the declaration among the overloads. Every
                    // candidate is compared with the same written list, which is dropped afterwards.
                    std::vector<TAbsSubprog*> candidates;
                    CollectUnimplementedOverloads(sub, candidates);
                    TAbsSubprog* match = nullptr;
                    // Each call compares the written parameters with the whole overload list; the
                    // candidate adds the number of generic parameters that has to agree. The first
                    // full match ends the search.
                    for (TAbsSubprog* candidate : candidates)
                        if ((match = MatchOverloadByParams(candidate)) != nullptr) break;
                    // Another overload: a routine of its own with the parameters written here (the
                    // one made for this heading, when no declaration announced it).
                    const bool ownRoutine = !match && (afterForwardOverload || madeHere);
                    // After "procedure P(A: Integer); overload; forward;" the heading "procedure
                    // P(S: string); overload;" matches nothing. As P(Integer) is a single forward
                    // overload, a second routine is made here, and the overload directive that
                    // follows is recorded on it, since sub is replaced below.
                    if (ownRoutine) {
                        match = madeHere ? sub : newSub(outer);
                        // The collected parameters were made without a routine to belong to. They
                        // are handed over here, before the list is cleared, so that the new
                        // routine has them when its body is read.
                        for (TPascalParameter* p : FUnresolvedOverloadParams)
                            ObjectHandler().AdoptParameter(p, match);
                        if (TPascalFunction* fn = AsFunction(match)) ApplyResultType(fn, collectedResult);
                    }
                    // The size of this list is the parameter count in MatchOverloadByParams. With
                    // two entries left over, a next heading with one parameter would be compared
                    // as if it had three.
                    FUnresolvedOverloadParams.clear();
                    // Without a match the heading stands for the declaration found by name, whose
                    // parameters the body uses.
                    sub = match ? match : sub;
                    // The routine pushed at the start was the one found by name. The scope is
                    // switched to the chosen one before directives, local sections and the body
                    // are read.
                    ChangeSubProg(sub);
                    if (TPascalFunction* fn = AsFunction(sub);
                        fn && ownRoutine && Compiler() != TCompilerVersion::BP7 && Ctx.TopSubProgRecord())
                        Ctx.TopSubProgRecord()->SetTypeForResult(fn->ResultType(), Finder());
                    collecting = false;
                }
            }
            Next();
            continue;
        default:
            SyntaxError(kSyntaxErrorSubprogramToken);
        }
    }
    ClearPendingJumps();
    // Drops the type parameters that this heading added. If the enclosing method has two and a
    // nested routine adds one, the list goes from three back to two; a routine that is not nested
    // leaves none. The minimum makes sure that resize never lengthens the list.
    FCurrGenericTypeParams.resize(std::min(outerTypeParams, FCurrGenericTypeParams.size()));
}

bool TCodeParser::ParseLocalDeclarationSection(TLocalBlock Block) {
    // False means that the keyword starts no local section and is still current, so the caller can
    // give its own error. A resourcestring section is refused in an anonymous method and allowed
    // in a named routine.
    const TCodeKind Kw = Context().CurrKeyword();
    switch (Kw) {
    case CK::sResourceString:
        if (Block == TLocalBlock::lbAnonymousMethod) return false;
        ParseConstSection(nullptr);
        return true;
    case CK::sConst:
        ParseConstSection(nullptr);
        return true;
    case CK::sLabel:
        ParseLabelSection();
        return true;
    case CK::sType:
        ParseTypeSection(nullptr);
        return true;
    case CK::sVar:
        ParseVarSection();
        return true;
    case CK::sFunction:
    case CK::sProcedure:
        ParseSubprogram(Kw == CK::sFunction ? PIK::ikFunc : PIK::ikProc, true);
        // The ";" after the nested routine: a named routine's declaration loop passes over it itself,
        // an anonymous method's would take it for its end.
        if (Block == TLocalBlock::lbAnonymousMethod && Tok() == Tok::toSemicolon) Next();
        return true;
    default:
        return false;
    }
}

TAbsSubprog* TCodeParser::FindImplementedDeclaration(TPascalIdKind Kind) {
    // Starts on the first name of the heading and moves past the whole, possibly dotted, name,
    // leaving the token after it current for ParseSubprogram. Null means that no declaration was
    // found.
    const std::string firstName(TokText());
    int32_t key = TokKey();
    int32_t numGeneric = 0;
    Next();
    if (Tok() == Tok::toLeftChevron) numGeneric = ParseGenericParams(nullptr);
    switch (Tok()) {
    case Tok::toColon:
    case Tok::toLeftPar:
    case Tok::toSemicolon:
        // A plain routine is searched by name first. The fallback covers overloads declared
        // forward when the one found by name already has its body.
        if (TAbsSubprog* s = Finder().FindImplementedSub(key, Kind, ModIndex())) return s;
        return UnimplementedForwardOverload(key);
    case Tok::toDot: {
        if (Context().CurrSubProg()) SyntaxError(kSyntaxErrorMethodImplementationInSubprogram);
        // The owner of a generic method is stored under a key made from its name and the number of
        // type parameters. For TList<T>.Add, the name TList with the count 1 gives the key, not
        // the plain name.
        if (numGeneric > 0) key = GenericNameKey(firstName, numGeneric, false);
        TPascalType* typ = nullptr;
        try {
            typ = key >= 0 ? Finder().FindStrucTuredType(key) : nullptr;
        } catch (const EInvalidCast&) {
            SyntaxError(kSyntaxErrorMethodOwnerLookup);
        }
        if (!typ) SyntaxError(kSyntaxErrorMethodOwnerNotFound);
        if (FReported) CheckAmbiguousUnitReference(typ);
        // Walks a dotted name from the outside in. For TOuter.TInner.Run the first round reads
        // TInner, sees another dot and makes it the current type; the second reads Run, sees no
        // dot and looks it up as a method of TInner.
        for (;;) {
            ExpectSimpleIdentifier();
            const std::string member(TokText());
            const int32_t memberKey = TokKey();
            int32_t numMemberGeneric = 0;
            Next();
            if (Tok() == Tok::toLeftChevron) numMemberGeneric = ParseGenericParams(nullptr);
            if (Tok() == Tok::toDot) {
                const int32_t innerKey =
                    numMemberGeneric > 0 ? GenericNameKey(member, numMemberGeneric, false) : memberKey;
                TPascalType* inner = innerKey >= 0 ? Finder().FindInnerType(innerKey, typ) : nullptr;
                if (inner) {
                    typ = inner;
                    continue;
                }
                // No such inner type: the heading names nothing declared.
                SyntaxError(kSyntaxErrorMethodOwnerNotFound);
            }
            TAbsSubprog* found =
                Finder().FindImplementedMethod(memberKey, Kind, typ, numMemberGeneric, FIsClassMember);
            // The class prefix applies to this one heading. The flag is cleared once it has been
            // used, or the next method would be searched among the class members too.
            FIsClassMember = false;
            return found;
        }
    }
    case Tok::toRightChevron:
        return nullptr;
    default:
        // One of these operator symbols after the first name gives no declaration instead of a
        // heading error, and the caller decides what to do with the null.
        if (Tok() == Tok::toEquals || Tok() == Tok::toPlus || Tok() == Tok::toMinus ||
            Tok() == Tok::toMultiply || Tok() == Tok::toDiv || Tok() == Tok::toLeftChevron)
            return nullptr;
        SyntaxError(kSyntaxErrorImplementationHeadingToken);
    }
}

// --- headings of the interface part

void TCodeParser::ParseInterfaceHeading(TPascalIdKind Kind) {
    // The routine is created and published at once but never pushed as the current subprogram. The
    // loop also reads the const, type, var and similar sections that follow the heading, and
    // returns at the next function, procedure or implementation with that keyword still current.
    TParserContext& Ctx = Context();
    Ctx.SetMajorCodeType(TMajorCodeType::ctSubProgHeader);
    ClearPending();
    Next();
    if (!IsName()) SyntaxError(kSyntaxErrorInterfaceHeadingNameExpected);
    const std::string name(TokText());
    const TLoc loc = Location();
    TAbsSubprog* s = nullptr;
    if (Kind == PIK::ikFunc) {
        s = TakePooledFunction(name, loc, Ctx.CurrScope());
        Ids().FuncsList->AddId(s);
    } else {
        s = TakePooledProcedure(name, loc, Ctx.CurrScope());
        Ids().ProcsList->AddId(s);
    }
    if (Ctx.CurrScope() != TElementFlags::efLocal_Scope) Finder().AddSymbol(s);
    if (FInterfacedIds) FInterfacedIds->Add(s);
    Next();
    for (;;) {
        // The end of the text simply ends the heading here, whereas in ParseSubprogram, where a
        // body is still due, it is an error.
        if (Tok() == Tok::toEndOfFile) return;
        if (IsFixedKw()) {
            switch (Ctx.CurrKeyword()) {
            case CK::sConst:
            case CK::sResourceString:
                ParseConstSection(nullptr);
                continue;
            case CK::sExports:
                ParseExportsClause();
                continue;
            case CK::sFunction:
            case CK::sImplementation:
            case CK::sProcedure:
                return;
            case CK::sInline:
                // An old inline body completes the routine already in the interface part, so
                // nothing more is read for it. In the newer meaning inline is only noted and the
                // loop goes on.
                if (Accepts(TLanguageFeature::lfOldInlineBody)) {
                    ParseOldInlineBody(s, loc);
                    return;
                }
                RequireLanguage(TLanguageFeature::lfNewInline, kSyntaxErrorInterfaceHeadingEarlyInline);
                AddDirective(s, TDirective::pdNewInline);
                Next();
                continue;
            case CK::sInterrupt:
                Next();
                continue;
            case CK::sLabel:
                ParseLabelSection();
                continue;
            case CK::sThreadVar:
                ParseVarSection();
                Ctx.PopMinorDeclType(TMinorDeclType::dtThreadVarDeclaration);
                continue;
            case CK::sType:
                ParseTypeSection(nullptr);
                continue;
            case CK::sVar:
                ParseVarSection();
                continue;
            case CK::sLibrary: {
                bool ends = false;
                ApplyRoutineDirective(s, loc, ends);
                continue;
            }
            default:
                SyntaxError(kSyntaxErrorInterfaceHeadingKeyword);
            }
        }
        if (Tok() == Tok::toSymbol) {
            bool ends = false;
            if (!ApplyRoutineDirective(s, loc, ends)) SyntaxError(kSyntaxErrorInterfaceHeadingDirective);
            if (ends) return;
            continue;
        }
        switch (Tok()) {
        case Tok::toColon:
            if (Kind == PIK::ikProc) SyntaxError(kSyntaxErrorInterfaceHeadingProcedureResult);
            ParseResultType(AsFunction(s));
            continue;
        case Tok::toLeftPar:
            ParseParameterBlock(s, false);
            continue;
        case Tok::toLeftBrack:
            ParseAttribute();
            continue;
        case Tok::toSemicolon:
            Next();
            continue;
        default:
            SyntaxError(kSyntaxErrorInterfaceHeadingToken);
        }
    }
}

// --- method headings inside types

TAbsSubprog* TCodeParser::CreateMemberSubprogram(TPascalIdKind Kind, TPascalType* Owner,
                                                 std::string_view Name, TLoc Loc, bool LinkOwner) {
    TAbsSubprog* e = nullptr;
    switch (Kind) {
    case PIK::ikClassConstructor:
    case PIK::ikRecordConstructor:
    case PIK::ikConstructor: {
        TPascalConstructor* ctor = ObjectHandler().AddConstructor(Name, Loc, FStructScope);
        // A constructor is written without a result type. Its result variable gets the owning
        // type, so the constructor is treated as yielding an instance of that type.
        ctor->ResultVar()->SetPasType(Owner);
        e = ctor;
        break;
    }
    case PIK::ikClassDestructor:
    case PIK::ikRecordDestructor:
    case PIK::ikDestructor:
        e = ObjectHandler().AddDestructor(Name, Loc, FStructScope);
        break;
    case PIK::ikClassFunc:
    case PIK::ikRecordFunc:
    case PIK::ikDispInterfaceFunc:
    case PIK::ikInterfaceFunc:
        e = ObjectHandler().AddStrucFunction(
            Name, Loc, FStructScope, Kind == PIK::ikDispInterfaceFunc || Kind == PIK::ikInterfaceFunc);
        break;
    case PIK::ikClassOperator:
    case PIK::ikRecordOperator:
    case PIK::ikOperator: {
        std::vector<TAbsBaseElement*> chained;
        e = ObjectHandler().AddStrucOperator(Name, Loc, FStructScope, Owner, &chained);
        // Creating an operator can also return others that belong with it. They enter the overload
        // list without an overload directive, each once, so that HasSeveralOverloads sees them
        // when the operator's implementation is read.
        for (TAbsBaseElement* op : chained)
            if (FOverloaded->IndexOf(op) < 0) FOverloaded->Add(op);
        break;
    }
    default:
        // All kinds not named above become procedures of the type.
        e = ObjectHandler().AddStrucProcedure(Name, Loc, FStructScope);
        break;
    }
    // A generic method is made with LinkOwner false; ParseMemberSubprogram sets its owner after
    // its type parameters have been read.
    if (LinkOwner) e->SetOwner(Owner);
    return e;
}

void TCodeParser::ParseMemberSubprogram(TPascalIdKind Kind, TPascalType* Owner) {
    TParserContext& Ctx = Context();
    ClearPending();
    ExpectSimpleIdentifier();
    const std::string name(TokText());
    const TLoc loc = Location();
    Next();
    bool generic = false;
    if (Tok() == Tok::toLeftChevron) {
        int idx = -1;
        // A "<" after the name can open the method's own type parameters or those of an interface
        // in a method resolution. A dot after the closing chevron tells them apart; in that case
        // the type arguments are skipped without being parsed.
        if (Ctx.HasDotAfterGenerics(idx)) {
            // IFoo<T>.Bar = Baz: the generic part belongs to the interface name.
            Ctx.MoveTo(idx);
            Next();
        } else {
            generic = true;
        }
    }
    if (Tok() == Tok::toDot) {
        // Reads a method resolution. In "procedure IFoo.Bar = Baz;" name is IFoo, interfaceMethod
        // is Bar and impl is Baz. Only the link is stored with the owner: no method is created,
        // and the attribute flag is cleared because this member is done.
        if (Owner && Owner->HasInterface() && (Kind == PIK::ikClassFunc || Kind == PIK::ikClassProc)) {
            ExpectSimpleIdentifier();
            const std::string interfaceMethod(TokText());
            ExpectToken(Tok::toEquals);
            ExpectSimpleIdentifier();
            const std::string impl(TokText());
            ExpectSemicolon();
            AddMethodResolution(Owner, name, Kind, impl, interfaceMethod);
            Next();
            FAttributesBeforeMember = false;
            return;
        }
        SyntaxError(kSyntaxErrorMethodHeadingDot);
    }
    // A method Map<T> is created under the name "Map<>", and its type parameters are then added by
    // the chevron case of the loop below.
    TAbsSubprog* e = CreateMemberSubprogram(Kind, Owner, generic ? name + "<>" : name, loc, !generic);
    // A method with attributes ([Test], [MVCPath('/x')]) is there to be found and called through RTTI.
    if (FAttributesBeforeMember) e->SetPossiblyUsed(true);
    FAttributesBeforeMember = false;
    bool atDirectives = false;
    // Reads the heading proper: type parameters, parameters and result, up to the first semicolon.
    // The directives are left to the second loop.
    while (!atDirectives) {
        switch (Tok()) {
        case Tok::toSemicolon:
            Next();
            atDirectives = true;
            break;
        case Tok::toColon:
            if (!IsFunctionKind(Kind)) SyntaxError(kSyntaxErrorMethodProcedureResult);
            ParseResultType(AsFunction(e));
            break;
        case Tok::toLeftPar:
            ParseParameterBlock(e, false);
            break;
        case Tok::toLeftChevron:
            ParseGenericParams(e);
            if (generic && !e->Owner()) e->SetOwner(Owner);
            break;
        case Tok::toSymbol:
            if (IsFixedKw()) SyntaxError(kSyntaxErrorMethodHeadingKeyword);
            // A directive without the semicolon before it; it consumes its own.
            if (!ApplyMemberDirective(e, Owner)) SyntaxError(kSyntaxErrorMethodHeadingToken);
            atDirectives = true;
            break;
        default:
            SyntaxError(kSyntaxErrorMethodHeadingToken);
        }
    }
    for (;;) {
        if (Tok() == Tok::toSymbol) {
            // inline has to be tested before the fixed-keyword check below, which would otherwise
            // take it for the start of the next section and leave the directive unread.
            if (IsKw(CK::sInline)) {
                RequireLanguage(TLanguageFeature::lfNewInline, kSyntaxErrorMethodEarlyInline);
                AddDirective(e, TDirective::pdNewInline);
                ExpectSemicolon();
                Next();
                continue;
            }
            if (IsFixedKw() && !IsKw(CK::sLibrary)) break;
            // A word that ApplyMemberDirective does not take is the start of the next member, or
            // of something else the caller knows. It stays current when the loop ends.
            if (ApplyMemberDirective(e, Owner)) continue;
            break;
        }
        if (Tok() == Tok::toLeftBrack) {
            // The attributes of the next member.
            ParseAttribute();
            // The flag is set for a member that has not been read yet. It outlives this call, and
            // the next ParseMemberSubprogram uses and clears it.
            FAttributesBeforeMember = true;
            continue;
        }
        if (Tok() == Tok::toEndOfFile || Tok() == Tok::toRightChevron) break;
        SyntaxError(kSyntaxErrorMethodDirectiveToken);
    }
    // This has to wait until all directives are read, because it depends on whether override or
    // overload was written.
    NoteOverriddenOverloads(e, Owner);
    if (Owner && Owner->HasInterface()) {
        TIdentifierLists& ids = Ids();
        if (TAbsSubprog* m =
                ResolveInterfaceMethodMapping(e, Owner, *ids.StrucFuncsList, *ids.StrucProcsList)) {
            // The two are linked only if both are functions or both are procedures. A mapping that
            // pairs a function with a procedure leaves no link.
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
    TParserContext& Ctx = Context();
    Ctx.PushMinorDeclType(TMinorDeclType::dtParameterBlock);
    // Parameters are created only for a routine that has none yet. When an implementation repeats
    // the heading of its declaration, the names are read without new parameters, so (A: Integer)
    // does not become two.
    const bool create = Sub && !CollectUnresolved && Sub->NumParameters() == 0;
    FLastParameterCount = 0;
    const TToken open = Tok();
    const TLoc loc = Location();
    TElementFlags kind = TElementFlags::efValue_Param;
    int depth = 0;
    bool empty = true;
    Next();
    if (open == Tok::toLeftPar && Tok() == Tok::toRightPar && FReported && FStructures)
        FStructures->AnomalyMissingParams.AddLocation(loc);
    auto wordOfKind = [&](TElementFlags K) {
        kind = K;
        Next();
        if (!IsName() && Tok() != Tok::toLeftBrack) SyntaxError(kSyntaxErrorParameterNameExpected);
    };
    for (;;) {
        if (Tok() == Tok::toEndOfFile) SyntaxError(kSyntaxErrorParameterBlockAtEnd);
        // Either closing sign ends the block at depth 0. An inner parenthesis raises the depth, so
        // its closing sign is passed over and does not end the block too early.
        if (Tok() == Tok::toRightPar || Tok() == Tok::toRightBrack) {
            if (depth == 0) {
                Next();
                break;
            }
            --depth;
            Next();
            continue;
        }
        if (Tok() == Tok::toLeftPar) {
            ++depth;
            Next();
            continue;
        }
        if (Tok() == Tok::toLeftBrack) {
            ParseAttribute();
            continue;
        }
        if (Tok() == Tok::toSemicolon) {
            Next();
            continue;
        }
        if (Tok() != Tok::toSymbol) SyntaxError(kSyntaxErrorParameterBlockToken);
        if (IsKw(CK::sConst)) {
            wordOfKind(TElementFlags::efConst_Param);
            continue;
        }
        if (IsKw(CK::sVar)) {
            wordOfKind(TElementFlags::efVar_Param);
            continue;
        }
        // A fixed keyword other than const and var ends the block without an error and stays
        // current for the caller.
        if (IsFixedKw()) break;
        // out is an ordinary word and can be a parameter name. In "out X: Integer" a name follows
        // and it gives the kind; in "Out: Integer" or "Out, X: Integer" a colon or a comma follows
        // and it is read as a name.
        if (Directive() == CK::sOut && PeekToken() != Tok::toColon && PeekToken() != Tok::toComma) {
            wordOfKind(TElementFlags::efOut_Param);
            continue;
        }
        ParseParameterNames(create, CollectUnresolved, kind, Sub);
        // A kind word covers one group only. In "var A: Integer; B: Integer" A is a var parameter
        // and B is a value parameter again.
        kind = TElementFlags::efValue_Param;
        empty = false;
    }
    if (create && !empty) Sub->SetDeclarationEndsLine(Ctx.CurrLine());
    Ctx.PopMinorDeclType(TMinorDeclType::dtParameterBlock);
    PublishPendingLocals();
    ClearPending();
}

void TCodeParser::ParseParameterNames(bool Create, bool CollectUnresolved, TElementFlags Kind,
                                      TAbsSubprog* Sub) {
    ClearPending();
    bool lastWasName = false;
    bool typed = false;
    // Remembers where the types of this group start. If "X: Byte" has left one entry, "A, B: TFoo"
    // adds two empty ones at 1 and 2, and the colon then fills from 1 on without touching the
    // entry of X.
    const std::size_t firstType = FRoutineParamTypes ? FRoutineParamTypes->size() : 0;
    for (;;) {
        if (Tok() == Tok::toEndOfFile) SyntaxError(kSyntaxErrorParameterNamesAtEnd);
        if (IsName()) {
            if (lastWasName) SyntaxError(kSyntaxErrorParameterCommaMissing);
            TPascalParameter* p = nullptr;
            if (Create) {
                p = ObjectHandler().AddParameter(Location(), Kind);
                p->SetSubProgOwner(Sub);
                Sub->AddParam(p);
            } else if (CollectUnresolved) {
                p = TakePooledParameter(TokText(), Location(), TElementFlags::efLocal_Scope, Kind);
                FUnresolvedOverloadParams.push_back(p);
            }
            // The name is noted as pending even when no parameter was made for it and p is null,
            // so code that walks the pending entries has to allow for null.
            AddPending(TokText(), p);
            if (FRoutineParamKinds) FRoutineParamKinds->push_back(Kind);
            if (FRoutineParamTypes) FRoutineParamTypes->push_back(nullptr);
            ++FLastParameterCount;
            lastWasName = true;
            Next();
            continue;
        }
        switch (Tok()) {
        case Tok::toComma:
            lastWasName = false;
            Next();
            continue;
        case Tok::toColon: {
            TPascalType* t = ParseParameterType();
            if (FRoutineParamTypes)
                std::fill(FRoutineParamTypes->begin() + static_cast<std::ptrdiff_t>(firstType),
                          FRoutineParamTypes->end(), t);
            typed = true;
            continue;
        }
        case Tok::toEquals: {
            RequireLanguage(TLanguageFeature::lfDefaultParameter, kSyntaxErrorNeedsLaterCompiler);
            TPascalType* steer = nullptr;
            // A default value applies to every parameter pending in the group. The type of the
            // first one is passed to ParseValue as steer; it is known by then because the colon
            // part was read before the equals sign.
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
    // Without a colon, as in "const Buf" or "var Buf", the group has no type. This runs before the
    // next group clears the pending names.
    if (!typed) MarkPendingParamsUntyped();
}

void TCodeParser::MarkPendingParamsUntyped() {
    for (int32_t i = 0; i < NumPending(); ++i) {
        TAbsElement* e = PendingAt(i);
        if (!e || !e->IsExactlyParameter()) continue;
        auto* p = static_cast<TPascalParameter*>(e);
        // const, var and out parameters change to their untyped kinds. A value parameter keeps its
        // kind, but its type kind is set to unknown as well.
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
        p->SetPasTypeKind(PKT::ktUnknown);
    }
}

TPascalType* TCodeParser::ParseParameterType() {
    Next();
    // For array, file and string the section readers do the work and no type is returned. In the
    // list of parameter types such a parameter therefore stays null.
    if (IsKw(CK::sArray)) {
        ParseArrayType(true);
        return nullptr;
    }
    if (IsKw(CK::sFile)) {
        ParseFileType();
        return nullptr;
    }
    if (IsKw(CK::sString)) {
        ParseStringType(false);
        return nullptr;
    }
    if (IsFixedKw()) SyntaxError(kSyntaxErrorParameterTypeKeyword);
    if (!IsName()) SyntaxError(kSyntaxErrorParameterTypeNameExpected);
    TAbsBaseElement* t = ParseDesignator(TIdKindFilter{TPascalIdKind::ikType}, nullptr, nullptr, -1, nullptr);
    ApplyTypeToPending(t);
    // Only an element that really is a type is returned; a name that resolved to nothing or to
    // something else gives null.
    return t && t->IsExactlyType() ? static_cast<TPascalType*>(t) : nullptr;
}

// Fn may be null: the type is then read and returned but applied to nothing. ParseSubprogram uses
// this while the overload is undecided and passes the returned value to ApplyResultType later.
TParsedResultType TCodeParser::ParseResultType(TPascalFunction* Fn) {
    TParserContext& Ctx = Context();
    Ctx.PushMinorDeclType(TMinorDeclType::dtTypeSpecification);
    PublishPendingLocals();
    Next();
    TParsedResultType parsed;
    if (IsKw(CK::sString)) {
        parsed.IsString = true;
        parsed.Type = StringTypeOfCompiler();
        Next();
    } else if (IsFixedKw()) {
        SyntaxError(kSyntaxErrorResultTypeKeyword);
    } else if (!IsName()) {
        SyntaxError(kSyntaxErrorResultTypeNameExpected);
    } else {
        TAbsBaseElement* t =
            ParseDesignator(TIdKindFilter{TPascalIdKind::ikType}, nullptr, nullptr, -1, nullptr);
        if (t && t->IsExactlyType()) parsed.Type = static_cast<TPascalType*>(t);
    }
    ApplyResultType(Fn, parsed);
    if (Tok() == Tok::toLeftChevron) ParseGenericParams(nullptr);
    Ctx.PopMinorDeclType(TMinorDeclType::dtTypeSpecification);
    return parsed;
}

void TCodeParser::ApplyResultType(TPascalFunction* Fn, const TParsedResultType& Parsed) {
    // A result type that is already set is left alone, so the heading of an implementation does
    // not change what the declaration said.
    TPascalVariable* result = Fn && !Fn->ResultType() ? Fn->ResultVar() : nullptr;
    if (!result) return;
    if (Parsed.IsString) {
        if (Parsed.Type) result->SetPasType(Parsed.Type);
        using CV = TCompilerVersion;
        // The meaning of string depends on the compiler: Unicode from D2009Win on, short strings
        // for BP7 and D1, and Ansi strings for those between. The kind is set after the type, so
        // it holds even when no string type was found.
        result->SetPasTypeKind(CompilerAtLeast(Compiler(), CV::D2009Win)       ? PKT::ktUnicodeString
                               : Compiler() == CV::BP7 || Compiler() == CV::D1 ? PKT::ktShortString
                                                                               : PKT::ktAnsiString);
        return;
    }
    if (!Parsed.Type) return;
    result->SetPasType(Parsed.Type);
    // The result refers to a class or interface that is so far only announced. It is noted so that
    // it can be dealt with once the full type is known.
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
    // Tells whether the token after a value starts the next declaration or a block, so that an
    // external declaration without its semicolon still ends there and the keyword is left for the
    // caller.
    auto endsTail = [&] {
        switch (Context().CurrKeyword()) {
        case CK::sBegin:
        case CK::sConst:
        case CK::sConstructor:
        case CK::sDestructor:
        case CK::sEnd:
        case CK::sFunction:
        case CK::sProcedure:
        case CK::sResourceString:
        case CK::sType:
        case CK::sVar:
            return Tok() == Tok::toSymbol;
        default:
            return false;
        }
    };
    if (IsFixedKw()) {
        if (IsKw(CK::sBegin) || IsKw(CK::sEnd) || IsKw(CK::sFunction) || IsKw(CK::sProcedure)) return;
        SyntaxError(kSyntaxErrorExternalKeyword);
    }
    // "external;" names no library. The semicolon is not consumed here or further down; it stays
    // for the loop that reads the declarations.
    if (Tok() == Tok::toSemicolon) return;
    if (Tok() != Tok::toSymbol && Tok() != Tok::toAnsiString && Tok() != Tok::toUnicodeString &&
        Tok() != Tok::toLeftPar)
        SyntaxError(kSyntaxErrorExternalToken);
    // The library: a name, a string or an expression, up to the directive words that follow it.
    if (!(Tok() == Tok::toSymbol &&
          (Directive() == CK::sName || Directive() == CK::sIndex || Directive() == CK::sDependency)))
        ParseValue(nullptr, nullptr, true, false, false, TValueEnd::veExternal);
    // Each round reads one directive word and its value. In "external 'lib.dll' name 'DoIt';" the
    // library has been read above, the round for name records pdName and reads 'DoIt', and the
    // semicolon ends the next round.
    for (;;) {
        if (Tok() == Tok::toRightPar) {
            Next();
            continue;
        }
        if (Tok() == Tok::toSemicolon) return;
        if (Tok() != Tok::toSymbol) SyntaxError(kSyntaxErrorExternalTailToken);
        if (IsFixedKw()) return;
        switch (Directive()) {
        case CK::sDependency:
            AddDirective(Sub, TDirective::pdDependency);
            break;
        case CK::sIndex:
            AddDirective(Sub, TDirective::pdIndex);
            break;
        case CK::sName:
            AddDirective(Sub, TDirective::pdName);
            break;
        default:
            SyntaxError(kSyntaxErrorExternalDirective);
        }
        ParseValue(nullptr, nullptr, true, false, false, TValueEnd::veExternal);
        if (endsTail()) return;
    }
}

void TCodeParser::ParseAsmBody(TAbsSubprog* Sub, TLoc DeclLocation) {
    // The begin has to be noted before the block is skipped, while the position is still that of
    // asm. The block is passed over as a whole, not read as statements.
    NoteImplementationBegins(Sub, DeclLocation, true);
    AddDirective(Sub, TDirective::pdAsmMacro);
    SkipAsmBlock();
    // The routine's scope is closed before the token after the block is read, so what follows is
    // read in the enclosing scope.
    if (Context().CurrSubProg() == Sub) PopSubProg(true);
    Next();
}

void TCodeParser::ParseOldInlineBody(TAbsSubprog* Sub, TLoc DeclLocation) {
    NoteImplementationBegins(Sub, DeclLocation, false);
    AddDirective(Sub, TDirective::pdInlineMacro);
    SkipParenthesised();
    // After the skip the position is that of the end of the code. It is stored in the routine and
    // reported to the host before the scope is closed and the next token is read.
    const TLoc loc = Location();
    Sub->SetCodeEndsLoc(loc);
    ParserHostServices().NoteSubprogramCodeEnds(ModIndex(), Sub, loc.GetLine());
    if (Context().CurrSubProg() == Sub) PopSubProg(true);
    Next();
}

} // namespace rux
