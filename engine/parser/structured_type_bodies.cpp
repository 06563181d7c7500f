// PCodPars: the bodies of class, object, record, interface and dispinterface types: members, visibility
// sections, ancestors and implemented interfaces, helpers, variant record parts, forward declarations,
// GUIDs, method-resolution clauses and the version gates of each construct. Method headings, properties
// and nested sections are read by their own parts of the parser.
#include <algorithm>

#include "engine/model/analysis_globals.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/well_known_names.h"
#include "engine/parser/code_parser.h"
#include "engine/parser/interface_mapping.h"
#include "engine/parser/keywords.h"
#include "engine/parser/object_handler.h"
#include "engine/parser/operator_tokens.h"
#include "engine/parser/parser_context.h"
#include "engine/parser/parser_host_services.h"
#include "engine/parser/ref_registrator.h"
#include "engine/parser/symbol_finder.h"
#include "foundation/ascii_case.h"
#include "foundation/string_table.h"
#include "foundation/string_utils.h"

namespace rux {

namespace {

using CK = TCodeKind;
using Tok = TToken;
using PKT = TPascalKindOfType;
using PIK = TPascalIdKind;

// Lets the name of a generic type be compared with a name written without its parameters:
// "IList<T>" gives "IList", and a name without "<" comes back whole. The result is a view into S
// and lives no longer than the characters of S.
std::string_view NameBeforeChevron(std::string_view S) {
    const std::size_t lt = S.find('<');
    return lt == std::string_view::npos ? S : S.substr(0, lt);
}

// The state of an enclosing type body, kept while a nested type's body is read and put back after it.
struct TBodyState {
    // Both values are put back by plain statements at the end of a body, not by a destructor, so a
    // new early return in a body must restore them itself, as the "record;" case of
    // ParseRecordBody does.
    TPascalType* CurrClassRecordType;
    TElementFlags StructScope;
};

// The rank of a visibility in the order in which a class declares its sections; -1 for one outside it
// (automated).
int VisibilityRank(TElementFlags Scope) {
    switch (Scope) {
    case TElementFlags::efStrictPrivate_Member:
        return 0;
    case TElementFlags::efPrivate_Member:
        return 1;
    case TElementFlags::efStrictProtected_Member:
        return 2;
    case TElementFlags::efProtected_Member:
        return 3;
    case TElementFlags::efPublic_Member:
        return 4;
    case TElementFlags::efPublished_Member:
        return 5;
    // The value -1 makes ParseVisibility skip the order check. It also lies below every real rank,
    // which is why a body starts with it: its first section cannot count as out of order.
    default:
        return -1;
    }
}

// Each type body tracks the order of its own sections; a nested body's sections do not count for the
// body around it.
class TVisibilityOrderScope {
public:
    // FOuter copies the rank before the constructor's body resets it. If the outer class has
    // reached public (4) and a nested class opens with private (1), the nested body compares 1
    // with -1 and finds no disorder; afterwards the outer body goes on from 4.
    explicit TVisibilityOrderScope(int& Rank) : FRank(Rank), FOuter(Rank) { Rank = -1; }
    ~TVisibilityOrderScope() { FRank = FOuter; }
    TVisibilityOrderScope(const TVisibilityOrderScope&) = delete;
    TVisibilityOrderScope& operator=(const TVisibilityOrderScope&) = delete;

private:
    // A reference to the parser's own FVisibilityRank, so that ParseVisibility works on the reset
    // value while the scope lives.
    int& FRank;
    int FOuter;
};

} // namespace

// --- shared parts of the bodies

bool TCodeParser::IsVisibilityWord() const {
    // A test without side effects: no token is consumed. It answers true for strict whatever
    // follows it and whether or not the language version accepts it; ParseVisibility makes those
    // checks.
    if (!IsName()) return false;
    switch (Directive()) {
    case CK::sPrivate:
    case CK::sProtected:
    case CK::sPublic:
    case CK::sPublished:
    case CK::sAutomated:
    case CK::sStrict:
        return true;
    default:
        return false;
    }
}

// A result of false means that no token was consumed, so the caller can still read the word as
// something else, such as a field name. On true the section word, or both words of a strict
// section, has been passed and FStructScope holds the new visibility.
bool TCodeParser::ParseVisibility(bool AllowPublished, bool AllowAutomated, int StrictError) {
    if (!IsName()) return false;
    TElementFlags scope = TElementFlags::efNone;
    switch (Directive()) {
    case CK::sPrivate:
        scope = TElementFlags::efPrivate_Member;
        break;
    case CK::sProtected:
        scope = TElementFlags::efProtected_Member;
        break;
    case CK::sPublic:
        scope = TElementFlags::efPublic_Member;
        break;
    case CK::sPublished:
        // Object bodies pass false for both flags, so published and automated are errors there
        // instead of being handed back as possible field names.
        if (!AllowPublished) SyntaxError(kSyntaxErrorPublishedInObject);
        scope = TElementFlags::efPublished_Member;
        break;
    case CK::sAutomated:
        if (!AllowAutomated) SyntaxError(kSyntaxErrorAutomatedInObject);
        scope = TElementFlags::efAutomated_Member;
        break;
    case CK::sStrict:
        // In a language version without strict visibility the word is an ordinary identifier. It
        // must be given back before Next, or a field of that name would be lost.
        if (!Accepts(TLanguageFeature::lfStrictVisibility)) return false;
        Next();
        // The word strict is consumed by now and cannot be handed back, so anything but private or
        // protected after it has to be an error.
        if (IsName() && Directive() == CK::sPrivate)
            scope = TElementFlags::efStrictPrivate_Member;
        else if (IsName() && Directive() == CK::sProtected)
            scope = TElementFlags::efStrictProtected_Member;
        else
            SyntaxError(StrictError);
        break;
    default:
        return false;
    }
    // Fields get their visibility from this member: ParseFieldList and ParseVariantFields pass it
    // to AddField for each name, so it stays in force until the next section or the end of the
    // body.
    FStructScope = scope;
    // A section of lower visibility after one of higher visibility: the class's order is off.
    if (const int rank = VisibilityRank(scope); rank >= 0) {
        // Sections of records and objects are ranked too, but only a class gets the flag. Example:
        // private (1), public (4), protected (3) sets it at the third section, since 3 is less
        // than 4.
        TPascalType* typ = Context().CurrClassRecordType();
        if (rank < FVisibilityRank && typ && typ->PasTypeKind() == PKT::ktClass)
            typ->SetBadClassScopeOrder(true);
        // The highest rank so far is kept, not the last one. With public, private, protected both
        // later sections are compared with 4, although protected does follow private in the right
        // order.
        if (rank > FVisibilityRank) FVisibilityRank = rank;
    }
    Next();
    return true;
}

// Entered with the word helper as the current token. It reads an optional ancestor list, for and
// the helped type, and leaves the members to the loop of the calling body.
void TCodeParser::ParseHelper(TPascalType* Typ, bool IsRecordHelper) {
    Next();
    if (Tok() == Tok::toLeftPar) ParseAncestorList(true, Typ);
    if (!IsKw(CK::sFor))
        SyntaxError(IsRecordHelper ? kSyntaxErrorRecordHelperForExpected
                                   : kSyntaxErrorClassHelperForExpected);
    TPascalType* helped = nullptr;
    if (IsRecordHelper) {
        // A type named alone that no unit found declares (TValue of System.Rtti not found): the helper
        // helps the placeholder that stands for it, through which its methods are found.
        const bool OneName =
            PeekToken() == Tok::toSymbol && PeekToken(1) != Tok::toDot && PeekToken(1) != Tok::toLeftChevron;
        // Copied into a string before ParseTypeSpecification reads past the name, so that the text
        // is still at hand whatever the statement buffer does meanwhile.
        const std::string Named = OneName ? PeekText() : std::string();
        // The current token is still for: ParseTypeSpecification starts from the token before the
        // type, just as the field readers call it on the colon.
        TAbsElement* t = ParseTypeSpecification(nullptr);
        if (!t && OneName && !Named.empty()) {
            bool IsSelf = false;
            // A name without a key is not searched for and goes straight to the placeholder. If
            // the search finds an element that is no type, no placeholder is made, and the type
            // test below leaves helped null.
            const int32_t Key = KeyOfName(Named);
            TAbsElement* Any = Key >= 0 ? Finder().FindSymbol(Key, IsSelf) : nullptr;
            t = Any ? Any : MakePlaceholderType(Named, PKT::ktUnknown);
        }
        if (t && t->IsExactlyType()) helped = static_cast<TPascalType*>(t);
    } else {
        Next();
        if (!IsName()) SyntaxError(kSyntaxErrorClassHelperTypeExpected);
        // Only the last part of a dotted name matters: class helper for Vcl.Forms.TForm.
        while (PeekToken() == Tok::toDot) {
            // The first Next lands on the point, the second on the name after it. Vcl.Forms.TForm
            // takes two rounds and ends with TForm as the current token, whose key is then looked
            // up.
            Next();
            Next();
        }
        bool isSelf = false;
        TAbsElement* e = Finder().FindSymbol(TokKey(), isSelf);
        if (e && e->IsExactlyType()) helped = static_cast<TPascalType*>(e);
        Next();
        if (Tok() == Tok::toLeftChevron) {
            // ParseGenericArgs gets a separate pointer, so helped goes on meaning the type found
            // by its name, whatever happens to inst while the arguments are read.
            TAbsBaseElement* inst = helped;
            ParseGenericArgs(inst);
        }
    }
    // A helped type that was not resolved is no syntax error: the helper's members are still read,
    // but neither type is linked to the other and no read reference is recorded.
    if (!helped) return;
    Typ->SetHelps(helped);
    helped->AddHelpedBy(Typ);
    RefRegistrator().AddPlainRead(Location(), helped, false, false);
}

// Records a clause such as "function IFoo.Bar = DoBar": InterfaceName is IFoo, InterfaceMethodName
// is Bar and ImplName is DoBar. The ancestor list must have been read before, because IFoo is
// looked up among the interfaces of Typ. A clause whose interface or method is not found is
// dropped without an error.
void TCodeParser::AddMethodResolution(TPascalType* Typ, std::string_view InterfaceName, TPascalIdKind Kind,
                                      std::string_view ImplName, std::string_view InterfaceMethodName) {
    const TPascalType* intf = nullptr;
    // The comparison ignores ASCII case and type arguments, so "ilist" matches a listed
    // IList<Integer>. If two listed interfaces differ only in their arguments, the first one is
    // taken.
    for (const TPascalType* i : Typ->Interfaces())
        if (i && SameTextAscii(NameBeforeChevron(i->Name()), InterfaceName)) {
            intf = i;
            break;
        }
    if (!intf) return;
    const int32_t key = KeyOfName(InterfaceMethodName);
    if (key < 0) return;
    const TIdList& list = Kind == PIK::ikClassFunc ? *Ids().StrucFuncsList : *Ids().StrucProcsList;
    for (TAbsElement* e : list) {
        if (!e || e->NameKey() != key || !e->IsSubprog()) continue;
        auto* m = static_cast<TAbsSubprog*>(e);
        // Other types can have a method of the same name in this list, so the owner decides. It
        // must be the named interface itself; a method that this interface inherits from another
        // one does not match.
        if (m->Owner() != intf) continue;
        // ImplName is a view into the source text, so the entry keeps its own copy. The
        // implementing method is not looked up yet, since the class may declare it further down;
        // ApplyMethodResolutions does that when the body has been read.
        FMethodResolutions.push_back({std::string(ImplName), m});
        return;
    }
}

// Links the recorded clauses to the implementing methods. The bodies call it once their members
// are known, and it leaves FMethodResolutions filled: each body gives its list up when it swaps
// the outer one back.
void TCodeParser::ApplyMethodResolutions(TPascalType* Typ) {
    for (const TMethodResolution& r : FMethodResolutions) {
        const bool isFunction = r.InterfaceMethod->IsExactlyStrucFunction();
        const TIdList& list = isFunction ? *Ids().StrucFuncsList : *Ids().StrucProcsList;
        const int32_t key = KeyOfName(r.ImplName);
        if (key < 0) continue;
        for (TAbsElement* e : list) {
            if (!e || e->NameKey() != key || !e->IsSubprog()) continue;
            auto* impl = static_cast<TAbsSubprog*>(e);
            bool owned = impl->Owner() == Typ;
            if (!owned && isFunction && !impl->IsPrivateMember()) {
                const TPascalType* a = Typ->Ancestor();
                // The step limit ends the walk even if the ancestor links form a ring. Private
                // functions are kept out by the condition above, as a descendant cannot use them
                // for its interface.
                for (int guard = 0; a && guard < kMaxLinkChain && !owned; ++guard, a = a->Ancestor())
                    owned = impl->Owner() == a;
            }
            // An element of the same name that belongs to an unrelated type is passed over. The
            // first one that does belong ends the search, whether or not the kind tests below let
            // it be linked.
            if (!owned) continue;
            if (isFunction && impl->IsExactlyStrucFunction())
                static_cast<TPascalStrucFunction*>(impl)->SetImplInterfaceFunction(
                    static_cast<TPascalStrucFunction*>(r.InterfaceMethod));
            else if (!isFunction && impl->IsExactlyStrucProcedure())
                static_cast<TPascalStrucProcedure*>(impl)->SetImplInterfaceProcedure(
                    static_cast<TPascalStrucProcedure*>(r.InterfaceMethod));
            break;
        }
    }
    // Runs after the explicit clauses because it leaves alone every method that already has a
    // mapping, so a clause takes precedence over a match by name.
    MapInheritedInterfaceMethods(Typ);
}

void TCodeParser::MapInheritedInterfaceMethods(TPascalType* Typ) {
    // A class that lists an interface takes the methods it inherits for the interface's methods that it
    // does not declare itself (TReadOnlySet = class(TBaseSet, IResultSet) with TBaseSet.UpdateInt): the
    // method of the name nearest up the ancestor chain gives it.
    if (!Typ || !Typ->HasInterface() || !Typ->Ancestor()) return;
    TIdentifierLists& ids = Ids();
    for (const TPascalType* intf : Typ->Interfaces()) {
        if (!intf) continue;
        for (const TAbsBaseElement* im : intf->Members().Items()) {
            // Only methods that the interface declares itself are considered here; entries owned
            // by another type are skipped.
            if (!im || !im->IsSubprog() || im->Owner() != intf) continue;
            TAbsBaseElement* found = nullptr;
            // A method found in Typ itself is passed over as well, because this function deals
            // with inherited ones only.
            if (!Typ->Members().GetMember(im->NameKey(), found, TPascalIdKind::ikUnknown, -1, true) ||
                !found || !found->IsSubprog() || found->Owner() == Typ)
                continue;
            auto* m = static_cast<TAbsSubprog*>(found);
            // The mapping is stored on the ancestor's method object, which all its descendants
            // share. A method mapped earlier, perhaps while another descendant was read, therefore
            // keeps the mapping it has.
            if (m->IsMappedToInterfaceMethod()) continue;
            TAbsSubprog* mapped =
                ResolveInterfaceMethodMapping(m, Typ, *ids.StrucFuncsList, *ids.StrucProcsList);
            // ResolveInterfaceMethodMapping may find no counterpart; the method then stays
            // unmapped. Below, a function is linked only to a function and a procedure only to a
            // procedure, which is also what makes the casts valid.
            if (!mapped) continue;
            if (m->IsExactlyStrucFunction() && mapped->IsExactlyStrucFunction())
                static_cast<TPascalStrucFunction*>(m)->SetImplInterfaceFunction(
                    static_cast<TPascalStrucFunction*>(mapped));
            else if (m->IsExactlyStrucProcedure() && mapped->IsExactlyStrucProcedure())
                static_cast<TPascalStrucProcedure*>(m)->SetImplInterfaceProcedure(
                    static_cast<TPascalStrucProcedure*>(mapped));
        }
    }
}

// Reads one declaration, starting at its first name. For "A, B: Integer;" A and B are each added
// as a field and wait in the pending list, the colon starts the type, and the call returns past
// the semicolon. Further declarations are further calls from the body's loop.
void TCodeParser::ParseFieldList(bool IsClass, TPascalType* Typ, bool IsClassVar) {
    FAttributesBeforeMember = false;
    ClearPending();
    TPascalField* last = nullptr;
    for (;;) {
        if (Tok() == Tok::toEndOfFile) SyntaxError(kSyntaxErrorFieldListAtEnd);
        if (Tok() == Tok::toSymbol) {
            // Tested before IsFixedKw, which would reject the word. In a record the function
            // returns with case still current, so that the loop of ParseRecordBody can start the
            // variant part.
            if (IsKw(CK::sCase)) {
                if (IsClass) SyntaxError(kSyntaxErrorCaseInClass);
                return;
            }
            if (IsFixedKw()) SyntaxError(kSyntaxErrorFieldListToken);
            TPascalField* f = ObjectHandler().AddField(Location(), TokText(), FStructScope, IsClassVar);
            f->SetOwner(Typ);
            Typ->SetHasField(true);
            AddPending(TokText(), f);
            last = f;
            Next();
            continue;
        }
        switch (Tok()) {
        case Tok::toComma:
            Next();
            continue;
        case Tok::toColon:
            ParseTypeSpecification(nullptr);
            // The names have to leave the pending list once their type is read, or the type of the
            // next declaration would meet them there.
            ClearPending();
            if (Tok() == Tok::toInteger) Next();
            ParseHintDirectives(last);
            // The semicolon is optional, as the last field before end may go without one.
            if (Tok() == Tok::toSemicolon) Next();
            return;
        // The bracket belongs to an enclosing construct and stays current for the caller.
        case Tok::toRightPar:
            return;
        default:
            SyntaxError(kSyntaxErrorFieldListToken);
        }
    }
}

// Shared by class and object bodies. True means that the construct was read, or at least its
// leading words; false means that nothing was consumed and the caller has to deal with the
// keyword, such as end. ClassVar is the caller's own flag, which tells it whether the fields that
// follow are class variables.
bool TCodeParser::ParseMemberByKeyword(TPascalType* Typ, TPascalKindOfType OwnerKind, bool& ClassVar) {
    TParserContext& Ctx = Context();
    const auto method = [&](TCodeKind Kw, bool ClassMember) {
        ClassVar = false;
        // The mark has to be pushed before the heading is parsed, so that it is in place while
        // ParseMemberSubprogram reads the method.
        if (ClassMember) Ctx.PushMinorDeclType(TMinorDeclType::dtClassMemberDeclaration);
        ParseMemberSubprogram(Kw == CK::sConstructor  ? PIK::ikClassConstructor
                              : Kw == CK::sDestructor ? PIK::ikClassDestructor
                              : Kw == CK::sFunction   ? PIK::ikClassFunc
                                                      : PIK::ikClassProc,
                              Typ);
    };
    switch (Ctx.CurrKeyword()) {
    case CK::sClass:
        Next();
        if (IsKw(CK::sVar)) {
            RequireLanguage(TLanguageFeature::lfClassVar, kSyntaxErrorNotForCompiler);
            // Only the flag is set here; the fields are read by later rounds of the body's loop.
            // In "class var A: Integer; B: Integer;" both are class variables, because the flag
            // stays set after the first declaration.
            ClassVar = true;
            Next();
        } else if (IsKw(CK::sThreadVar)) {
            RequireLanguage(TLanguageFeature::lfClassThreadVar, kSyntaxErrorNeedsLaterCompiler);
            ClassVar = true;
            Next();
        } else if (IsKw(CK::sProperty)) {
            RequireLanguage(TLanguageFeature::lfClassVar, kSyntaxErrorNotForCompiler);
            ClassVar = false;
            Ctx.PushMinorDeclType(TMinorDeclType::dtClassMemberDeclaration);
            ParseProperty(OwnerKind, Typ);
        } else if (IsName() && SameTextAscii(TokText(), "operator")) {
            RequireLanguage(TLanguageFeature::lfClassOperatorInClass, kSyntaxErrorNotForCompiler);
            ClassVar = false;
            ParseMemberSubprogram(PIK::ikClassOperator, Typ);
        } else if (IsKw(CK::sConstructor) || IsKw(CK::sDestructor)) {
            RequireLanguage(TLanguageFeature::lfClassConstructor, kSyntaxErrorNotForCompiler);
            // CurrKeyword is read again after Next, so it gives constructor or destructor and no
            // longer class.
            method(Ctx.CurrKeyword(), true);
        } else if (IsKw(CK::sFunction) || IsKw(CK::sProcedure)) {
            method(Ctx.CurrKeyword(), true);
        } else {
            SyntaxError(kSyntaxErrorClassMemberWord);
        }
        return true;
    case CK::sConst:
        RequireLanguage(TLanguageFeature::lfNestedConstAndType, kSyntaxErrorNeedsLaterCompiler);
        Typ->SetHasNestedConstants(true);
        ParseConstSection(Typ);
        return true;
    case CK::sConstructor:
    case CK::sDestructor:
    case CK::sFunction:
    case CK::sProcedure:
        method(Ctx.CurrKeyword(), false);
        return true;
    case CK::sProperty:
        ClassVar = false;
        ParseProperty(OwnerKind, Typ);
        return true;
    case CK::sType:
        RequireLanguage(TLanguageFeature::lfNestedConstAndType, kSyntaxErrorNeedsLaterCompiler);
        Typ->SetHasNestedTypes(true);
        ParseTypeSection(Typ);
        return true;
    case CK::sVar:
        RequireLanguage(TLanguageFeature::lfClassVar, kSyntaxErrorNotForCompiler);
        // A plain var ends a class var block: in "class var A: Integer; var B: Integer;" A is a
        // class variable and B an instance field.
        ClassVar = false;
        Next();
        return true;
    default:
        return false;
    }
}

// --- classes

void TCodeParser::ParseClassBody(TPascalType* Typ) {
    // Entered on the word class. The loop ends in one of four ways: at end, after "class of" with
    // its target, at a closing chevron, or at a semicolon before any member. All of them pass
    // through the restoring statements at the bottom; only a syntax error, which leaves by
    // exception, does not.
    const TNestingGuard nesting(*this);
    FAttributesBeforeMember = false;
    const TVisibilityOrderScope order(FVisibilityRank);
    TParserContext& Ctx = Context();
    const TBodyState outer{Ctx.CurrClassRecordType(), FStructScope};
    std::vector<TMethodResolution> outerResolutions;
    // The swap starts this body with an empty list and parks the clauses of the enclosing class.
    // Without it, a nested class would apply the outer clauses to its own methods.
    outerResolutions.swap(FMethodResolutions);
    Ctx.SetCurrClassRecordType(Typ);
    // The root class is left out so that it does not become its own owner.
    if (Typ != PredefRootClass()) Typ->SetOwner(PredefRootClass());
    Typ->SetPasTypeKind(PKT::ktClass);
    FStructScope = TElementFlags::efPubOrPub_Member;
    bool classVar = false;
    bool ancestors = false;
    bool members = false;
    Next();
    if (Accepts(TLanguageFeature::lfStrictVisibility) && IsName()) {
        // The look at the next token keeps a field that is called Abstract or Sealed: in
        // "Abstract: Boolean" a colon follows, and the word is left for ParseFieldList.
        if (Directive() == CK::sAbstract && PeekToken() != Tok::toColon) {
            Typ->SetAbstractClass(true);
            Next();
        } else if (Directive() == CK::sSealed && PeekToken() != Tok::toColon) {
            Typ->SetSealedClass(true);
            Next();
        }
    }
    for (;;) {
        if (Tok() == Tok::toEndOfFile) SyntaxError(kSyntaxErrorClassBodyAtEnd);
        // Reserved words also arrive as toSymbol, so this test has to come before the one for
        // names below.
        if (IsFixedKw()) {
            // From the first member on, a semicolon is a mere separator; until then it ends the
            // whole type.
            members = true;
            if (ParseMemberByKeyword(Typ, PKT::ktClass, classVar)) continue;
            switch (Ctx.CurrKeyword()) {
            case CK::sOf: {
                Typ->SetPasTypeKind(PKT::ktClassRef);
                TPascalType* target = ParseTypeReference(PKT::ktClass, true);
                // For "class of TFoo" the owner becomes the referenced class and replaces the root
                // class set at the start.
                Typ->SetOwner(target);
                break;
            }
            case CK::sEnd:
                Next();
                ParseHintDirectives(Typ);
                // By now all methods of the class are known, including those declared after the
                // clause that names them.
                ApplyMethodResolutions(Typ);
                break;
            default:
                SyntaxError(kSyntaxErrorClassBodyKeyword);
            }
            // Reached after of and end. This break leaves the loop itself, while those above leave
            // only the inner switch.
            break;
        }
        if (Tok() == Tok::toSymbol) {
            members = true;
            // A visibility section also ends a class var block.
            if (ParseVisibility(true, true, kSyntaxErrorStrictVisibility)) {
                classVar = false;
                continue;
            }
            // The word helper counts only when for or a left parenthesis follows it; otherwise it
            // is an ordinary name, as in the field "Helper: TObject".
            if (IsWord(WellKnownNameKey(TWellKnownName::wnHelper)) &&
                ((PeekToken() == Tok::toSymbol && SameTextAscii(PeekText(), "for")) ||
                 PeekToken() == Tok::toLeftPar)) {
                RequireLanguage(TLanguageFeature::lfClassHelper, kSyntaxErrorNeedsLaterCompiler);
                ParseHelper(Typ, false);
                continue;
            }
            // A helper may declare class variables but no instance fields, hence the test of
            // classVar.
            if (Typ->IsHelper() && !classVar) SyntaxError(kSyntaxErrorClassHelperField);
            ParseFieldList(true, Typ, classVar);
            continue;
        }
        bool done = false;
        switch (Tok()) {
        case Tok::toLeftPar:
            ParseAncestorList(true, Typ);
            ancestors = true;
            continue;
        case Tok::toLeftBrack:
            ParseAttribute();
            FAttributesBeforeMember = true;
            continue;
        case Tok::toLeftChevron:
            ParseGenericParams(Typ);
            continue;
        // The chevron is not consumed, so whoever reads the enclosing list finds it as the current
        // token.
        case Tok::toRightChevron:
            done = true;
            break;
        case Tok::toSemicolon:
            // "class;" declares the type for later completion, while "class(TBase);" is a complete
            // class without members. Either way the semicolon stays current. Later semicolons,
            // after members, are skipped.
            if (!members) {
                if (!ancestors) {
                    // TFoo = class; a forward declaration, completed later in the section.
                    Typ->SetPasTypeKind(PKT::ktClassUndefined);
                    AddPostponedType(Typ);
                }
                // Needed for "class(TBase, IFoo);" too: a class without members of its own can
                // still implement the interface with inherited methods.
                ApplyMethodResolutions(Typ);
                done = true;
                break;
            }
            Next();
            continue;
        default:
            SyntaxError(kSyntaxErrorClassBodyToken);
        }
        if (done) break;
    }
    Ctx.SetCurrClassRecordType(outer.CurrClassRecordType);
    FStructScope = outer.StructScope;
    // Brings the clauses of the enclosing class back; those of this class go out with the local
    // vector.
    FMethodResolutions.swap(outerResolutions);
}

// --- old-style objects

void TCodeParser::ParseObjectBody(TPascalType* Typ) {
    // Follows the same scheme as ParseClassBody, with a narrower grammar: abstract, sealed, helper
    // and "class of" have no special treatment, and published and automated are errors.
    FAttributesBeforeMember = false;
    const TNestingGuard nesting(*this);
    const TVisibilityOrderScope order(FVisibilityRank);
    TParserContext& Ctx = Context();
    const TBodyState outer{Ctx.CurrClassRecordType(), FStructScope};
    std::vector<TMethodResolution> outerResolutions;
    outerResolutions.swap(FMethodResolutions);
    Ctx.SetCurrClassRecordType(Typ);
    Typ->SetPasTypeKind(PKT::ktObject);
    LinkForwardPointers(Typ);
    FStructScope = TElementFlags::efPublic_Member;
    bool classVar = false;
    bool ancestors = false;
    bool members = false;
    Next();
    for (;;) {
        if (Tok() == Tok::toEndOfFile) SyntaxError(kSyntaxErrorObjectBodyAtEnd);
        if (IsFixedKw()) {
            members = true;
            if (ParseMemberByKeyword(Typ, PKT::ktObject, classVar)) continue;
            // ParseMemberByKeyword has turned the word down, so end is the only reserved word left
            // that may stand here.
            if (Ctx.CurrKeyword() != CK::sEnd) SyntaxError(kSyntaxErrorObjectBodyKeyword);
            Next();
            ParseHintDirectives(Typ);
            // Hint directives may stand between end and the semicolon. The semicolon is checked
            // but not consumed.
            if (Tok() != Tok::toSemicolon) SyntaxError(kSyntaxErrorObjectEndSemicolon);
            ApplyMethodResolutions(Typ);
            break;
        }
        if (Tok() == Tok::toSymbol) {
            members = true;
            if (ParseVisibility(false, false, kSyntaxErrorStrictVisibility)) {
                classVar = false;
                continue;
            }
            ParseFieldList(true, Typ, classVar);
            continue;
        }
        if (Tok() == Tok::toLeftPar) {
            ParseAncestorList(false, Typ);
            ancestors = true;
            continue;
        }
        if (Tok() == Tok::toSemicolon) {
            if (!members) {
                if (!ancestors) {
                    // "object;" gets the same undefined kind as a forward class and goes to the
                    // same list of postponed types. With an ancestor list the type is complete and
                    // keeps ktObject.
                    Typ->SetPasTypeKind(PKT::ktClassUndefined);
                    AddPostponedType(Typ);
                }
                ApplyMethodResolutions(Typ);
                break;
            }
            Next();
            continue;
        }
        SyntaxError(kSyntaxErrorObjectBodyToken);
    }
    Ctx.SetCurrClassRecordType(outer.CurrClassRecordType);
    FStructScope = outer.StructScope;
    FMethodResolutions.swap(outerResolutions);
}

// --- records

void TCodeParser::ParseRecordBody(TPascalType* Typ, bool Anonymous) {
    FAttributesBeforeMember = false;
    const TVisibilityOrderScope order(FVisibilityRank);
    const TNestingGuard nesting(*this);
    TParserContext& Ctx = Context();
    const TBodyState outer{Ctx.CurrClassRecordType(), FStructScope};
    Ctx.SetCurrClassRecordType(Typ);
    // Names that wait for this type, as in "R: record A: Byte; end", are told its kind before
    // ClearPending empties the list. The record's own fields use the same list, so the two steps
    // must not change places.
    SetPendingTypeKind(PKT::ktRecord);
    // A kind that was set before the call is kept.
    if (Typ->PasTypeKind() == PKT::ktUnknown) Typ->SetPasTypeKind(PKT::ktRecord);
    FStructScope = TElementFlags::efPublic_Member;
    LinkForwardPointers(Typ);
    ClearPending();
    bool classVar = false;
    // Methods, properties, ancestors and class members need a named record outside a subprogram.
    auto methodsAllowed = [&](int ErrorNumber) {
        if (Anonymous || Ctx.CurrScope() == TElementFlags::efLocal_Scope) SyntaxError(ErrorNumber);
        RequireLanguage(TLanguageFeature::lfRecordMethods, ErrorNumber);
    };
    Next();
    if (Tok() == Tok::toSemicolon) {
        RequireLanguage(TLanguageFeature::lfDotNetDynamicArray, kSyntaxErrorNotForCompiler);
        // This return bypasses the end of the function, so the outer state is restored here as
        // well.
        Ctx.SetCurrClassRecordType(outer.CurrClassRecordType);
        FStructScope = outer.StructScope;
        return;
    }
    bool done = false;
    while (!done) {
        // The end of the text closes the loop without an error, unlike in class and object bodies,
        // and the outer state is still restored below.
        if (Tok() == Tok::toEndOfFile) break;
        if (IsFixedKw()) {
            switch (Ctx.CurrKeyword()) {
            case CK::sCase:
                // ParseVariantPart stops on the record's end without consuming it, so the next
                // round handles that word like the end of any other record.
                ParseVariantPart(Typ);
                continue;
            case CK::sClass:
                methodsAllowed(kSyntaxErrorRecordClassMember);
                Next();
                if (IsKw(CK::sVar)) {
                    classVar = true;
                    Next();
                } else if (IsKw(CK::sThreadVar)) {
                    RequireLanguage(TLanguageFeature::lfClassThreadVar, kSyntaxErrorNeedsLaterCompiler);
                    classVar = true;
                    Next();
                } else if (IsKw(CK::sProperty)) {
                    classVar = false;
                    // The word property itself is left for the next round, which reads it under
                    // its own case with the mark already pushed.
                    Ctx.PushMinorDeclType(TMinorDeclType::dtClassMemberDeclaration);
                } else if (IsName() && SameTextAscii(TokText(), "operator")) {
                    RequireLanguage(TLanguageFeature::lfRecordOperator, kSyntaxErrorNotForCompiler);
                    classVar = false;
                    ParseMemberSubprogram(PIK::ikRecordOperator, Typ);
                } else {
                    // The same division of work for the other members: for "class function" this
                    // round consumes class and the next one sees function.
                    Ctx.PushMinorDeclType(TMinorDeclType::dtClassMemberDeclaration);
                }
                continue;
            case CK::sConst:
                RequireLanguage(TLanguageFeature::lfRecordSections, kSyntaxErrorNotForCompiler);
                Typ->SetHasNestedConstants(true);
                ParseConstSection(Typ);
                continue;
            case CK::sConstructor:
                methodsAllowed(kSyntaxErrorRecordConstructor);
                classVar = false;
                ParseMemberSubprogram(PIK::ikRecordConstructor, Typ);
                continue;
            case CK::sDestructor:
                methodsAllowed(kSyntaxErrorRecordDestructor);
                classVar = false;
                ParseMemberSubprogram(PIK::ikRecordDestructor, Typ);
                continue;
            case CK::sFunction:
                methodsAllowed(kSyntaxErrorRecordFunction);
                classVar = false;
                ParseMemberSubprogram(PIK::ikRecordFunc, Typ);
                continue;
            case CK::sProcedure:
                methodsAllowed(kSyntaxErrorRecordProcedure);
                classVar = false;
                ParseMemberSubprogram(PIK::ikRecordProc, Typ);
                continue;
            case CK::sProperty:
                methodsAllowed(kSyntaxErrorRecordProperty);
                classVar = false;
                ParseProperty(PKT::ktRecord, Typ);
                continue;
            case CK::sEnd:
                Next();
                // Accepts both "end align 16" and "end align(16)". The value is checked to be an
                // integer token but is not stored here.
                if (IsWord(WellKnownNameKey(TWellKnownName::wnAlign))) {
                    RequireLanguage(TLanguageFeature::lfRecordAlign, kSyntaxErrorNeedsLaterCompiler);
                    Next();
                    if (Tok() == Tok::toInteger) {
                        Next();
                    } else if (Tok() == Tok::toLeftPar) {
                        Next();
                        if (Tok() != Tok::toInteger) SyntaxError(kSyntaxErrorRecordAlignValue);
                        ExpectToken(Tok::toRightPar);
                        Next();
                    } else {
                        SyntaxError(kSyntaxErrorRecordAlignValue);
                    }
                } else if (IsKw(CK::sEnd)) {
                    // The end of an enclosing record follows directly.
                    ClearPending();
                    // Leaves without the check below, whose list of permitted tokens does not
                    // include end.
                    done = true;
                    break;
                } else if (Directive() == CK::sAbsolute) {
                    ParseAbsoluteTarget();
                    done = true;
                    break;
                }
                ParseHintDirectives(Typ);
                // None of these tokens is consumed. An equals sign follows when the record is the
                // type of a typed constant, as in "const R: record A: Byte; end = (A: 1);", and a
                // right parenthesis when it is the type of the last field in a variant.
                if (Tok() != Tok::toEquals && Tok() != Tok::toRightPar && Tok() != Tok::toSemicolon &&
                    Tok() != Tok::toDot)
                    SyntaxError(kSyntaxErrorRecordEndToken);
                done = true;
                break;
            case CK::sType:
                RequireLanguage(TLanguageFeature::lfRecordSections, kSyntaxErrorNotForCompiler);
                Typ->SetHasNestedTypes(true);
                ParseTypeSection(Typ);
                continue;
            case CK::sVar:
                RequireLanguage(TLanguageFeature::lfRecordSections, kSyntaxErrorNotForCompiler);
                classVar = false;
                Next();
                continue;
            default:
                SyntaxError(kSyntaxErrorRecordBodyKeyword);
            }
            continue;
        }
        if (Tok() == Tok::toSymbol) {
            // Without strict visibility in the language version no section word is recognised, and
            // private is then just a field name. The word automated is kept away from
            // ParseVisibility, so in a record it is read as a name.
            if (Accepts(TLanguageFeature::lfStrictVisibility) && Directive() != CK::sAutomated &&
                ParseVisibility(true, true, kSyntaxErrorRecordStrictVisibility)) {
                classVar = false;
                continue;
            }
            if (IsWord(WellKnownNameKey(TWellKnownName::wnHelper)) &&
                ((PeekToken() == Tok::toSymbol && SameTextAscii(PeekText(), "for")) ||
                 PeekToken() == Tok::toLeftPar)) {
                RequireLanguage(TLanguageFeature::lfRecordHelper, kSyntaxErrorEarlyRecordHelper);
                ParseHelper(Typ, true);
                continue;
            }
            if (Typ->IsHelper() && !classVar) SyntaxError(kSyntaxErrorRecordHelperField);
            // False permits case in the list; for classes and objects it is an error.
            ParseFieldList(false, Typ, classVar);
            continue;
        }
        switch (Tok()) {
        case Tok::toLeftPar:
            methodsAllowed(kSyntaxErrorRecordAncestors);
            ParseAncestorList(true, Typ);
            continue;
        case Tok::toLeftBrack:
            ParseAttribute();
            FAttributesBeforeMember = true;
            continue;
        case Tok::toColon:
        case Tok::toSemicolon:
            Next();
            continue;
        default:
            SyntaxError(kSyntaxErrorRecordBodyToken);
        }
    }
    // Has to wait until all fields, including those of the variants, have been added.
    Typ->CheckManagedFields();
    Ctx.SetCurrClassRecordType(outer.CurrClassRecordType);
    FStructScope = outer.StructScope;
}

// Reads either "case Kind: TKind of" or "case Integer of", and then the variants. Entered on case;
// it returns with the closing end or right parenthesis still current, which the callers rely on.
void TCodeParser::ParseVariantPart(TPascalType* Typ) {
    const TNestingGuard nesting(*this);
    Next();
    if (!IsName())
        SyntaxError(Tok() == Tok::toEndOfFile ? kSyntaxErrorVariantSelectorAtEnd
                                              : kSyntaxErrorVariantOfExpected);
    if (PeekToken() == Tok::toColon) {
        // case Kind: TKind of: the tag is a field; its name is no type.
        ClearPending();
        // The tag lies outside the variants, so it gets neither a branch index nor the variant
        // mark.
        TPascalField* tag = ObjectHandler().AddField(Location(), TokText(), FStructScope, false);
        tag->SetOwner(Typ);
        Typ->SetHasField(true);
        AddPending(TokText(), tag);
        // Two steps, past the tag's name and past the colon, because ParseDesignator starts on the
        // type name itself.
        Next();
        Next();
        if (IsName()) {
            TAbsBaseElement* t =
                ParseDesignator(TIdKindFilter{TPascalIdKind::ikType}, nullptr, nullptr, -1, nullptr);
            // If the name does not resolve to a type, the tag simply remains without one and
            // parsing goes on.
            if (t && t->IsExactlyType()) ApplyTypeToPending(t);
        } else if (Tok() == Tok::toLeftPar) {
            ParseEnumeration(nullptr);
        } else if (Tok() == Tok::toEndOfFile) {
            SyntaxError(kSyntaxErrorVariantSelectorAtEnd);
        } else {
            SyntaxError(kSyntaxErrorVariantSelectorToken);
        }
        ClearPending();
        if (!IsKw(CK::sOf)) SyntaxError(kSyntaxErrorVariantTagOfExpected);
    } else {
        // Without a tag there is no field to create, so the designator is read and its result is
        // not used.
        ParseDesignator(TIdKindFilter{TPascalIdKind::ikType}, nullptr, nullptr, -1, nullptr);
        if (Tok() == Tok::toEndOfFile) SyntaxError(kSyntaxErrorVariantSelectorAtEnd);
        if (!IsKw(CK::sOf))
            SyntaxError(Tok() == Tok::toSymbol ? kSyntaxErrorVariantOfExpected
                                               : kSyntaxErrorVariantSelectorToken);
    }
    ParseVariants(Typ);
}

// Entered on of. The result is false when it stops at end and true when it stops at a right
// parenthesis; neither token is consumed. Labels are only read past, not checked for duplicates or
// range.
bool TCodeParser::ParseVariants(TPascalType* Typ) {
    // Counts the branches from 1. In "0: (A: Integer); 1, 2: (B, C: Byte);" A gets index 1, and B
    // and C get 2, whatever the label values are. A nested variant part starts its own count.
    int32_t variant = 0;
    // Tells the two uses of a left parenthesis apart: after a colon it opens the fields of a
    // variant, before it a bracketed label such as "(1 + 2):".
    bool afterColon = false;
    Next();
    for (;;) {
        if (Tok() == Tok::toEndOfFile) SyntaxError(kSyntaxErrorVariantsAtEnd);
        if (IsFixedKw()) {
            const TCodeKind word = Context().CurrKeyword();
            if (word == CK::sEnd) return false;
            // Labels can be constant expressions, so words like shl in "1 shl 2:" are passed over.
            if (!IsOperatorWord(word) && word != CK::sNot && word != CK::sNil)
                SyntaxError(kSyntaxErrorVariantsKeyword);
            Next();
            continue;
        }
        switch (Tok()) {
        case Tok::toSymbol:
            // A name with a parenthesis after it, as in "Ord(X):", is read as a whole expression,
            // so that its brackets are not taken for a field list.
            if (PeekToken() == Tok::toLeftPar) {
                ParseExpression(0, nullptr, nullptr, -1);
            } else {
                ParseDesignator(TIdKindFilter{TPascalIdKind::ikConst}, nullptr, nullptr, -1, nullptr);
            }
            continue;
        case Tok::toLeftPar:
            if (afterColon) {
                ParseVariantFields(Typ, ++variant);
                // Reset so that a parenthesis in the next label counts as part of an expression
                // again.
                afterColon = false;
                if (Tok() == Tok::toSemicolon) Next();
            } else {
                ParseExpression(0, nullptr, nullptr, -1);
                if (Tok() == Tok::toRightPar) Next();
            }
            continue;
        case Tok::toRightPar:
            // The end of the variant that holds this nested variant part.
            return true;
        case Tok::toColon:
            afterColon = true;
            Next();
            continue;
        case Tok::toInteger:
        case Tok::toFloat:
        case Tok::toAnsiString:
        case Tok::toUnicodeString:
        case Tok::toSemicolon:
        case Tok::toComma:
        case Tok::toMinus:
        case Tok::toPlus:
        case Tok::toDoubleDot:
            Next();
            continue;
        default:
            SyntaxError(kSyntaxErrorVariantsToken);
        }
    }
}

// Entered on the left parenthesis of a variant. It returns past the matching right one, or on end,
// which it leaves for ParseVariants to stop at.
void TCodeParser::ParseVariantFields(TPascalType* Typ, int32_t VariantIndex) {
    Next();
    for (;;) {
        if (Tok() == Tok::toEndOfFile) SyntaxError(kSyntaxErrorVariantFieldsAtEnd);
        if (Tok() == Tok::toRightPar) {
            Next();
            return;
        }
        if (IsKw(CK::sEnd)) return;
        if (IsKw(CK::sCase)) {
            ParseVariantPart(Typ);
            // A nested variant part has no end of its own and stops at the parenthesis that closes
            // this variant, so that token is consumed here. If it stopped at end instead, the next
            // round returns on that word.
            if (Tok() == Tok::toRightPar) {
                Next();
                return;
            }
            continue;
        }
        if (Tok() == Tok::toLeftBrack) {
            ParseAttribute();
            continue;
        }
        if (!IsName()) SyntaxError(kSyntaxErrorVariantFieldsToken);
        ClearPending();
        while (IsName()) {
            TPascalField* f = ObjectHandler().AddField(Location(), TokText(), FStructScope, false);
            f->SetOwner(Typ);
            // All names of the list share the branch, so fields of different branches can be told
            // apart later by this index.
            f->SetCaseBranchIndex(VariantIndex);
            f->SetIsVariantField(true);
            Typ->SetHasField(true);
            AddPending(TokText(), f);
            Next();
            if (Tok() != Tok::toComma) break;
            // After a comma another name must follow; if none does, the loop ends and the test for
            // the colon raises the error.
            Next();
        }
        if (Tok() == Tok::toEndOfFile) SyntaxError(kSyntaxErrorVariantFieldEndAtEnd);
        if (Tok() != Tok::toColon) SyntaxError(kSyntaxErrorVariantFieldEndToken);
        ParseTypeSpecification(nullptr);
        ClearPending();
        if (Tok() == Tok::toEndOfFile) SyntaxError(kSyntaxErrorVariantFieldEndAtEnd);
        if (Tok() == Tok::toSemicolon) {
            Next();
            continue;
        }
        // The last field of a variant may omit its semicolon, as in "(A: Integer)".
        if (Tok() == Tok::toRightPar) {
            Next();
            return;
        }
        if (IsKw(CK::sEnd)) return;
        SyntaxError(kSyntaxErrorVariantFieldEndToken);
    }
}

// --- interfaces

void TCodeParser::ParseInterfaceBody(TPascalType* Typ, bool IsDispInterface) {
    // Entered on interface or dispinterface. Fields and visibility sections have no place here:
    // their names arrive as toSymbol, which the switch at the bottom rejects.
    const TNestingGuard nesting(*this);
    TParserContext& Ctx = Context();
    if (Ctx.CurrScope() == TElementFlags::efLocal_Scope) SyntaxError(kSyntaxErrorLocalInterfaceType);
    const TBodyState outer{Ctx.CurrClassRecordType(), FStructScope};
    // Interface members are public whatever visibility a type before them ended with.
    FStructScope = TElementFlags::efPublic_Member;
    Ctx.SetCurrClassRecordType(Typ);
    Ctx.SetMajorCodeType(TMajorCodeType::ctDeclaration);
    Typ->SetPasTypeKind(IsDispInterface ? PKT::ktDispInterface : PKT::ktInterface);
    const PKT ownerKind = Typ->PasTypeKind();
    bool ancestors = false;
    bool members = false;
    Next();
    bool done = false;
    while (!done) {
        if (Tok() == Tok::toEndOfFile) SyntaxError(kSyntaxErrorInterfaceBodyAtEnd);
        if (IsFixedKw()) {
            members = true;
            switch (Ctx.CurrKeyword()) {
            case CK::sFunction:
                ParseMemberSubprogram(IsDispInterface ? PIK::ikDispInterfaceFunc : PIK::ikInterfaceFunc, Typ);
                continue;
            case CK::sProcedure:
                ParseMemberSubprogram(IsDispInterface ? PIK::ikDispInterfaceProc : PIK::ikInterfaceProc, Typ);
                continue;
            case CK::sProperty:
                ParseProperty(ownerKind, Typ);
                continue;
            case CK::sEnd:
                Next();
                ParseHintDirectives(Typ);
                // The semicolon must be there, after any hint directives, but it is left for the
                // caller.
                if (Tok() != Tok::toSemicolon) SyntaxError(kSyntaxErrorInterfaceEndSemicolon);
                done = true;
                continue;
            default:
                SyntaxError(kSyntaxErrorInterfaceBodyKeyword);
            }
        }
        switch (Tok()) {
        case Tok::toLeftPar:
            if (IsDispInterface) SyntaxError(kSyntaxErrorDispInterfaceAncestors);
            ParseAncestorList(true, Typ);
            ancestors = true;
            continue;
        case Tok::toLeftBrack:
            if (PeekToken() == Tok::toAnsiString || PeekToken() == Tok::toUnicodeString) {
                // The text is looked at before ParseValue consumes it. A string that is not a GUID
                // raises no error; it just leaves the interface without the mark.
                if (IsGuidText(PeekText())) Typ->SetHasGuid(true);
                ParseValue(nullptr, nullptr, false, false, false);
                if (Tok() != Tok::toRightBrack) SyntaxError(kSyntaxErrorInterfaceBodyToken);
                Next();
            } else {
                // Before the members, [Name] is the GUID clause unless the name is an attribute class (the
                // attribute of the first member). A name that is not found (a constant of a unit that was
                // not found) or whose value is not known still gives the interface its GUID.
                const bool clause =
                    !members && PeekToken() == Tok::toSymbol && PeekToken(1) == Tok::toRightBrack;
                // The test above looks at the coming tokens, so it has to be made before
                // ParseAttribute reads them.
                TAbsBaseElement* e = ParseAttribute();
                const int32_t key =
                    e && e->IsExactlyConstant() ? static_cast<TPascalConstant*>(e)->ValueKey() : -1;
                // A known value decides by its text alone. Without one, "[IID_IFoo]" before the
                // members counts as a GUID, while "[MyAttr]" does not if the name resolves to a
                // type.
                if (key >= 0 ? IsGuidText(TextOfKey(key)) : clause && !(e && e->IsExactlyType()))
                    Typ->SetHasGuid(true);
            }
            continue;
        case Tok::toSemicolon:
            // "IFoo = interface;" is a forward declaration, and "interface(IBar);" is a complete
            // type. A dispinterface cannot have got past an ancestor list, so with a bare
            // semicolon it is always a forward declaration.
            if (!members) {
                if (IsDispInterface)
                    Typ->SetPasTypeKind(PKT::ktDispInterfaceUndefined);
                else if (!ancestors)
                    Typ->SetPasTypeKind(PKT::ktInterfaceUndefined);
                if (IsDispInterface || !ancestors) AddPostponedType(Typ);
                done = true;
                continue;
            }
            Next();
            continue;
        default:
            SyntaxError(kSyntaxErrorInterfaceBodyToken);
        }
    }
    Ctx.SetCurrClassRecordType(outer.CurrClassRecordType);
    FStructScope = outer.StructScope;
}

} // namespace rux
