// PCodPars: the data declarations of a module: constant and resourcestring sections, constant values,
// variable and threadvar sections (inline variables and constants included), absolute clauses,
// properties with their access specifiers, label sections, hint directives and attributes; and the value
// reader used for constant values, defaults, case labels, GUIDs and directive arguments, which collects
// the literal strings of constants and resourcestrings for the checks.
#include "engine/model/analysis_globals.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/services/run_queries.h"
#include "engine/model/structures/code_structures.h"
#include "engine/parser/code_parser.h"
#include "engine/parser/interface_mapping.h"
#include "engine/parser/keywords.h"
#include "engine/parser/object_handler.h"
#include "engine/parser/parser_context.h"
#include "engine/parser/ref_registrator.h"
#include "engine/parser/symbol_finder.h"
#include "engine/predefined/element_pools.h"
#include "engine/predefined/intrinsic_type_lists.h"
#include "foundation/ascii_case.h"
#include "foundation/string_table.h"

namespace rux {

namespace {

using K = TCodeKind;
using T = TToken;
using KT = TPascalKindOfType;

// Characters, not bytes, of a UTF-8 text.
std::size_t CharCount(std::string_view S) {
    std::size_t n = 0;
    for (unsigned char c : S)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

bool IsStringToken(TToken Tok) {
    return Tok == T::toAnsiString || Tok == T::toUnicodeString;
}

} // namespace

// --- constants

void TCodeParser::ParseConstSection(TPascalType* Owner) {
    TParserContext& c = Context();
    c.SetMajorCodeType(TMajorCodeType::ctDeclaration);
    c.PushMinorDeclType(TMinorDeclType::dtConstDeclaration);
    const bool wasResource = FInResourceStringSection;
    FInResourceStringSection = IsKw(K::sResourceString);
    Next();
    if (IsFixedKw()) SyntaxError(108);
    for (;;) {
        if (Tok() == T::toEndOfFile) SyntaxError(109);
        if (IsFixedKw()) break;
        if (Tok() == T::toSymbol) {
            if (Owner && ParseVisibility(true, true, 50)) break;
            const TCodeKind d = Directive();
            if ((d == K::sDeprecated || d == K::sExperimental) &&
                (PeekToken() == T::toSymbol || IsStringToken(PeekToken()))) {
                Next();
                Next();
                continue;
            }
            ParseConstantDeclaration(Owner, false);
            continue;
        }
        switch (Tok()) {
        case T::toLeftPar:
            ParseValue(nullptr, nullptr, true, false, false);
            if (Tok() == T::toRightPar) Next();
            continue;
        case T::toLeftBrack:
            ParseAttribute();
            continue;
        default:
            Next();
            continue;
        }
    }
    c.PopMinorDeclType(TMinorDeclType::dtResourceString);
    c.PopMinorDeclType(TMinorDeclType::dtConstDeclaration);
    FInResourceStringSection = wasResource;
}

void TCodeParser::ParseConstantDeclaration(TPascalType* Owner, bool Inline) {
    TParserContext& c = Context();
    c.NewStatement(TMajorCodeType::ctDeclaration);
    ClearPending();
    if (Inline) c.PushMinorCodeType(TMinorCodeType::mtInlineConst);
    // The object handler leaves the resourcestring context at every constant; every constant of the
    // section is one.
    if (FInResourceStringSection) c.PushMinorDeclType(TMinorDeclType::dtResourceString);
    const std::string name(TokText());
    TPascalConstant* k = ObjectHandler().AddConst(Location(), Owner, FInResourceStringSection);
    k->SetIsInlineConst(Inline);
    if (Owner) {
        k->SetOwner(Owner);
        k->SetNestedConstant(true);
        k->SetNestedOuter(Owner);
        k->SetClassScope(FStructScope);
    }
    AddPending(name, k);
    Next();
    if (Tok() == T::toEquals) {
        ParseValue(k, nullptr, true, false, false);
        k->SetDeclarationEndsLine(c.CurrLine());
    } else if (Tok() == T::toColon) {
        if (FInResourceStringSection) SyntaxError(106);
        k->SetTypedConstant(true);
        ParseTypeSpecification(k);
        if (Tok() == T::toEquals) {
            c.PushMinorDeclType(TMinorDeclType::dtTypedConstDeclaration);
            TPascalType* steer = k->PasType() ? k->PasType() : k->BaseType();
            // The routines that the value names are stored in the constant.
            TAbsBaseElement* outerAssigned = c.LastAssigned();
            c.SetLastAssigned(k);
            ParseValue(k, steer, true, false, false);
            c.SetLastAssigned(outerAssigned);
            k->SetDeclarationEndsLine(c.CurrLine());
            c.PopMinorDeclType(TMinorDeclType::dtTypedConstDeclaration);
        }
    }
    PublishPendingLocals();
    if (Inline) c.PopMinorCodeType(TMinorCodeType::mtInlineConst);
}

void TCodeParser::NoteConstantLiteral(TPascalConstant* C, bool& First) {
    if (!First) return;
    First = false;
    if (C && PeekToken() == T::toSemicolon) C->SetValueKey(InternText(TokText()));
}

void TCodeParser::ParseValue(TPascalConstant* C, TPascalType* Typ, bool DirectivesAllowed, bool StopAtColon,
                             bool StopAtComma, TValueEnd End) {
    TParserContext& c = Context();
    int depth = 0;
    bool firstLiteral = true;
    Next();
    // An untyped constant written as a set constructor ([1, 2, 200]) holds a set, not its first element.
    if (C && !C->TypedConstant() && C->PasTypeKind() == KT::ktUnknown && Tok() == T::toLeftBrack)
        C->SetPasTypeKind(KT::ktSet);
    for (;;) {
        const TToken tok = Tok();
        if (tok == T::toSymbol && IsFixedKeyword(c.CurrKeyword())) {
            switch (c.CurrKeyword()) {
            case K::sAnd:
            case K::sDiv:
            case K::sMod:
            case K::sNil:
            case K::sNot:
            case K::sOr:
            case K::sShl:
            case K::sShr:
            case K::sString:
            case K::sXor:
                Next();
                continue;
            case K::sLibrary:
                if (!Accepts(TLanguageFeature::lfHintDirectives)) return;
                for (int32_t i = 0; i < NumPending(); ++i)
                    AddDirective(PendingAt(i), TDirective::pdLibrary);
                Next();
                continue;
            default:
                return;
            }
        }
        switch (tok) {
        case T::toSymbol: {
            if (DirectivesAllowed) {
                const TCodeKind d = Directive();
                if (d == K::sDeprecated || d == K::sExperimental || d == K::sPlatform) {
                    const TDirective dir = d == K::sDeprecated     ? TDirective::pdDeprecated
                                           : d == K::sExperimental ? TDirective::pdExperimental
                                                                   : TDirective::pdPlatform;
                    for (int32_t i = 0; i < NumPending(); ++i)
                        AddDirective(PendingAt(i), dir);
                    Next();
                    if (d == K::sDeprecated && (IsName() || IsStringToken(Tok()))) Next();
                    continue;
                }
                if (depth == 0 &&
                    (d == K::sName || d == K::sRead || d == K::sWrite ||
                     (End == TValueEnd::veExternal && (d == K::sIndex || d == K::sDependency)) ||
                     (End == TValueEnd::veExports &&
                      (d == K::sIndex || d == K::sDelayed || d == K::sResident))))
                    return;
            }
            TPascalType* steer = Typ && !Typ->IsClassRef() ? Typ : nullptr;
            TAbsBaseElement* e = ParseDesignator(
                TIdKindFilter{TPascalIdKind::ikConst, TPascalIdKind::ikType, TPascalIdKind::ikRecordField},
                steer, nullptr, -1, nullptr);
            if (C && e && e->IsExactlyConstant() && Tok() == T::toSemicolon)
                C->SetValueKey(static_cast<TPascalConstant*>(e)->ValueKey());
            continue;
        }
        case T::toAnsiString:
        case T::toUnicodeString: {
            if (C && C->PasTypeKind() == KT::ktUnknown)
                C->SetPasTypeKind(CompilerAtLeast(Compiler(), TCompilerVersion::D2009Win)
                                      ? KT::ktUnicodeString
                                      : KT::ktAnsiString);
            NoteConstantLiteral(C, firstLiteral);
            const TLoc loc = Location();
            if (FStructures && !TokText().empty() && RunQueries().ReportingCoversLocation(loc)) {
                if (FInResourceStringSection)
                    FStructures->ResourceStringLocs.AddLocation(std::string(TokText()), loc);
                else if (CharCount(TokText()) >= 2)
                    FStructures->ConstLitStrings.AddLocation(std::string(TokText()), loc);
            }
            Next();
            continue;
        }
        case T::toInteger:
            if (C && C->PasTypeKind() == KT::ktUnknown) C->SetPasTypeKind(SmallestIntegerKind(TokText()));
            NoteConstantLiteral(C, firstLiteral);
            Next();
            continue;
        case T::toFloat:
            if (C && C->PasTypeKind() == KT::ktUnknown) C->SetPasTypeKind(KT::ktFloat);
            NoteConstantLiteral(C, firstLiteral);
            Next();
            continue;
        case T::toColon:
            if (StopAtColon) return;
            Next();
            continue;
        case T::toComma:
            if (StopAtComma && depth == 0) return;
            Next();
            continue;
        case T::toEquals:
        case T::toDoubleDot:
        case T::toDot:
        case T::toPlus:
        case T::toMinus:
        case T::toMultiply:
        case T::toDiv:
        case T::toLeftChevron:
        case T::toRightChevron:
        case T::toAt: // the address of a variable or routine in a typed constant
            Next();
            continue;
        case T::toLeftPar:
        case T::toLeftBrack:
            ++depth;
            Next();
            continue;
        case T::toRightPar:
        case T::toRightBrack:
            if (depth == 0) return;
            --depth;
            Next();
            continue;
        case T::toCaret:
            // ^M is a character; ^[ and ^] as well.
            Next();
            if (Tok() == T::toEndOfFile) SyntaxError(110);
            if (Tok() == T::toLeftBrack || Tok() == T::toRightBrack || Tok() == T::toBackslash) Next();
            continue;
        case T::toSemicolon:
            if (depth == 0) return;
            Next();
            continue;
        default:
            SyntaxError(111);
        }
    }
}

// --- variables

void TCodeParser::ParseVarSection() {
    TParserContext& c = Context();
    c.SetMajorCodeType(TMajorCodeType::ctDeclaration);
    const bool inlineVar = c.InMinorCodeType(TMinorCodeType::mtInlineVar);
    Next();
    if (IsFixedKw()) SyntaxError(254);
    for (;;) {
        if (Tok() == T::toEndOfFile) SyntaxError(256);
        if (IsFixedKw()) return;
        switch (Tok()) {
        case T::toSymbol:
            ParseVariableDeclaration();
            if (inlineVar) return;
            continue;
        case T::toLeftBrack:
            ParseAttribute();
            continue;
        case T::toSemicolon:
            Next();
            continue;
        default:
            SyntaxError(255);
        }
    }
}

TPascalVariable* TCodeParser::ParseVariableDeclaration() {
    TParserContext& c = Context();
    ClearPending();
    const bool inlineVar =
        c.InMinorCodeType(TMinorCodeType::mtInlineVar) || c.InMinorCodeType(TMinorCodeType::mtForInlineVar);
    const bool threadVar = c.InMinorDeclType(TMinorDeclType::dtThreadVarDeclaration);
    TPascalVariable* last = nullptr;
    auto endDeclaration = [&] {
        PublishPendingLocals();
        FPendingInlineVar = nullptr;
        FPendingInlineVarTyped = false;
        FSymbolIsAssigned = false;
    };
    auto inlineInitializer = [&] {
        if (!inlineVar) SyntaxError(258);
        c.PushMinorCodeType(TMinorCodeType::mtRightSideOfAssignment);
        if (last) RefRegistrator().AddSetRef(Location(), last, TKindSet{}, last->Name());
        FSymbolIsAssigned = true;
        ParseExpression(0, nullptr, nullptr, -1);
        c.PopMinorCodeType(TMinorCodeType::mtRightSideOfAssignment);
        endDeclaration();
    };
    for (;;) {
        switch (Tok()) {
        case T::toSymbol: {
            if (c.CurrKeyword() == K::sIn && last) return last; // for var X in List
            if (IsFixedKw()) SyntaxError(255);
            TPascalVariable* v = ObjectHandler().AddVar(Location());
            v->SetIsInlineVar(inlineVar);
            v->SetIsThreadVar(threadVar);
            AddPending(TokText(), v);
            if (inlineVar) FPendingInlineVar = v;
            last = v;
            Next();
            continue;
        }
        case T::toComma:
            Next();
            continue;
        case T::toColon: {
            // The type's designator may read on into the initial value (var X: IFoo := TFoo.Create),
            // which must not type the variable.
            FPendingInlineVarTyped = inlineVar;
            TAbsElement* typ = ParseTypeSpecification(nullptr);
            TPascalType* steer = typ && typ->IsExactlyType() ? static_cast<TPascalType*>(typ) : nullptr;
            for (;;) {
                if (Tok() == T::toEquals) {
                    const TElementFlags scope = c.CurrScope();
                    if ((scope != TElementFlags::efInterfaced_Scope &&
                         scope != TElementFlags::efModuleGlobal_Scope) ||
                        !Accepts(TLanguageFeature::lfVariableInitialValue) || threadVar)
                        SyntaxError(251);
                    const TLoc loc = Location();
                    // As in a typed constant, the routines that the value names are stored in the
                    // variable (a record of handlers: GetMem: InvalidGetMem), not called.
                    c.PushMinorDeclType(TMinorDeclType::dtTypedConstDeclaration);
                    TAbsBaseElement* outerAssigned = c.LastAssigned();
                    c.SetLastAssigned(last);
                    ParseValue(nullptr, steer, true, false, false);
                    c.SetLastAssigned(outerAssigned);
                    c.PopMinorDeclType(TMinorDeclType::dtTypedConstDeclaration);
                    if (!last) SyntaxError(250);
                    RefRegistrator().AddSetRef(loc, last, TKindSet{}, last->Name());
                    continue;
                }
                if (Tok() == T::toAssignment) {
                    // var X: Integer := 0; an inline variable with type and initial value.
                    inlineInitializer();
                    return last;
                }
                if (Directive() == K::sAbsolute) {
                    if (threadVar) SyntaxError(252);
                    ParseAbsoluteTarget();
                    continue;
                }
                // GPlatform: Boolean platform = False;
                if (Accepts(TLanguageFeature::lfHintDirectives) && IsHintDirective(true)) {
                    ParseHintDirectives(nullptr, true);
                    continue;
                }
                break;
            }
            endDeclaration();
            return last;
        }
        case T::toAssignment:
            inlineInitializer();
            return last;
        case T::toSemicolon:
            return last;
        case T::toEndOfFile:
            SyntaxError(253);
        default:
            SyntaxError(255);
        }
    }
}

void TCodeParser::ParseAbsoluteTarget() {
    for (int32_t i = 0; i < NumPending(); ++i)
        AddDirective(PendingAt(i), TDirective::pdAbsolute);
    ClearPending();
    Next();
    if (Tok() == T::toInteger) {
        Next();
        if (Tok() == T::toColon) {
            Next();
            if (Tok() != T::toInteger) SyntaxError(74);
            Next();
        }
        return;
    }
    if (!IsName()) SyntaxError(74);
    TAbsBaseElement* e =
        ParseDesignator(TIdKindFilter{TPascalIdKind::ikParam, TPascalIdKind::ikVar,
                                      TPascalIdKind::ikClassField, TPascalIdKind::ikRecordField},
                        nullptr, nullptr, -1, nullptr);
    if (e) e->SetAbsoluteSource(true);
}

// --- properties

void TCodeParser::ParseProperty(TPascalKindOfType OwnerKind, TPascalType* Owner) {
    TParserContext& c = Context();
    TPropertySpecs s;
    s.OwnerKind = OwnerKind;
    s.Owner = Owner;
    s.ClassOwner = OwnerKind == KT::ktClass;
    s.DispOwner = OwnerKind == KT::ktDispInterface;
    s.Automated = FStructScope == TElementFlags::efAutomated_Member;
    const std::string name = StartProperty(s);
    Next();
    if (!ParsePropertyInterface(s, name)) return;
    c.SetCurrPropertyIndexParams(s.IndexParams);
    s.PlainAccessors = (OwnerKind == KT::ktClass || OwnerKind == KT::ktRecord || OwnerKind == KT::ktObject) &&
                       !(s.P && s.P->HasDirective(TDirective::pdIndex)) && !s.Automated &&
                       !(s.P && s.P->PasTypeKind() == KT::ktArrayStat);
    for (;;) {
        if (Tok() == T::toSemicolon) break;
        if (Tok() == T::toEndOfFile) SyntaxError(197);
        if (!IsName()) {
            if (Tok() == T::toLeftChevron) {
                TAbsBaseElement* none = nullptr;
                ParseGenericArgs(none);
                continue;
            }
            Next();
            continue;
        }
        ParsePropertySpecifier(s);
    }
    Next();
    ParseDefaultPropertyMark(s.P);
    if (s.P && Owner && Owner->HasInterface())
        s.P->SetImplInterfaceProperty(ResolveInterfacePropertyMapping(s.P, Owner, *Ids().PropsList));
    FinishProperty();
}

std::string TCodeParser::StartProperty(TPropertySpecs& S) {
    FAttributesBeforeMember = false;
    TParserContext& c = Context();
    c.PopMinorDeclType(TMinorDeclType::dtPropRead);
    c.PopMinorDeclType(TMinorDeclType::dtPropWrite);
    c.PopMinorDeclType(TMinorDeclType::dtPropStored);
    c.PushMinorDeclType(TMinorDeclType::dtPropDeclaration);
    ExpectSimpleIdentifier();
    std::string name(TokText());
    const KT ownerKind = S.OwnerKind;
    const bool classLike = ownerKind == KT::ktClass || ownerKind == KT::ktDispInterface ||
                           ownerKind == KT::ktInterface || ownerKind == KT::ktObject ||
                           ownerKind == KT::ktRecord;
    if (classLike) {
        S.P = TakePooledProperty(name, Location(), c.CurrScope(), FStructScope,
                                 c.InMinorDeclType(TMinorDeclType::dtClassMemberDeclaration));
        c.SetCurrProperty(S.P);
        Ids().PropsList->AddId(S.P);
        if (S.Owner) S.P->SetOwner(S.Owner);
    }
    c.RemoveMinorDeclType(TMinorDeclType::dtClassMemberDeclaration);
    ClearPending();
    AddPending(name, S.P);
    return name;
}

void TCodeParser::FinishProperty() {
    TParserContext& c = Context();
    ClearPending();
    c.PopMinorDeclType(TMinorDeclType::dtPropRead);
    c.PopMinorDeclType(TMinorDeclType::dtPropWrite);
    c.PopMinorDeclType(TMinorDeclType::dtPropStored);
    c.PopMinorDeclType(TMinorDeclType::dtPropDeclaration);
    c.ClearSteerStack();
    c.ClearTypecastStack();
    c.SetCurrProperty(nullptr);
}

namespace {

// A property redeclared without a type of its own (property Visible; or with new specifiers) keeps the
// type of the property it redeclares.
void TakeInheritedPropertyType(TPascalProperty* P) {
    if (!P) return;
    if (TAbsBaseElement* inherited = P->FindOverriddenProperty(); inherited && inherited->IsTyped()) {
        auto* t = static_cast<TAbsTypedElement*>(inherited);
        P->SetPasType(t->PasType());
        P->SetPasTypeKind(t->PasTypeKind());
    }
}

} // namespace

bool TCodeParser::ParsePropertyInterface(TPropertySpecs& S, const std::string& Name) {
    TPascalProperty* p = S.P;
    bool typed = false;
    if (Tok() == T::toLeftBrack) {
        if (p) p->SetPasTypeKind(KT::ktArrayStat);
        ParseParameterBlock(nullptr, false);
        S.IndexParams = FLastParameterCount;
        ClearPending();
        AddPending(Name, p);
    }
    if (Tok() == T::toColon) {
        typed = true;
        ParseTypeSpecification(nullptr);
        if (IsName() && SameTextAscii(TokText(), "index")) {
            if (S.DispOwner) SyntaxError(193);
            ParseValue(nullptr, nullptr, true, false, false);
            if (p) AddDirective(p, TDirective::pdIndex);
            ++S.IndexParams;
        }
    } else if (Tok() == T::toSemicolon) {
        // A redeclaration (property Visible;) makes an inherited property visible again.
        if (S.Automated) SyntaxError(192);
        TakeInheritedPropertyType(p);
        Next();
        ParseDefaultPropertyMark(p);
        FinishProperty();
        return false;
    }
    if (!typed) TakeInheritedPropertyType(p);
    return true;
}

void TCodeParser::ParsePropertySpecifier(TPropertySpecs& S) {
    TParserContext& c = Context();
    TPascalProperty* p = S.P;
    switch (Directive()) {
    case K::sAdd:
    case K::sRemove: {
        RequireLanguage(TLanguageFeature::lfPropertyAddRemove, 5);
        AddDirective(p, Directive() == K::sAdd ? TDirective::pdAdd : TDirective::pdRemove);
        Next();
        if (IsName()) ParseDesignator(TIdKindFilter{}, S.Owner, nullptr, -1, nullptr);
        return;
    }
    case K::sDefault:
        if (!S.ClassOwner) SyntaxError(55);
        if (S.Automated) SyntaxError(54);
        AddDirective(p, TDirective::pdDefaultValue);
        ParseValue(nullptr, p ? p->PasType() : nullptr, true, false, false);
        return;
    case K::sDispId:
        if (!S.DispOwner) SyntaxError(59);
        AddDirective(p, TDirective::pdDispid);
        ParseValue(nullptr, nullptr, true, false, false);
        return;
    case K::sImplements:
        if (!S.ClassOwner || !S.Owner || !S.Owner->HasInterface()) SyntaxError(58);
        AddDirective(p, TDirective::pdImplements);
        c.PushMinorDeclType(TMinorDeclType::dtPropImplements);
        do {
            Next();
            if (IsName())
                ParseDesignator(TIdKindFilter{TPascalIdKind::ikType}, nullptr, nullptr, -1, nullptr);
        } while (Tok() == T::toComma);
        c.PopMinorDeclType(TMinorDeclType::dtPropImplements);
        return;
    case K::sIndex:
        if (!S.ClassOwner) SyntaxError(57);
        if (S.Automated) SyntaxError(56);
        AddDirective(p, TDirective::pdIndex);
        ParseValue(nullptr, nullptr, true, false, false);
        c.SetCurrPropertyIndexParams(++S.IndexParams);
        return;
    case K::sMessage:
        if (!S.ClassOwner) SyntaxError(60);
        ParseValue(nullptr, nullptr, true, false, false);
        return;
    case K::sNoDefault:
        if (!S.ClassOwner) SyntaxError(62);
        if (S.Automated) SyntaxError(61);
        AddDirective(p, TDirective::pdNoDefault);
        Next();
        return;
    case K::sRead:
        if (S.DispOwner) SyntaxError(65);
        AddDirective(p, TDirective::pdRead);
        ParsePropertyAccessor(S, true);
        return;
    case K::sReadOnly:
        if (!S.DispOwner) SyntaxError(67);
        AddDirective(p, TDirective::pdReadonly);
        Next();
        return;
    case K::sStored:
        if (!S.ClassOwner) SyntaxError(64);
        if (S.Automated) SyntaxError(63);
        AddDirective(p, TDirective::pdStored);
        c.PushMinorDeclType(TMinorDeclType::dtPropStored);
        Next();
        if (IsName())
            ParseDesignator(TIdKindFilter{}, S.Owner, nullptr, -1, nullptr);
        else if (Tok() != T::toSemicolon)
            Next();
        c.PopMinorDeclType(TMinorDeclType::dtPropStored);
        return;
    case K::sWrite:
        if (S.DispOwner) SyntaxError(66);
        AddDirective(p, TDirective::pdWrite);
        ParsePropertyAccessor(S, false);
        return;
    case K::sWriteOnly:
        if (!S.DispOwner) SyntaxError(68);
        AddDirective(p, TDirective::pdWriteonly);
        Next();
        return;
    default:
        Next();
        return;
    }
}

void TCodeParser::ParsePropertyAccessor(const TPropertySpecs& S, bool IsRead) {
    TParserContext& c = Context();
    c.PushMinorDeclType(IsRead ? TMinorDeclType::dtPropRead : TMinorDeclType::dtPropWrite);
    Next();
    if (!IsName()) SyntaxError(9);
    TIdKindFilter filter;
    if (IsRead) {
        filter.Include(TPascalIdKind::ikClassFunc);
        if (S.PlainAccessors) {
            filter.Include(TPascalIdKind::ikRecordFunc);
            filter.Include(TPascalIdKind::ikClassField);
            filter.Include(TPascalIdKind::ikRecordField);
        }
    } else {
        filter.Include(TPascalIdKind::ikClassProc);
        if (S.PlainAccessors) {
            filter.Include(TPascalIdKind::ikRecordProc);
            filter.Include(TPascalIdKind::ikClassField);
            filter.Include(TPascalIdKind::ikRecordField);
        }
    }
    TAbsBaseElement* e = ParseDesignator(filter, S.Owner, nullptr, -1, nullptr);
    if (e) {
        if (e->NumRefs() > 0) {
            TRef r = e->LastRef();
            r.Kind.Include(TKindType::kfPropDeclaration);
            e->SetLastRef(r);
        }
        if (element_class::IsFunctionFamily(e->ElementClass()))
            static_cast<TPascalFunction*>(e)->SetCalledAsFunc(true);
        if (S.P) {
            if (IsRead)
                S.P->SetReadObj(e);
            else
                S.P->SetWriteObj(e);
        }
    }
    c.PopMinorDeclType(IsRead ? TMinorDeclType::dtPropRead : TMinorDeclType::dtPropWrite);
}

void TCodeParser::ParseDefaultPropertyMark(TPascalProperty* P) {
    if (!(IsName() && SameTextAscii(TokText(), "default") && PeekToken() == T::toSemicolon)) return;
    if (P) {
        AddDirective(P, TDirective::pdDefaultProp);
        if (P->Owner() && P->Owner()->IsExactlyType())
            static_cast<TPascalType*>(P->Owner())->SetDefaultProperty(P);
    }
    ExpectSemicolon();
    Next();
}

// --- labels, hints, attributes

void TCodeParser::ParseLabelSection() {
    Context().SetMajorCodeType(TMajorCodeType::ctDeclaration);
    for (;;) {
        Next();
        if (Tok() == T::toEndOfFile) return;
        if (Tok() == T::toSemicolon) {
            Next();
            return;
        }
        if (Tok() == T::toSymbol) {
            if (IsFixedKw()) SyntaxError(157);
            ObjectHandler().AddLabel(Location());
        } else if (Tok() == T::toInteger) {
            ObjectHandler().AddLabel(Location());
        } else if (Tok() != T::toComma) {
            SyntaxError(158);
        }
    }
}

bool TCodeParser::IsHintDirective(bool BeforeValue) const {
    if (Tok() != T::toSymbol) return false;
    // A hint word that names the next declaration (Platform: Integer) is none.
    const TToken next = PeekToken();
    if (next == T::toColon || next == T::toComma || (next == T::toEquals && !BeforeValue)) return false;
    if (IsKw(K::sLibrary)) return true;
    switch (Directive()) {
    case K::sDeprecated:
    case K::sExperimental:
    case K::sFinal:
    case K::sLocal:
    case K::sPlatform:
    case K::sVarArgs:
        return true;
    default:
        return false;
    }
}

void TCodeParser::ParseHintDirectives(TAbsElement* E, bool BeforeValue) {
    if (!Accepts(TLanguageFeature::lfHintDirectives)) return;
    while (IsHintDirective(BeforeValue)) {
        TDirective d = TDirective::pdNone;
        const bool deprecated = Directive() == K::sDeprecated;
        if (IsKw(K::sLibrary)) {
            d = TDirective::pdLibrary;
        } else {
            switch (Directive()) {
            case K::sDeprecated:
                d = TDirective::pdDeprecated;
                break;
            case K::sExperimental:
                d = TDirective::pdExperimental;
                break;
            case K::sFinal:
                d = TDirective::pdFinal;
                break;
            case K::sLocal:
                d = TDirective::pdLocal;
                break;
            case K::sPlatform:
                d = TDirective::pdPlatform;
                break;
            default:
                d = TDirective::pdVarargs;
                break;
            }
        }
        if (E) {
            AddDirective(E, d);
        } else {
            for (int32_t i = 0; i < NumPending(); ++i)
                AddDirective(PendingAt(i), d);
        }
        Next();
        if (deprecated && (IsStringToken(Tok()) || (IsName() && !IsHintDirective()))) Next();
    }
}

TAbsBaseElement* TCodeParser::ParseAttribute() {
    const TNestingGuard nesting(*this);
    TParserContext& c = Context();
    FInAttribute = true;
    c.SetInAttribute(true);
    TAbsBaseElement* e = nullptr;
    if (PeekToken() == T::toSymbol && PeekToken(1) == T::toRightBrack) {
        Next();
        e = ParseDesignator(TIdKindFilter{}, nullptr, nullptr, -1, nullptr);
    } else {
        ParseExpression(2, nullptr, nullptr, -1);
    }
    while (Tok() != T::toRightBrack && Tok() != T::toEndOfFile)
        Next();
    if (Tok() == T::toEndOfFile) SyntaxError(1);
    Next();
    FInAttribute = false;
    c.SetInAttribute(false);
    return e;
}

} // namespace rux
