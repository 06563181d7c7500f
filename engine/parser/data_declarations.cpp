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

using CK = TCodeKind;
using Tok = TToken;
using PKT = TPascalKindOfType;

// Characters, not bytes, of a UTF-8 text.
std::size_t CharCount(std::string_view S) {
    std::size_t n = 0;
    // In UTF-8 the second and later bytes of a character have the form 10xxxxxx, so they are
    // passed over. The two bytes C3 A9 count as one character: C3 masked gives C0 and is counted,
    // A9 masked gives 80 and is not.
    for (unsigned char c : S)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The parameter has the same name as the alias Tok. That works because a name in front of :: is
// looked up without regard to variables and functions, so Tok::toAnsiString still means the
// enumeration.
bool IsStringToken(TToken Tok) {
    return Tok == Tok::toAnsiString || Tok == Tok::toUnicodeString;
}

} // namespace

// --- constants

void TCodeParser::ParseConstSection(TPascalType* Owner) {
    TParserContext& Ctx = Context();
    Ctx.SetMajorCodeType(TMajorCodeType::ctDeclaration);
    Ctx.PushMinorDeclType(TMinorDeclType::dtConstDeclaration);
    // The flag is a member that ParseConstantDeclaration and ParseValue read while the section is
    // parsed, so the outer value is kept here and put back at the end.
    const bool wasResource = FInResourceStringSection;
    // Must be tested before Next() moves off the keyword that opened the section.
    FInResourceStringSection = IsKw(CK::sResourceString);
    Next();
    if (IsFixedKw()) SyntaxError(kSyntaxErrorConstSectionKeyword);
    for (;;) {
        if (Tok() == Tok::toEndOfFile) SyntaxError(kSyntaxErrorConstSectionAtEnd);
        // A fixed keyword ends the section and stays the current token, for the caller to handle.
        if (IsFixedKw()) break;
        if (Tok() == Tok::toSymbol) {
            // Inside a type, a visibility word ends the constants as well.
            if (Owner && ParseVisibility(true, true, kSyntaxErrorStrictVisibility)) break;
            const TCodeKind d = Directive();
            // A hint that stands on its own, as in deprecated 'use B', is skipped together with
            // the token after it. The look ahead keeps a constant that is itself named Deprecated:
            // there the next token is an equals sign or a colon, so it is declared as usual.
            if ((d == CK::sDeprecated || d == CK::sExperimental) &&
                (PeekToken() == Tok::toSymbol || IsStringToken(PeekToken()))) {
                Next();
                Next();
                continue;
            }
            ParseConstantDeclaration(Owner, false);
            continue;
        }
        switch (Tok()) {
        case Tok::toLeftPar:
            // ParseValue starts by stepping over the current token, so the opening parenthesis is
            // not counted in its depth. For (1, 2) it returns at the closing parenthesis with
            // depth 0, and that token is skipped here.
            ParseValue(nullptr, nullptr, true, false, false);
            if (Tok() == Tok::toRightPar) Next();
            continue;
        case Tok::toLeftBrack:
            ParseAttribute();
            continue;
        default:
            // Among others this passes the semicolon at which ParseValue stopped after the
            // previous constant.
            Next();
            continue;
        }
    }
    // This context is pushed by ParseConstantDeclaration, not by this method; it is left here once
    // the last constant is done.
    Ctx.PopMinorDeclType(TMinorDeclType::dtResourceString);
    Ctx.PopMinorDeclType(TMinorDeclType::dtConstDeclaration);
    FInResourceStringSection = wasResource;
}

// Declares one constant, with the current token being its name. The constant is put on the pending
// list, so that hint directives found while its value is read can reach it, and it is published
// after the value. With Inline set, the inline constant context spans the whole declaration and is
// left at the end.
void TCodeParser::ParseConstantDeclaration(TPascalType* Owner, bool Inline) {
    TParserContext& Ctx = Context();
    Ctx.NewStatement(TMajorCodeType::ctDeclaration);
    ClearPending();
    if (Inline) Ctx.PushMinorCodeType(TMinorCodeType::mtInlineConst);
    // The object handler leaves the resourcestring context at every constant; every constant of the
    // section is one.
    if (FInResourceStringSection) Ctx.PushMinorDeclType(TMinorDeclType::dtResourceString);
    const std::string name(TokText());
    TPascalConstant* k = ObjectHandler().AddConst(Location(), Owner, FInResourceStringSection);
    k->SetIsInlineConst(Inline);
    // A constant declared inside a type also records that type as its owner and outer scope, with
    // the visibility in force at this point.
    if (Owner) {
        k->SetOwner(Owner);
        k->SetNestedConstant(true);
        k->SetNestedOuter(Owner);
        k->SetClassScope(FStructScope);
    }
    AddPending(name, k);
    Next();
    if (Tok() == Tok::toEquals) {
        // Without a declared type, ParseValue derives the kind of the constant from the value,
        // which is why the constant is passed and no steering type.
        ParseValue(k, nullptr, true, false, false);
        // ParseValue stops on the token after the value, so a value spread over several lines
        // gives the line where it ends, not the line of the name.
        k->SetDeclarationEndsLine(Ctx.CurrLine());
    } else if (Tok() == Tok::toColon) {
        if (FInResourceStringSection) SyntaxError(kSyntaxErrorTypedResourceString);
        k->SetTypedConstant(true);
        ParseTypeSpecification(k);
        if (Tok() == Tok::toEquals) {
            Ctx.PushMinorDeclType(TMinorDeclType::dtTypedConstDeclaration);
            // The declared type steers how names in the value are resolved; the base type stands
            // in when the constant has no type of its own.
            TPascalType* steer = k->PasType() ? k->PasType() : k->BaseType();
            // The routines that the value names are stored in the constant.
            TAbsBaseElement* outerAssigned = Ctx.LastAssigned();
            Ctx.SetLastAssigned(k);
            ParseValue(k, steer, true, false, false);
            // Put back rather than cleared, because this declaration may be read while another
            // assignment target is in force.
            Ctx.SetLastAssigned(outerAssigned);
            k->SetDeclarationEndsLine(Ctx.CurrLine());
            Ctx.PopMinorDeclType(TMinorDeclType::dtTypedConstDeclaration);
        }
    }
    PublishPendingLocals();
    if (Inline) Ctx.PopMinorCodeType(TMinorCodeType::mtInlineConst);
}

// Stores the text of a literal as the value key of the constant. Only the first literal of a value
// is considered, and only if a semicolon follows it. For 10; the key is the text 10. For 10 + 5;
// the first literal is followed by a plus, so nothing is stored, and the 5 comes too late because
// First is already false.
void TCodeParser::NoteConstantLiteral(TPascalConstant* C, bool& First) {
    if (!First) return;
    First = false;
    if (C && PeekToken() == Tok::toSemicolon) C->SetValueKey(InternText(TokText()));
}

// Reads a value token by token without building a tree. It begins by stepping over the current
// token (the equals sign, a directive word or an opening parenthesis) and stops on the first token
// that does not belong to the value, which it leaves for the caller. C, if given, receives kind
// and value key; Typ steers the names; the two stop flags let a caller end the value at a colon or
// comma.
void TCodeParser::ParseValue(TPascalConstant* C, TPascalType* Typ, bool DirectivesAllowed, bool StopAtColon,
                             bool StopAtComma, TValueEnd End) {
    TParserContext& Ctx = Context();
    // Counts the open parentheses and brackets together. It decides whether a semicolon, a comma
    // or a directive word belongs to the value or ends it.
    int depth = 0;
    bool firstLiteral = true;
    Next();
    // An untyped constant written as a set constructor ([1, 2, 200]) holds a set, not its first element.
    if (C && !C->TypedConstant() && C->PasTypeKind() == PKT::ktUnknown && Tok() == Tok::toLeftBrack)
        C->SetPasTypeKind(PKT::ktSet);
    for (;;) {
        const TToken tok = Tok();
        if (tok == Tok::toSymbol && IsFixedKeyword(Ctx.CurrKeyword())) {
            // Operators and the few other keywords that can occur in a constant expression are
            // stepped over. Any fixed keyword not listed here ends the value.
            switch (Ctx.CurrKeyword()) {
            case CK::sAnd:
            case CK::sDiv:
            case CK::sMod:
            case CK::sNil:
            case CK::sNot:
            case CK::sOr:
            case CK::sShl:
            case CK::sShr:
            case CK::sString:
            case CK::sXor:
                Next();
                continue;
            case CK::sLibrary:
                // The hint word library is a fixed keyword, so it is handled here and not with the
                // directives below. Where hints are not accepted it ends the value.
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
        case Tok::toSymbol: {
            if (DirectivesAllowed) {
                const TCodeKind d = Directive();
                if (d == CK::sDeprecated || d == CK::sExperimental || d == CK::sPlatform) {
                    const TDirective dir = d == CK::sDeprecated     ? TDirective::pdDeprecated
                                           : d == CK::sExperimental ? TDirective::pdExperimental
                                                                    : TDirective::pdPlatform;
                    // The hint applies to every name of the declaration being read, not just to C,
                    // which is null for variables.
                    for (int32_t i = 0; i < NumPending(); ++i)
                        AddDirective(PendingAt(i), dir);
                    Next();
                    // The text after deprecated is its message. It must be skipped here, or the
                    // literal case below would take it for a part of the value.
                    if (d == CK::sDeprecated && (IsName() || IsStringToken(Tok()))) Next();
                    continue;
                }
                // These words begin the next clause of the surrounding declaration. In index 1
                // read GetX the value is 1, and read is left for the property parser. Within
                // brackets they are ordinary names. The words index, dependency, delayed and
                // resident end a value just for the callers that ask for it through End, so that
                // elsewhere they can be names.
                if (depth == 0 &&
                    (d == CK::sName || d == CK::sRead || d == CK::sWrite ||
                     (End == TValueEnd::veExternal && (d == CK::sIndex || d == CK::sDependency)) ||
                     (End == TValueEnd::veExports &&
                      (d == CK::sIndex || d == CK::sDelayed || d == CK::sResident))))
                    return;
            }
            // A class reference type does not steer the lookup; names are then resolved without a
            // steering type.
            TPascalType* steer = Typ && !Typ->IsClassRef() ? Typ : nullptr;
            TAbsBaseElement* e = ParseDesignator(
                TIdKindFilter{TPascalIdKind::ikConst, TPascalIdKind::ikType, TPascalIdKind::ikRecordField},
                steer, nullptr, -1, nullptr);
            if (C && e && e->IsExactlyConstant() && Tok() == Tok::toSemicolon)
                C->SetValueKey(static_cast<TPascalConstant*>(e)->ValueKey());
            continue;
        }
        case Tok::toAnsiString:
        case Tok::toUnicodeString: {
            // Only an unknown kind is filled in, so a kind that was set before stands. From
            // D2009Win on a string literal makes the constant a Unicode string, before that an
            // Ansi string.
            if (C && C->PasTypeKind() == PKT::ktUnknown)
                C->SetPasTypeKind(CompilerAtLeast(Compiler(), TCompilerVersion::D2009Win)
                                      ? PKT::ktUnicodeString
                                      : PKT::ktAnsiString);
            NoteConstantLiteral(C, firstLiteral);
            const TLoc loc = Location();
            // Literals are collected for locations that the running queries report on. A
            // resourcestring is kept at any length above zero, another literal from two characters
            // up, so 'é' is left out although it takes two bytes.
            if (FStructures && !TokText().empty() && RunQueries().ReportingCoversLocation(loc)) {
                if (FInResourceStringSection)
                    FStructures->ResourceStringLocs.AddLocation(std::string(TokText()), loc);
                else if (CharCount(TokText()) >= 2)
                    FStructures->ConstLitStrings.AddLocation(std::string(TokText()), loc);
            }
            Next();
            continue;
        }
        case Tok::toInteger:
            // The kind follows from the size of the number, through SmallestIntegerKind.
            if (C && C->PasTypeKind() == PKT::ktUnknown) C->SetPasTypeKind(SmallestIntegerKind(TokText()));
            NoteConstantLiteral(C, firstLiteral);
            Next();
            continue;
        case Tok::toFloat:
            if (C && C->PasTypeKind() == PKT::ktUnknown) C->SetPasTypeKind(PKT::ktFloat);
            NoteConstantLiteral(C, firstLiteral);
            Next();
            continue;
        case Tok::toColon:
            // Tested at any depth, unlike the comma. Without the flag a colon is part of the
            // value, as between field name and field value in a record constant.
            if (StopAtColon) return;
            Next();
            continue;
        case Tok::toComma:
            // A comma within brackets separates elements and never ends the value; at depth 0 it
            // does so if the caller reads a list of values itself.
            if (StopAtComma && depth == 0) return;
            Next();
            continue;
        case Tok::toEquals:
        case Tok::toDoubleDot:
        case Tok::toDot:
        case Tok::toPlus:
        case Tok::toMinus:
        case Tok::toMultiply:
        case Tok::toDiv:
        case Tok::toLeftChevron:
        case Tok::toRightChevron:
        case Tok::toAt: // the address of a variable or routine in a typed constant
            Next();
            continue;
        case Tok::toLeftPar:
        case Tok::toLeftBrack:
            ++depth;
            Next();
            continue;
        case Tok::toRightPar:
        case Tok::toRightBrack:
            // A closing bracket without an opening one in this value belongs to the caller, as
            // with the parenthesis that ParseConstSection skips.
            if (depth == 0) return;
            --depth;
            Next();
            continue;
        case Tok::toCaret:
            // ^M is a character; ^[ and ^] as well.
            Next();
            if (Tok() == Tok::toEndOfFile) SyntaxError(kSyntaxErrorValueCaretAtEnd);
            // A bracket after the caret is a character and must be passed here. Left to the
            // bracket cases it would change the depth, and the semicolon after the value would be
            // judged at the wrong level.
            if (Tok() == Tok::toLeftBrack || Tok() == Tok::toRightBrack || Tok() == Tok::toBackslash) Next();
            continue;
        case Tok::toSemicolon:
            // In (X: 1; Y: 2); the first semicolon is met at depth 1 and separates two fields; the
            // second one is met at depth 0 and ends the value.
            if (depth == 0) return;
            Next();
            continue;
        default:
            SyntaxError(kSyntaxErrorValueToken);
        }
    }
}

// --- variables

void TCodeParser::ParseVarSection() {
    TParserContext& Ctx = Context();
    Ctx.SetMajorCodeType(TMajorCodeType::ctDeclaration);
    // An inline variable stands among statements, so the section ends after one declaration.
    // Otherwise the next statement would be read as another variable.
    const bool inlineVar = Ctx.InMinorCodeType(TMinorCodeType::mtInlineVar);
    Next();
    if (IsFixedKw()) SyntaxError(kSyntaxErrorVarSectionKeyword);
    for (;;) {
        if (Tok() == Tok::toEndOfFile) SyntaxError(kSyntaxErrorVarSectionAtEnd);
        // The keyword stays current for the caller. The same test before the loop reports an error
        // instead, since there no variable has been declared yet.
        if (IsFixedKw()) return;
        switch (Tok()) {
        case Tok::toSymbol:
            ParseVariableDeclaration();
            if (inlineVar) return;
            continue;
        case Tok::toLeftBrack:
            ParseAttribute();
            continue;
        case Tok::toSemicolon:
            Next();
            continue;
        default:
            SyntaxError(kSyntaxErrorVarSectionToken);
        }
    }
}

// Reads one declaration, such as A, B: Integer, and returns its last variable, or null if no name
// was read. Names are added to the pending list one by one until a colon or an assignment shows
// what they are. On return the current token is the one after the declaration, usually the
// semicolon, which ParseVarSection skips.
TPascalVariable* TCodeParser::ParseVariableDeclaration() {
    TParserContext& Ctx = Context();
    ClearPending();
    const bool inlineVar = Ctx.InMinorCodeType(TMinorCodeType::mtInlineVar) ||
                           Ctx.InMinorCodeType(TMinorCodeType::mtForInlineVar);
    const bool threadVar = Ctx.InMinorDeclType(TMinorDeclType::dtThreadVarDeclaration);
    TPascalVariable* last = nullptr;
    // Resets the members that tell the rest of the parser that an inline variable is under way.
    // The for-in case needs this part alone, as publishing is left to the loop header.
    auto endInlineVariable = [&] {
        FPendingInlineVar = nullptr;
        FPendingInlineVarTyped = false;
        FSymbolIsAssigned = false;
    };
    auto endDeclaration = [&] {
        PublishPendingLocals();
        endInlineVariable();
    };
    auto inlineInitializer = [&] {
        if (!inlineVar) SyntaxError(kSyntaxErrorInitializerOutsideInlineVar);
        Ctx.PushMinorCodeType(TMinorCodeType::mtRightSideOfAssignment);
        // Records the assignment as a write to the variable, at the place of the assignment sign.
        // It has to come before ParseExpression, which moves the current location on.
        if (last) RefRegistrator().AddSetRef(Location(), last, TKindSet{}, last->Name());
        FSymbolIsAssigned = true;
        ParseExpression(0, nullptr, nullptr, -1);
        Ctx.PopMinorCodeType(TMinorCodeType::mtRightSideOfAssignment);
        // The variable is published after its initial value has been read, not before.
        endDeclaration();
    };
    for (;;) {
        switch (Tok()) {
        case Tok::toSymbol: {
            // for var X in List: the loop header publishes X. The declaration ends here, or an
            // assignment after the loop would count as the initial value of the next inline variable.
            if (Ctx.CurrKeyword() == CK::sIn && last) {
                endInlineVariable();
                return last;
            }
            // This test must follow the one for the keyword in; the other way round, a for-in
            // header would be reported as an error.
            if (IsFixedKw()) SyntaxError(kSyntaxErrorVarSectionToken);
            TPascalVariable* v = ObjectHandler().AddVar(Location());
            v->SetIsInlineVar(inlineVar);
            v->SetIsThreadVar(threadVar);
            AddPending(TokText(), v);
            if (inlineVar) FPendingInlineVar = v;
            last = v;
            Next();
            continue;
        }
        case Tok::toComma:
            Next();
            continue;
        case Tok::toColon: {
            // The type's designator may read on into the initial value (var X: IFoo := TFoo.Create),
            // which must not type the variable.
            FPendingInlineVarTyped = inlineVar;
            TAbsElement* typ = ParseTypeSpecification(nullptr);
            // An element that is not exactly a type gives no steering type, and the initial value
            // is then read without one.
            TPascalType* steer = typ && typ->IsExactlyType() ? static_cast<TPascalType*>(typ) : nullptr;
            // After the type, an initial value, an absolute clause and hint directives are
            // accepted in whatever order they come. In platform = False the first pass takes the
            // hint and the second the value; the first token that fits none of them ends the
            // declaration.
            for (;;) {
                if (Tok() == Tok::toEquals) {
                    // An initial value after an equals sign is accepted in the two module-level
                    // scopes, if the language level has it, and not for thread variables. A local
                    // variable is therefore reported here.
                    const TElementFlags scope = Ctx.CurrScope();
                    if ((scope != TElementFlags::efInterfaced_Scope &&
                         scope != TElementFlags::efModuleGlobal_Scope) ||
                        !Accepts(TLanguageFeature::lfVariableInitialValue) || threadVar)
                        SyntaxError(kSyntaxErrorVarInitialValueNotAllowed);
                    // Kept before ParseValue moves on, so that the write recorded below points at
                    // the equals sign and not behind the value.
                    const TLoc loc = Location();
                    // As in a typed constant, the routines that the value names are stored in the
                    // variable (a record of handlers: GetMem: InvalidGetMem), not called.
                    Ctx.PushMinorDeclType(TMinorDeclType::dtTypedConstDeclaration);
                    TAbsBaseElement* outerAssigned = Ctx.LastAssigned();
                    Ctx.SetLastAssigned(last);
                    ParseValue(nullptr, steer, true, false, false);
                    Ctx.SetLastAssigned(outerAssigned);
                    Ctx.PopMinorDeclType(TMinorDeclType::dtTypedConstDeclaration);
                    if (!last) SyntaxError(kSyntaxErrorVarInitialValueWithoutVariable);
                    RefRegistrator().AddSetRef(loc, last, TKindSet{}, last->Name());
                    continue;
                }
                if (Tok() == Tok::toAssignment) {
                    // var X: Integer := 0; an inline variable with type and initial value.
                    inlineInitializer();
                    // The initializer has already published the variable and reset the inline
                    // state, so the method returns at once and does not reach the call after the
                    // loop.
                    return last;
                }
                if (Directive() == CK::sAbsolute) {
                    if (threadVar) SyntaxError(kSyntaxErrorThreadVarAbsolute);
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
        case Tok::toAssignment:
            inlineInitializer();
            return last;
        case Tok::toSemicolon:
            return last;
        case Tok::toEndOfFile:
            SyntaxError(kSyntaxErrorVarDeclarationAtEnd);
        default:
            SyntaxError(kSyntaxErrorVarSectionToken);
        }
    }
}

// Reads the target of an absolute clause: a number, two numbers in the form segment:offset, or the
// name of a parameter, variable or field. The names declared with the clause get the directive
// first and are then taken off the pending list. A named target is marked as the source of an
// absolute variable, so both sides of the overlay are known.
void TCodeParser::ParseAbsoluteTarget() {
    for (int32_t i = 0; i < NumPending(); ++i)
        AddDirective(PendingAt(i), TDirective::pdAbsolute);
    ClearPending();
    Next();
    if (Tok() == Tok::toInteger) {
        Next();
        if (Tok() == Tok::toColon) {
            Next();
            if (Tok() != Tok::toInteger) SyntaxError(kSyntaxErrorAbsoluteTarget);
            Next();
        }
        return;
    }
    if (!IsName()) SyntaxError(kSyntaxErrorAbsoluteTarget);
    TAbsBaseElement* e =
        ParseDesignator(TIdKindFilter{TPascalIdKind::ikParam, TPascalIdKind::ikVar,
                                      TPascalIdKind::ikClassField, TPascalIdKind::ikRecordField},
                        nullptr, nullptr, -1, nullptr);
    if (e) e->SetAbsoluteSource(true);
}

// --- properties

void TCodeParser::ParseProperty(TPascalKindOfType OwnerKind, TPascalType* Owner) {
    // Reads one property in fixed stages: StartProperty creates it, ParsePropertyInterface reads
    // index parameters and type, the loop reads the specifiers up to the semicolon, and the
    // default mark may follow. The stages share their state in S. FinishProperty must run on each
    // normal way out, because it leaves the contexts that StartProperty entered.
    TParserContext& Ctx = Context();
    TPropertySpecs s;
    s.OwnerKind = OwnerKind;
    s.Owner = Owner;
    s.ClassOwner = OwnerKind == PKT::ktClass;
    s.DispOwner = OwnerKind == PKT::ktDispInterface;
    s.Automated = FStructScope == TElementFlags::efAutomated_Member;
    const std::string name = StartProperty(s);
    Next();
    // False means that the property ended right after its name or parameters; everything including
    // FinishProperty has been done by then.
    if (!ParsePropertyInterface(s, name)) return;
    Ctx.SetCurrPropertyIndexParams(s.IndexParams);
    // Decides whether read and write may name a field. That is so for classes, records and
    // objects, unless the property has an index directive, is automated or is of the kind
    // ktArrayStat, which is set for index parameters. It is worked out after
    // ParsePropertyInterface because that method sets the directive and the kind.
    s.PlainAccessors =
        (OwnerKind == PKT::ktClass || OwnerKind == PKT::ktRecord || OwnerKind == PKT::ktObject) &&
        !(s.P && s.P->HasDirective(TDirective::pdIndex)) && !s.Automated &&
        !(s.P && s.P->PasTypeKind() == PKT::ktArrayStat);
    for (;;) {
        if (Tok() == Tok::toSemicolon) break;
        if (Tok() == Tok::toEndOfFile) SyntaxError(kSyntaxErrorPropertyAtEnd);
        if (!IsName()) {
            // Generic arguments left over after an accessor name are read as a unit, with no
            // element to attach them to.
            if (Tok() == Tok::toLeftChevron) {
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
    // Done last, when the specifiers of the property have been read and the accessors stored in
    // it.
    if (s.P && Owner && Owner->HasInterface())
        s.P->SetImplInterfaceProperty(ResolveInterfacePropertyMapping(s.P, Owner, *Ids().PropsList));
    FinishProperty();
}

std::string TCodeParser::StartProperty(TPropertySpecs& S) {
    FAttributesBeforeMember = false;
    TParserContext& Ctx = Context();
    // The accessor contexts are left first, so that none of them can carry over from an earlier
    // declaration into this one.
    Ctx.PopMinorDeclType(TMinorDeclType::dtPropRead);
    Ctx.PopMinorDeclType(TMinorDeclType::dtPropWrite);
    Ctx.PopMinorDeclType(TMinorDeclType::dtPropStored);
    Ctx.PushMinorDeclType(TMinorDeclType::dtPropDeclaration);
    ExpectSimpleIdentifier();
    std::string name(TokText());
    const PKT ownerKind = S.OwnerKind;
    const bool classLike = ownerKind == PKT::ktClass || ownerKind == PKT::ktDispInterface ||
                           ownerKind == PKT::ktInterface || ownerKind == PKT::ktObject ||
                           ownerKind == PKT::ktRecord;
    // A property object is made for these owner kinds only, which is why the later steps test S.P
    // before they use it.
    if (classLike) {
        S.P = TakePooledProperty(name, Location(), Ctx.CurrScope(), FStructScope,
                                 Ctx.InMinorDeclType(TMinorDeclType::dtClassMemberDeclaration));
        Ctx.SetCurrProperty(S.P);
        Ids().PropsList->AddId(S.P);
        if (S.Owner) S.P->SetOwner(S.Owner);
    }
    // The class member context has been read for the new property just above. It is removed now so
    // that it does not apply to the members that follow.
    Ctx.RemoveMinorDeclType(TMinorDeclType::dtClassMemberDeclaration);
    ClearPending();
    AddPending(name, S.P);
    return name;
}

// Counterpart of StartProperty, called at the end of a full declaration and of a bare
// redeclaration. It also empties the steering and typecast stacks, so nothing from the accessors
// reaches the next member.
void TCodeParser::FinishProperty() {
    TParserContext& Ctx = Context();
    ClearPending();
    Ctx.PopMinorDeclType(TMinorDeclType::dtPropRead);
    Ctx.PopMinorDeclType(TMinorDeclType::dtPropWrite);
    Ctx.PopMinorDeclType(TMinorDeclType::dtPropStored);
    Ctx.PopMinorDeclType(TMinorDeclType::dtPropDeclaration);
    Ctx.ClearSteerStack();
    Ctx.ClearTypecastStack();
    Ctx.SetCurrProperty(nullptr);
}

namespace {

// A property redeclared without a type of its own (property Visible; or with new specifiers) keeps the
// type of the property it redeclares.
void TakeInheritedPropertyType(TPascalProperty* P) {
    if (!P) return;
    // If nothing is overridden, or the overridden element carries no type, the property stays as
    // it is.
    if (TAbsBaseElement* inherited = P->FindOverriddenProperty(); inherited && inherited->IsTyped()) {
        auto* t = static_cast<TAbsTypedElement*>(inherited);
        P->SetPasType(t->PasType());
        P->SetPasTypeKind(t->PasTypeKind());
    }
}

} // namespace

// Reads what stands between the name and the specifiers. Returns true if specifiers may follow,
// and false if a semicolon came first and the property is complete.
bool TCodeParser::ParsePropertyInterface(TPropertySpecs& S, const std::string& Name) {
    TPascalProperty* p = S.P;
    bool typed = false;
    if (Tok() == Tok::toLeftBrack) {
        if (p) p->SetPasTypeKind(PKT::ktArrayStat);
        ParseParameterBlock(nullptr, false);
        S.IndexParams = FLastParameterCount;
        // The list is set back to the property alone, so that the type read next belongs to it and
        // not to the index parameters.
        ClearPending();
        AddPending(Name, p);
    }
    if (Tok() == Tok::toColon) {
        typed = true;
        ParseTypeSpecification(nullptr);
        if (IsName() && SameTextAscii(TokText(), "index")) {
            if (S.DispOwner) SyntaxError(kSyntaxErrorDispInterfacePropertyIndex);
            ParseValue(nullptr, nullptr, true, false, false);
            if (p) AddDirective(p, TDirective::pdIndex);
            // The index value is passed to the accessors as one more argument. For Items[I:
            // Integer]: Integer index 3 the parameter block gives 1 and this makes it 2.
            ++S.IndexParams;
        }
    } else if (Tok() == Tok::toSemicolon) {
        // A redeclaration (property Visible;) makes an inherited property visible again.
        if (S.Automated) SyntaxError(kSyntaxErrorAutomatedPropertyRedeclared);
        TakeInheritedPropertyType(p);
        // Past the semicolon, so that the mark in property Items; default; can be recognised.
        Next();
        ParseDefaultPropertyMark(p);
        FinishProperty();
        return false;
    }
    if (!typed) TakeInheritedPropertyType(p);
    return true;
}

// Handles one specifier and leaves the current token behind it, so that the loop in ParseProperty
// can go on. Each case first checks that the owner allows the specifier, then records the
// directive and reads the operand. A word that is no known specifier is skipped.
void TCodeParser::ParsePropertySpecifier(TPropertySpecs& S) {
    TParserContext& Ctx = Context();
    TPascalProperty* p = S.P;
    switch (Directive()) {
    case CK::sAdd:
    case CK::sRemove: {
        RequireLanguage(TLanguageFeature::lfPropertyAddRemove, kSyntaxErrorNotForCompiler);
        // The directive must be determined before Next(), since Directive() looks at the current
        // token.
        AddDirective(p, Directive() == CK::sAdd ? TDirective::pdAdd : TDirective::pdRemove);
        Next();
        if (IsName()) ParseDesignator(TIdKindFilter{}, S.Owner, nullptr, -1, nullptr);
        return;
    }
    case CK::sDefault:
        // This is the default value of a property, as in default 5. The mark for the default array
        // property stands after the semicolon and is read by ParseDefaultPropertyMark.
        if (!S.ClassOwner) SyntaxError(kSyntaxErrorPropertyDefaultOutsideClass);
        if (S.Automated) SyntaxError(kSyntaxErrorAutomatedPropertyDefault);
        AddDirective(p, TDirective::pdDefaultValue);
        ParseValue(nullptr, p ? p->PasType() : nullptr, true, false, false);
        return;
    case CK::sDispId:
        if (!S.DispOwner) SyntaxError(kSyntaxErrorPropertyDispIdOutsideDispInterface);
        AddDirective(p, TDirective::pdDispid);
        ParseValue(nullptr, nullptr, true, false, false);
        return;
    case CK::sImplements:
        if (!S.ClassOwner || !S.Owner || !S.Owner->HasInterface())
            SyntaxError(kSyntaxErrorImplementsWithoutInterfaces);
        AddDirective(p, TDirective::pdImplements);
        Ctx.PushMinorDeclType(TMinorDeclType::dtPropImplements);
        // The first Next() passes the word implements, each later one a comma, so a list such as
        // IFoo, IBar is read to its end.
        do {
            Next();
            if (IsName())
                ParseDesignator(TIdKindFilter{TPascalIdKind::ikType}, nullptr, nullptr, -1, nullptr);
        } while (Tok() == Tok::toComma);
        Ctx.PopMinorDeclType(TMinorDeclType::dtPropImplements);
        return;
    case CK::sIndex:
        if (!S.ClassOwner) SyntaxError(kSyntaxErrorPropertyIndexOutsideClass);
        if (S.Automated) SyntaxError(kSyntaxErrorAutomatedPropertyIndex);
        AddDirective(p, TDirective::pdIndex);
        ParseValue(nullptr, nullptr, true, false, false);
        // Reached when index does not directly follow the type, for example in a redeclaration
        // without one. The context got its count before the specifiers were read and must be
        // updated for the accessors still to come.
        Ctx.SetCurrPropertyIndexParams(++S.IndexParams);
        return;
    case CK::sMessage:
        if (!S.ClassOwner) SyntaxError(kSyntaxErrorPropertyMessageOutsideClass);
        ParseValue(nullptr, nullptr, true, false, false);
        return;
    case CK::sNoDefault:
        if (!S.ClassOwner) SyntaxError(kSyntaxErrorPropertyNoDefaultOutsideClass);
        if (S.Automated) SyntaxError(kSyntaxErrorAutomatedPropertyNoDefault);
        AddDirective(p, TDirective::pdNoDefault);
        Next();
        return;
    case CK::sRead:
        if (S.DispOwner) SyntaxError(kSyntaxErrorDispInterfacePropertyRead);
        AddDirective(p, TDirective::pdRead);
        ParsePropertyAccessor(S, true);
        return;
    case CK::sReadOnly:
        if (!S.DispOwner) SyntaxError(kSyntaxErrorReadOnlyOutsideDispInterface);
        AddDirective(p, TDirective::pdReadonly);
        Next();
        return;
    case CK::sStored:
        if (!S.ClassOwner) SyntaxError(kSyntaxErrorPropertyStoredOutsideClass);
        if (S.Automated) SyntaxError(kSyntaxErrorAutomatedPropertyStored);
        AddDirective(p, TDirective::pdStored);
        Ctx.PushMinorDeclType(TMinorDeclType::dtPropStored);
        Next();
        // The operand may be a name, which is resolved in the owner, or another single token,
        // which is skipped. At a semicolon nothing is consumed, because the loop in ParseProperty
        // ends on it.
        if (IsName())
            ParseDesignator(TIdKindFilter{}, S.Owner, nullptr, -1, nullptr);
        else if (Tok() != Tok::toSemicolon)
            Next();
        Ctx.PopMinorDeclType(TMinorDeclType::dtPropStored);
        return;
    case CK::sWrite:
        if (S.DispOwner) SyntaxError(kSyntaxErrorDispInterfacePropertyWrite);
        AddDirective(p, TDirective::pdWrite);
        ParsePropertyAccessor(S, false);
        return;
    case CK::sWriteOnly:
        if (!S.DispOwner) SyntaxError(kSyntaxErrorWriteOnlyOutsideDispInterface);
        AddDirective(p, TDirective::pdWriteonly);
        Next();
        return;
    default:
        Next();
        return;
    }
}

// Reads the name after read or write and links the element found to the property. The filter asks
// for a function when reading and a procedure when writing; fields are let in only for plain
// accessors.
void TCodeParser::ParsePropertyAccessor(const TPropertySpecs& S, bool IsRead) {
    TParserContext& Ctx = Context();
    Ctx.PushMinorDeclType(IsRead ? TMinorDeclType::dtPropRead : TMinorDeclType::dtPropWrite);
    Next();
    if (!IsName()) SyntaxError(kSyntaxErrorIdentifierExpected);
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
        // The latest reference of the element is marked as coming from a property declaration.
        // LastRef() is taken as a copy here, so the changed reference has to be written back.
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
    Ctx.PopMinorDeclType(IsRead ? TMinorDeclType::dtPropRead : TMinorDeclType::dtPropWrite);
}

void TCodeParser::ParseDefaultPropertyMark(TPascalProperty* P) {
    // The semicolon is part of the test because default can also be the name of the next member:
    // in Default: Integer a colon follows, and nothing is consumed.
    if (!(IsName() && SameTextAscii(TokText(), "default") && PeekToken() == Tok::toSemicolon)) return;
    if (P) {
        AddDirective(P, TDirective::pdDefaultProp);
        // The owner is told which property is its default one; the cast is valid only because the
        // owner was found to be exactly a type.
        if (P->Owner() && P->Owner()->IsExactlyType())
            static_cast<TPascalType*>(P->Owner())->SetDefaultProperty(P);
    }
    ExpectSemicolon();
    Next();
}

// --- labels, hints, attributes

void TCodeParser::ParseLabelSection() {
    // Reads a list such as label 10, Done; where a label may be a number or a name. Each pass
    // begins with Next(), so the first one steps over the keyword. The section ends at the first
    // semicolon, with the token after it current; at the end of the file it just returns.
    Context().SetMajorCodeType(TMajorCodeType::ctDeclaration);
    for (;;) {
        Next();
        if (Tok() == Tok::toEndOfFile) return;
        if (Tok() == Tok::toSemicolon) {
            Next();
            return;
        }
        if (Tok() == Tok::toSymbol) {
            if (IsFixedKw()) SyntaxError(kSyntaxErrorLabelKeyword);
            ObjectHandler().AddLabel(Location());
        } else if (Tok() == Tok::toInteger) {
            ObjectHandler().AddLabel(Location());
        } else if (Tok() != Tok::toComma) {
            SyntaxError(kSyntaxErrorLabelSectionToken);
        }
    }
}

// Tells whether the current word is a hint and not a name being declared. BeforeValue is for
// places where a value may follow the hint: in GPlatform: Boolean platform = False the word is a
// hint although an equals sign follows, while in Platform = 1 it is the name of a constant.
bool TCodeParser::IsHintDirective(bool BeforeValue) const {
    if (Tok() != Tok::toSymbol) return false;
    // A hint word that names the next declaration (Platform: Integer) is none.
    const TToken next = PeekToken();
    if (next == Tok::toColon || next == Tok::toComma || (next == Tok::toEquals && !BeforeValue)) return false;
    // The word library is a fixed keyword and is therefore tested with IsKw, not through
    // Directive().
    if (IsKw(CK::sLibrary)) return true;
    switch (Directive()) {
    case CK::sDeprecated:
    case CK::sExperimental:
    case CK::sFinal:
    case CK::sLocal:
    case CK::sPlatform:
    case CK::sVarArgs:
        return true;
    default:
        return false;
    }
}

// Reads any number of hints in a row. They go to E or, if that is null, to every pending name, so
// in A, B: Integer platform both variables are marked.
void TCodeParser::ParseHintDirectives(TAbsElement* E, bool BeforeValue) {
    if (!Accepts(TLanguageFeature::lfHintDirectives)) return;
    while (IsHintDirective(BeforeValue)) {
        TDirective d = TDirective::pdNone;
        // Noted before Next(), as the message is looked for after the word itself has been passed.
        const bool deprecated = Directive() == CK::sDeprecated;
        if (IsKw(CK::sLibrary)) {
            d = TDirective::pdLibrary;
        } else {
            switch (Directive()) {
            case CK::sDeprecated:
                d = TDirective::pdDeprecated;
                break;
            case CK::sExperimental:
                d = TDirective::pdExperimental;
                break;
            case CK::sFinal:
                d = TDirective::pdFinal;
                break;
            case CK::sLocal:
                d = TDirective::pdLocal;
                break;
            case CK::sPlatform:
                d = TDirective::pdPlatform;
                break;
            // IsHintDirective let the word through, so varargs is the only one left.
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
        // Skips the message, a literal or a name. Another hint is not taken for a message: in
        // deprecated platform the second word stays current and the loop handles it next.
        if (deprecated && (IsStringToken(Tok()) || (IsName() && !IsHintDirective()))) Next();
    }
}

// Reads one attribute in square brackets, with the opening bracket as the current token, and moves
// behind the closing one. The element is returned just for the form with a single name, such as
// [Weak]; with arguments or several attributes the result is null.
TAbsBaseElement* TCodeParser::ParseAttribute() {
    const TNestingGuard nesting(*this);
    TParserContext& Ctx = Context();
    FInAttribute = true;
    Ctx.SetInAttribute(true);
    TAbsBaseElement* e = nullptr;
    if (PeekToken() == Tok::toSymbol && PeekToken(1) == Tok::toRightBrack) {
        Next();
        e = ParseDesignator(TIdKindFilter{}, nullptr, nullptr, -1, nullptr);
    } else {
        ParseExpression(2, nullptr, nullptr, -1);
    }
    // Whatever the expression parser left unread is passed over up to the closing bracket, so that
    // the caller goes on with the declaration after it.
    while (Tok() != Tok::toRightBrack && Tok() != Tok::toEndOfFile)
        Next();
    if (Tok() == Tok::toEndOfFile) SyntaxError(kSyntaxErrorBracketsAtEnd);
    Next();
    // Reset only here, since the flags must hold while the names and arguments inside the brackets
    // are read.
    FInAttribute = false;
    Ctx.SetInAttribute(false);
    return e;
}

} // namespace rux
