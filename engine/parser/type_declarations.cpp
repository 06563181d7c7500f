// PCodPars: type sections and the type specifications of declarations of types, variables, constants,
// fields, parameters and results; generic parameter lists and generic instances; and the bookkeeping of
// types named before their declaration (forward classes and interfaces, pointer targets, placeholders).
#include <algorithm>
#include <utility>

#include "engine/model/analysis_globals.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/services/run_queries.h"
#include "engine/model/well_known_names.h"
#include "engine/parser/class_queries.h"
#include "engine/parser/code_parser.h"
#include "engine/parser/keywords.h"
#include "engine/parser/object_handler.h"
#include "engine/parser/parser_context.h"
#include "engine/parser/ref_registrator.h"
#include "engine/parser/symbol_finder.h"
#include "engine/parser/type_kind_rules.h"
#include "engine/predefined/element_pools.h"
#include "engine/predefined/predefined_state.h"
#include "foundation/ascii_case.h"
#include "foundation/string_table.h"

namespace rux {

namespace {

using CK = TCodeKind;
using Tok = TToken;
using PKT = TPascalKindOfType;

// A checked downcast: null comes back for null and for an element of another class, so callers
// test one pointer instead of asking for the class first. The static_cast is valid only behind the
// IsExactlyType test.
TPascalType* AsType(TAbsElement* E) {
    return E && E->IsExactlyType() ? static_cast<TPascalType*>(E) : nullptr;
}

// Wider than AsType: variables, fields and types themselves all pass when they are typed elements,
// so a result that must be handled as a type still needs its own test.
TAbsTypedElement* AsTyped(TAbsElement* E) {
    return E && E->IsTyped() ? static_cast<TAbsTypedElement*>(E) : nullptr;
}

// Kinds whose element type goes to the base type.
bool HasElementType(PKT K) {
    // ApplyTypeToPending asks this to choose between the two places for a type. For a kind listed
    // here the name just read describes what the element contains or points to; for another kind
    // it is the element's own type.
    switch (K) {
    case PKT::ktArrayStat:
    case PKT::ktArrayDyn:
    case PKT::ktAnsiChar:
    case PKT::ktWideChar:
    case PKT::ktFileTyped:
    case PKT::ktPAnsiChar:
    case PKT::ktPWideChar:
    case PKT::ktPointer:
    case PKT::ktSet:
        return true;
    default:
        return false;
    }
}

// The same list as in HasElementType but without the two character kinds. SetPendingTypeKind uses
// it to decide whether a second kind may be stored as the base kind of an element that already has
// one.
bool HasBaseKind(PKT K) {
    switch (K) {
    case PKT::ktArrayStat:
    case PKT::ktArrayDyn:
    case PKT::ktFileTyped:
    case PKT::ktPAnsiChar:
    case PKT::ktPWideChar:
    case PKT::ktPointer:
    case PKT::ktSet:
        return true;
    default:
        return false;
    }
}

// The part of a name before its generic parameter list.
std::string_view NameBeforeChevron(std::string_view S) {
    // "TList<T>" gives "TList"; a name without a chevron comes back whole. The result is a view of
    // S and must not outlive it.
    const std::size_t lt = S.find('<');
    return lt == std::string_view::npos ? S : S.substr(0, lt);
}

// Compares the whole module name, ignoring case, with two spellings, normally the plain unit and
// the one with its scope. Without analysis globals no module name is asked for and the answer is
// false.
bool IsUnitNamed(TModuleIndex Module, std::string_view A, std::string_view B) {
    if (!AnalysisGlobals()) return false;
    const std::string name = RunQueries().ModuleNameOfIndex(Module);
    return SameTextAscii(name, A) || SameTextAscii(name, B);
}

} // namespace

// --- pending identifiers

void TCodeParser::NoteForwardTyped(TAbsTypedElement* E) {
    // Remembers an element whose copied kind is that of an unfinished type, for
    // ParseTypeDeclaration to complete. The list is limited to 100000 entries; elements beyond
    // that are not noted, and an element may be in it more than once.
    if (E && FForwardTyped.size() < 100000) FForwardTyped.push_back(E);
}

// Gives a type that has just been read to every name waiting in the pending list, as in "A, B:
// TFoo", where both variables are pending when TFoo is resolved. An element that is not a type is
// ignored and leaves the pending names as they were.
void TCodeParser::ApplyTypeToPending(TAbsElement* Typ) {
    TPascalType* t = AsType(Typ);
    if (!t) return;
    for (int32_t i = 0; i < NumPending(); ++i) {
        TAbsTypedElement* e = AsTyped(PendingAt(i));
        // A type must not become its own type or base type, which would turn the chain of types
        // into a circle.
        if (!e || e == t) continue;
        const PKT k = e->PasTypeKind();
        // CompletedKind changes only the kind of an unfinished declaration. The kind is copied
        // into the element below and would go stale when the declaration is completed, so the
        // element is noted first.
        if (CompletedKind(t->PasTypeKind()) != t->PasTypeKind()) NoteForwardTyped(e);
        // The outer kind has been set before the name is read. For "P: ^TFoo" the caret has made
        // the kind ktPointer, so TFoo becomes the base type here and P remains a pointer.
        if (HasElementType(k)) {
            e->SetBaseType(t);
            e->SetBaseTypeKind(t->PasTypeKind());
        } else if (!e->PasType() && k == PKT::ktUnknown) {
            // Reached only while the element has neither type nor kind, so the first type applied
            // stays. The base type and its kind are copied along, which lets a variable of a
            // pointer or array type answer for its elements directly.
            e->SetPasType(t);
            e->SetPasTypeKind(t->PasTypeKind());
            e->SetBaseType(t->BaseType());
            e->SetBaseTypeKind(t->BaseTypeKind());
            if (e->IsExactlyType()) static_cast<TPascalType*>(e)->SetDefaultProperty(t->DefaultProperty());
        }
    }
    // A type of another module used inside a type declaration may be redeclared by this module later in
    // the section; it waits among the postponed types.
    if (Context().InMinorDeclType(TMinorDeclType::dtTypeDeclaration) && t->Declared() &&
        t->ModuleIndex() != ModIndex())
        AddPostponedType(t);
    // An inline variable that is assigned where it is declared counts as written there. The test
    // for no references keeps a second type applied to the same declaration from recording the
    // write again.
    if (FPendingInlineVar && FSymbolIsAssigned && FPendingInlineVar->NumRefs() == 0)
        RefRegistrator().AddSetRef(Location(), FPendingInlineVar, TKindSet{}, "");
}

// Sets the outermost kind on the first call and the base kind on a later one. For "set of (a, b)"
// ParseSetType stores ktSet first; ParseEnumeration then calls with ktEnum, which finds a kind
// present and goes to the base kind.
void TCodeParser::SetPendingTypeKind(TPascalKindOfType Kind) {
    for (int32_t i = 0; i < NumPending(); ++i) {
        TAbsTypedElement* e = AsTyped(PendingAt(i));
        if (!e) continue;
        const PKT k = e->PasTypeKind();
        // An element whose type is still undeclared is treated as if its kind were set, so a kind
        // read now does not replace what that type will supply.
        const bool typeUndeclared = e->PasType() && !e->PasType()->Declared() && !e->PasType()->PreDefined();
        if (k != PKT::ktUnknown || typeUndeclared) {
            if (HasBaseKind(k)) e->SetBaseTypeKind(Kind);
        } else {
            e->SetPasTypeKind(Kind);
        }
    }
}

// Must be called once the specification has been read, since it takes the line the parser has
// reached at that moment.
void TCodeParser::SetPendingDeclarationEnds() {
    const TExpandedLine line = Context().CurrLine();
    for (int32_t i = 0; i < NumPending(); ++i)
        if (TAbsElement* e = PendingAt(i)) e->SetDeclarationEndsLine(line);
}

TPascalType* TCodeParser::StringTypeOfCompiler() const {
    using CV = TCompilerVersion;
    // The two oldest dialects are picked out by name before the ordered comparison. The plain
    // keyword string then means a short string there, an Ansi string up to the compiler before
    // D2009Win, and a Unicode string from that one on.
    if (Compiler() == CV::BP7 || Compiler() == CV::D1) return IntrinsicTypeVar(TIntrinsicType::itShortString);
    if (!CompilerAtLeast(Compiler(), CV::D2009Win)) return IntrinsicTypeVar(TIntrinsicType::itAnsiString);
    return IntrinsicTypeVar(TIntrinsicType::itUnicodeString);
}

// Stands in for a type that is named but cannot be found. It has no source location, yet it enters
// the type list like a real one, so references to the name have an element to hang on and a later
// declaration can take them over.
TPascalType* TCodeParser::MakePlaceholderType(std::string_view Name, TPascalKindOfType Kind) {
    TParserContext& Ctx = Context();
    TPascalType* t = TakePooledType(Name, UndefinedLoc, Ctx.CurrScope(), PKT::ktUnknown);
    if (Kind != PKT::ktUnknown) t->SetPasTypeKind(Kind);
    Ids().TypesList->AddId(t);
    if (Ctx.CurrScope() == TElementFlags::efInterfaced_Scope && FInterfacedIds) FInterfacedIds->Add(t);
    // A placeholder made in a local scope is kept out of the symbol table, so its name does not
    // become visible outside the routine.
    if (Ctx.CurrScope() != TElementFlags::efLocal_Scope) Finder().AddSymbol(t);
    return t;
}

// Entries are told apart by pointer, not by name. ParseTypeDeclaration removes one entry when a
// name is declared, so a type listed twice would leave a stale entry behind.
void TCodeParser::AddPostponedType(TPascalType* T) {
    if (std::find(FPostponedTypes.begin(), FPostponedTypes.end(), T) == FPostponedTypes.end())
        FPostponedTypes.push_back(T);
}

void TCodeParser::LinkForwardPointers(TPascalType* Typ) {
    TIdList& types = *Ids().TypesList;
    // The start is clamped to the present length because the list may be shorter than when the
    // section began.
    for (int32_t i = types.NumItems() - 1; i >= std::min(FTypeSectionStart, types.NumItems()); --i) {
        TPascalType* p = AsType(types.GetListValue(i));
        if (!p || p == Typ || p->PasTypeKind() != PKT::ktPointer) continue;
        TPascalType* base = p->BaseType();
        if (!base || base->Declared() || base->NameKey() != Typ->NameKey()) continue;
        p->SetBaseType(Typ);
        // The reference is placed where the pointer type is declared, so it can be recorded only
        // for a pointer that has such a location.
        if (p->Declared())
            RefRegistrator().AddRefToElement(p->DeclarationBeginsLoc(), Typ, "", TKindSet{TKindType::kfRead});
    }
}

// --- type sections

void TCodeParser::ParseTypeSection(TPascalType* Owner) {
    TParserContext& Ctx = Context();
    Ctx.SetMajorCodeType(TMajorCodeType::ctDeclaration);
    Ctx.PushMinorDeclType(TMinorDeclType::dtTypeDeclaration);
    // A section nested in a class keeps the lists of the section around it. The outer section may
    // still hold forward types, and clearing the lists here would leave them without completion.
    if (!Owner) {
        FPostponedTypes.clear();
        FForwardTyped.clear();
        FTypeSectionStart = Ids().TypesList->NumItems();
    }
    Next();
    if (IsFixedKw()) SyntaxError(kSyntaxErrorTypeSectionKeyword);
    for (;;) {
        // A fixed keyword ends the section and stays the current token, so the caller can go on
        // from it.
        if (Tok() == Tok::toEndOfFile || IsFixedKw()) break;
        if (Tok() == Tok::toSemicolon) {
            Next();
            continue;
        }
        if (Tok() == Tok::toLeftBrack) {
            ParseAttribute();
            continue;
        }
        if (Tok() != Tok::toSymbol) SyntaxError(kSyntaxErrorTypeToken);
        // A visibility word inside a class ends its nested type section: what follows is a member list
        // of that visibility, not more types.
        if (Owner && ParseVisibility(true, true, kSyntaxErrorStrictVisibility)) break;
        ParseTypeDeclaration(Owner);
    }
    // The loop leaves by break only, so the push at the start is matched here on each normal end.
    Ctx.PopMinorDeclType(TMinorDeclType::dtTypeDeclaration);
}

// Reads one "Name = specification" with the name as the current token. It first settles which
// element stands for the name (a forward one, a new one that takes over earlier uses, or a plain
// new one), then links pointers that waited for it, registers it, and only then reads the generic
// parameters and the body.
void TCodeParser::ParseTypeDeclaration(TPascalType* Owner) {
    TParserContext& Ctx = Context();
    Ctx.NewStatement(TMajorCodeType::ctDeclaration);
    ClearPending();
    // Copied because the tokens after it are read before the name is last used.
    const std::string name(TokText());
    const TLoc loc = Location();
    // The parameters are counted ahead of the parse because they belong to the key: a type with
    // one parameter and a type with two may share a plain name and must not be taken for one
    // another.
    const int32_t numGeneric = PeekToken() == Tok::toLeftChevron ? Ctx.PeekNumGenericParams() : 0;
    const int32_t key = numGeneric > 0 ? GenericNameKey(name, numGeneric, true) : TokKey();
    // The type parameters of the outer type stay in scope after a nested type.
    const std::size_t outerTypeParams = Owner ? FCurrGenericTypeParams.size() : 0;

    TPascalType* postponed = nullptr;
    // The entry is removed as soon as it is found, since this declaration settles it; a later
    // declaration of the same name would otherwise complete it again.
    for (auto it = FPostponedTypes.begin(); it != FPostponedTypes.end(); ++it) {
        if ((*it)->NameKey() == key) {
            postponed = *it;
            FPostponedTypes.erase(it);
            break;
        }
    }
    TPascalType* declared = nullptr;
    TIdList& types = *Ids().TypesList;
    const int32_t sectionStart = std::min(FTypeSectionStart, types.NumItems());
    // A postponed type of this module is a forward declaration and keeps its element. One of
    // another module was only borrowed until now and must give its uses to a new element.
    if (postponed && postponed->ModuleIndex() == ModIndex()) {
        // The forward declaration is completed: the types declared with it in this section follow.
        for (int32_t i = types.NumItems() - 1; i >= sectionStart; --i) {
            TPascalType* t = AsType(types.GetListValue(i));
            if (!t || t == postponed || t->PasType() != postponed) continue;
            // An alias copied the unfinished kind when it was read. With "TFoo = class;" followed
            // by "TAlias = TFoo;", TAlias still carries the forward kind until TFoo is declared in
            // full here.
            t->SetPasTypeKind(CompletedKind(t->PasTypeKind()));
        }
        // So do the fields, parameters and results typed with it meanwhile.
        for (TAbsTypedElement* e : FForwardTyped) {
            // The types of this section have been completed by the loop above.
            if (e->IsExactlyType()) continue;
            if (e->PasType() == postponed) e->SetPasTypeKind(CompletedKind(e->PasTypeKind()));
            if (e->BaseType() == postponed) e->SetBaseTypeKind(CompletedKind(e->BaseTypeKind()));
        }
        // Reusing the forward element keeps valid all pointers and references that were made to it
        // before the full declaration.
        declared = postponed;
    } else if (postponed) {
        // A name of another module (or a placeholder) used before this module declares it: the uses in
        // this module belong to the new declaration.
        declared = ObjectHandler().AddType(name, Owner, loc);
        if (const TRefList* refs = postponed->RefsOrNil()) {
            // Walked from the end because the handled reference is deleted by index below;
            // counting down keeps the remaining indexes correct.
            for (int32_t r = refs->Count() - 1; r >= 0; --r) {
                const TRef ref = refs->GetItem(r);
                // Uses in other modules really mean the other module's type and stay with it.
                if (ref.Loc.GetModule() != ModIndex()) continue;
                for (int32_t i = types.NumItems() - 1; i >= sectionStart; --i) {
                    TPascalType* t = AsType(types.GetListValue(i));
                    // A use belongs to a type of this section when it is recorded at the place
                    // where that type's declaration begins. Only such types are turned to the new
                    // element.
                    if (!t || t == declared || t->DeclarationBeginsLoc() != ref.Loc) continue;
                    if (t->PasType() == postponed) {
                        t->SetPasType(declared);
                        t->SetPasTypeKind(postponed->PasTypeKind());
                    }
                    if (t->BaseType() == postponed) {
                        t->SetBaseType(declared);
                        t->SetBaseTypeKind(postponed->PasTypeKind());
                    }
                }
                // The reference moves from one element to the other: added to the new declaration,
                // then taken from the old one, so it is counted once.
                declared->Refs().Add(ref);
                postponed->Refs().Delete(r);
            }
        }
    }
    if (postponed) {
        RefRegistrator().AddDeclarationBegins(loc, declared);
    } else {
        // A generic type is first added with "<>" after its name, which keeps it apart from a
        // plain type of the same name until its parameters have been read.
        declared = ObjectHandler().AddType(numGeneric > 0 ? name + "<>" : name, Owner, loc);
        // The well-known types are recorded only when the module is the library unit itself, so
        // that a class called TList in another unit does not take that role.
        if (declared->NameKey() == WellKnownNameKey(TWellKnownName::wnTList) &&
            IsUnitNamed(ModIndex(), "Classes", "System.Classes"))
            SetListBaseType(declared);
        else if (declared->NameKey() == WellKnownNameKey(TWellKnownName::wnTStringList) &&
                 IsUnitNamed(ModIndex(), "Classes", "System.Classes"))
            SetStringListBaseType(declared);
        else if (declared->NameKey() == WellKnownNameKey(TWellKnownName::wnTControl) &&
                 IsUnitNamed(ModIndex(), "Controls", "Vcl.Controls"))
            SetDeclaredTControlType(declared);
    }

    // Pointer types declared before their target.
    IAutoStringList& pointers = FUnknownPointerTypes;
    // ParseTypeSpecStep leaves an entry here for a pointer whose target it cannot find. For "PFoo
    // = ^TFoo; TFoo = record" the entry says TFoo and holds PFoo; it is resolved and deleted when
    // TFoo arrives. The loop counts down because of the deletion.
    for (int32_t i = pointers->Count() - 1; i >= 0; --i) {
        if (!SameTextAscii(pointers->Get(i), name)) continue;
        TPascalType* p = AsType(static_cast<TAbsElement*>(pointers->GetObject(i)));
        if (!p) continue;
        p->SetBaseType(declared);
        pointers->Delete(i);
        RefRegistrator().AddRefToElement(p->DeclarationBeginsLoc(), declared, "",
                                         TKindSet{TKindType::kfRead});
    }

    // A nested type joins its outer type's members; a generic one only once its name carries the
    // number of its parameters, so that it is listed there once.
    auto nestIn = [&] {
        declared->SetOwner(Owner);
        declared->SetNestedType(true);
        declared->SetNestedOuter(Owner);
        declared->SetClassScope(FStructScope);
    };
    if (Owner && numGeneric == 0) nestIn();
    // With the type itself pending, the kinds and types read from its specification are stored in
    // it by the same methods that serve variables and fields.
    AddPending(name, declared);
    // A nested type is found as a member of its outer type, not by plain name everywhere; a generic
    // type enters the table under its name with the parameter count, once that is known.
    const bool registered = !Owner && numGeneric == 0;
    // Done before the specification is read, so that the body can already find the type by its own
    // name.
    if (registered) Ctx.RegisterSymbol(declared);
    Next();
    if (Tok() == Tok::toLeftChevron) {
        // A forward declaration has already supplied its parameters. They are read again to move
        // past them and to bring their names into scope, but with null, so that none is added
        // twice.
        if (postponed && postponed->NumGenericParams() > 0)
            ParseGenericParams(nullptr);
        else
            ParseGenericParams(declared);
    }
    if (Owner && numGeneric > 0) nestIn();
    // Only a generic type that is not nested gets here. In a local scope it goes through the
    // context; elsewhere it enters the symbol table directly.
    if (!registered && !Owner) {
        if (Ctx.CurrScope() == TElementFlags::efLocal_Scope)
            Ctx.RegisterSymbol(declared);
        else
            Finder().AddSymbol(declared);
    }
    ParseTypeSpecification(declared);
    ParseHintDirectives(declared);
    PublishPendingLocals();
    // Drops the parameter names of this type and keeps those of the outer one: with T outside and
    // K on a nested type, two names shrink to one. The minimum prevents resize from adding empty
    // names.
    FCurrGenericTypeParams.resize(std::min(outerTypeParams, FCurrGenericTypeParams.size()));
}

// --- type specifications

TAbsElement* TCodeParser::ParseTypeSpecification(TAbsElement* Obj) {
    // Obj is the type being declared, or null when the result is meant for the pending names.
    // Arrays, sets and typed files call back into this method for their element type, so "array of
    // array of Byte" is read by three calls, one inside the other.
    const TNestingGuard nesting(*this);
    TParserContext& Ctx = Context();
    Ctx.PushMinorDeclType(TMinorDeclType::dtTypeSpecification);
    TAbsElement* found = nullptr;
    // Kept outside the loop because a caret and the name after it are read in separate steps, and
    // the second must know about the first.
    bool pointerTarget = false;
    bool any = false;
    for (;;) {
        TAbsElement* stepFound = nullptr;
        const bool more = ParseTypeSpecStep(Obj, stepFound, pointerTarget);
        if (stepFound) {
            // A step that finds nothing does not erase what an earlier one found; of several finds
            // the last one counts.
            found = stepFound;
            any = true;
        }
        if (!more) break;
    }
    if (any) {
        if (Obj)
            Obj->SetDeclarationEndsLine(Ctx.CurrLine());
        else
            SetPendingDeclarationEnds();
    }
    Ctx.PopMinorDeclType(TMinorDeclType::dtTypeSpecification);
    return found;
}

// Handles one part of a specification. True means that more of it follows, as after a caret,
// "packed" or the first half of a subrange. PointerTarget is only ever set here, never reset, so
// it holds for the rest of the specification.
bool TCodeParser::ParseTypeSpecStep(TAbsElement* Obj, TAbsElement*& Found, bool& PointerTarget) {
    // Null for a variable, field or parameter. The cases below use it to tell a named type from
    // one written in place, and to refuse classes and interfaces outside a type declaration.
    TPascalType* declaring =
        Context().InMinorDeclType(TMinorDeclType::dtTypeDeclaration) ? AsType(Obj) : nullptr;
    // Both flags speak only for the step directly after the one that set them. Reading and
    // clearing them together keeps "packed" or "reference to" from reaching an unrelated type
    // later on.
    const bool afterReferenceTo = std::exchange(FAfterReferenceTo, false);
    const bool afterPacked = std::exchange(FAfterPacked, false);
    // Each step advances first, so the caller must leave the parser on the token before the part
    // to be read; ParseTypeDeclaration leaves it on the equals sign.
    Next();
    const TToken tok = Tok();
    if (tok == Tok::toSymbol && IsFixedKeyword(Context().CurrKeyword())) {
        switch (Context().CurrKeyword()) {
        case CK::sArray:
            ParseArrayType(false);
            Found = declaring;
            return false;
        case CK::sSet:
            ParseSetType();
            Found = declaring;
            return false;
        case CK::sFile:
            ParseFileType();
            Found = declaring;
            return false;
        case CK::sString:
            Found = ParseStringType(false);
            return false;
        case CK::sClass: {
            if (!declaring) SyntaxError(kSyntaxErrorClassOutsideTypeDeclaration);
            ParseClassBody(declaring);
            // A use of the class's name before its declaration counts as a read of it. The name is
            // made once for all the unknown references, not once for each.
            const std::string name = FUnknownTypeRef.Count() > 0 ? declaring->Name() : std::string();
            for (int32_t i = 0; i < FUnknownTypeRef.Count(); ++i) {
                // The names were noted by ParseTypeReference when it could not resolve them. One
                // entry is settled for a class declaration; leaving the loop right after the
                // deletion means that no shifted index is used.
                if (!SameTextAscii(FUnknownTypeRef.GetCaption(i), name)) continue;
                RefRegistrator().AddRefToElement(FUnknownTypeRef.GetLocation(i), declaring, "",
                                                 TKindSet{TKindType::kfRead});
                FUnknownTypeRef.Delete(i);
                break;
            }
            Found = declaring;
            return false;
        }
        case CK::sInterface:
            if (!declaring) SyntaxError(kSyntaxErrorInterfaceOutsideTypeDeclaration);
            ParseInterfaceBody(declaring, false);
            Found = declaring;
            return false;
        case CK::sDispInterface:
            if (!declaring) SyntaxError(kSyntaxErrorDispInterfaceOutsideTypeDeclaration);
            ParseInterfaceBody(declaring, true);
            Found = declaring;
            return false;
        case CK::sObject:
            RequireLanguage(TLanguageFeature::lfObjectType, kSyntaxErrorObjectTypeOnDotNet);
            if (!declaring) SyntaxError(kSyntaxErrorObjectOutsideTypeDeclaration);
            ParseObjectBody(declaring);
            Found = declaring;
            return false;
        case CK::sRecord: {
            TPascalType* rec = declaring;
            if (!rec) {
                // A record type written inside a variable or field declaration has no name of its own.
                rec = ObjectHandler().AddType("@T" + Context().GetNextTypeNumber(), nullptr, Location());
                // The kind must be set before the type is applied, because ApplyTypeToPending
                // copies the kind as it stands at that moment.
                rec->SetPasTypeKind(PKT::ktRecord);
                ApplyTypeToPending(rec);
            }
            // True only when the step just before this one read "packed".
            rec->SetPackedRecord(afterPacked);
            ParseRecordBody(rec, declaring == nullptr);
            Found = rec;
            return false;
        }
        case CK::sFunction:
        case CK::sProcedure: {
            const bool isFunction = Context().CurrKeyword() == CK::sFunction;
            TPascalType* proc = declaring;
            // Without a declared type and without pending names there is nothing to hold a
            // signature; the text is then parsed with a null type and the signature is not kept.
            if (!proc && NumPending() > 0) {
                // A procedural type written inside a variable or field declaration has no name of its own;
                // its variables keep its signature through it.
                proc = ObjectHandler().AddType("@P" + Context().GetNextProceduralTypeNumber(), nullptr,
                                               Location());
                proc->SetPasTypeKind(PKT::ktProcedure);
                ApplyTypeToPending(proc);
            }
            ParseProceduralType(isFunction, proc);
            if (proc) proc->SetRoutineIsReference(afterReferenceTo);
            Found = declaring;
            return false;
        }
        case CK::sPacked:
            FAfterPacked = true;
            return true;
        case CK::sType:
            if (PeekToken() == Tok::toSymbol && SameTextAscii(PeekText(), "of")) {
                Next();
                ParseTypeOf();
                return false;
            }
            // A distinct type (type Integer) reads like an alias.
            return true;
        default:
            SyntaxError(kSyntaxErrorTypeToken);
        }
    }
    switch (tok) {
    case Tok::toSymbol: {
        // "reference" is an ordinary identifier unless the compiler knows method references and
        // the next token is "to", so a type that happens to have this name is still read as a
        // name.
        if (TokKey() == KeyOfName("reference") && Accepts(TLanguageFeature::lfMethodReference) &&
            PeekToken() == Tok::toSymbol && SameTextAscii(PeekText(), "to")) {
            FAfterReferenceTo = true;
            Next();
            return true;
        }
        const std::string name(TokText());
        // ParseGenericArgs fills this list for a name that cannot be resolved. Arguments left from
        // an earlier name would be credited to this one.
        FUnseenTypeArgs.clear();
        // Constants are accepted beside types because a subrange can begin with one, as in
        // cFirst..cLast.
        TAbsBaseElement* e = ParseDesignator(TIdKindFilter{TPascalIdKind::ikConst, TPascalIdKind::ikType},
                                             nullptr, nullptr, -1, nullptr);
        // What is found may be of another class despite the filter; it is then handled like an
        // unknown name.
        if (e && !e->IsExactlyType() && !e->IsExactlyConstant()) e = nullptr;
        // Keeps the name with the pointer type being declared, so that ParseTypeDeclaration can
        // connect the two once the target appears.
        if (!e && PointerTarget) FUnknownPointerTypes->AddObject(name, declaring);
        if (Tok() == Tok::toLeftChevron) ParseGenericArgs(e);
        if (Tok() == Tok::toLeftPar) {
            // A call in a subrange bound: Low(Integer)..High(Integer).
            ParseExpression(0, nullptr, nullptr, -1);
            if (Tok() == Tok::toRightPar) Next();
            if (Tok() == Tok::toDoubleDot) return true;
        }
        // A constant does not pass: it is the bound of a subrange and must not be applied as the
        // type of the pending names.
        if (e && e->IsExactlyType()) {
            ApplyTypeToPending(e);
            Found = e;
        } else if (!e && !declaring && !PointerTarget && !FUnseenTypeArgs.empty()) {
            // TObjectList<TItem>, of a generic type whose unit was not found: the type stays unknown, but
            // the items of a run-time library list or dictionary are known.
            if (TPascalType* item = CollectionItemType(name, FUnseenTypeArgs))
                for (int32_t i = 0; i < NumPending(); ++i)
                    if (const TAbsElement* p = PendingAt(i); p && p->IsAnyVariableKind())
                        FUnseenCollectionItems[p] = item;
        } else if (!e && declaring && !PointerTarget && Tok() == Tok::toSemicolon && !declaring->PasType() &&
                   declaring->PasTypeKind() == PKT::ktUnknown) {
            // TAlias = TUnseen, a type of a unit that was not found: the alias stands for a type whose
            // members nobody knows, also once an ancestor or interface list has given it a kind.
            TPascalType* unseen = TakePooledType(name, UndefinedLoc, Context().CurrScope(), PKT::ktUnknown);
            // Marked before it is applied, so the alias is attached to a type already known to
            // have no visible members.
            unseen->SetUnseen();
            ApplyTypeToPending(unseen);
        }
        // An operator or ".." here shows that the name was only the start of a bound, as in cMax -
        // 1 or cLow..cHigh; the next step reads the rest.
        switch (Tok()) {
        case Tok::toDoubleDot:
        case Tok::toPlus:
        case Tok::toMinus:
        case Tok::toMultiply:
        case Tok::toDiv:
            return true;
        case Tok::toSymbol:
            switch (Context().CurrKeyword()) {
            case CK::sDiv:
            case CK::sMod:
            case CK::sShl:
            case CK::sShr:
            case CK::sAnd:
            case CK::sOr:
            case CK::sXor:
                return true;
            default:
                break;
            }
            break;
        case Tok::toRightChevron:
            Next();
            break;
        default:
            break;
        }
        ParseHintDirectives(nullptr);
        return false;
    }
    case Tok::toAnsiString:
    case Tok::toUnicodeString:
    case Tok::toInteger:
    case Tok::toFloat:
        // A subrange: 1..10, 'a'..'z'.
        ParseExpression(0, nullptr, nullptr, -1);
        return false;
    case Tok::toLeftPar:
        ParseEnumeration(declaring);
        Found = declaring;
        return false;
    case Tok::toCaret:
        // The kind is set before the target is read, so the target becomes the base type of the
        // pending names and not their own type.
        SetPendingTypeKind(PKT::ktPointer);
        PointerTarget = true;
        return true;
    // The comma is left for the caller, to whom it separates the surrounding items.
    case Tok::toComma:
        return false;
    case Tok::toEquals:
    case Tok::toPlus:
    case Tok::toMinus:
    case Tok::toMultiply:
    case Tok::toDiv:
    case Tok::toDoubleDot:
    case Tok::toLeftChevron:
    case Tok::toRightChevron:
    case Tok::toAt:
        // These tokens only stand between parts of a specification. Nothing is stored for them,
        // and the next step moves past them.
        return true;
    default:
        SyntaxError(kSyntaxErrorTypeToken);
    }
}

// Reads a name that must denote a type: an ancestor, an interface or the target of "class of". An
// unknown name yields a placeholder, so null comes back only when the name belongs to something
// that is not a type.
TPascalType* TCodeParser::ParseTypeReference(TPascalKindOfType Kind, bool IsClassOf) {
    Next();
    if (Tok() != Tok::toSymbol) SyntaxError(kSyntaxErrorIdentifierExpected);
    const std::string name(TokText());
    const int32_t key = TokKey();
    const TLoc loc = Location();
    // The counter is compared after the designator has been read; if it has not moved, the name
    // was written without its unit.
    const uint64_t qualifiedBefore = FUnitQualifiedNames;
    TAbsElement* e = ParseDesignator(TIdKindFilter{TPascalIdKind::ikType}, nullptr, nullptr, -1, nullptr);
    if (e) {
        // An ancestor written with its unit (class(Unit.TBase)) is no ambiguous reference.
        if (FReported && FUnitQualifiedNames == qualifiedBefore) CheckAmbiguousUnitReference(e);
    } else if (Tok() != Tok::toRightChevron) {
        // The place of the unresolved name is kept so that the later declaration of the class can
        // record a use there.
        FUnknownTypeRef.AddLocation(name, loc);
        bool isSelf = false;
        e = Finder().FindSymbol(key, isSelf);
    }
    // No placeholder is made for a name that already denotes another element, as the two would
    // compete for it.
    if (e && !e->IsExactlyType()) return nullptr;
    TPascalType* t = AsType(e);
    if (IsClassOf) {
        // With "TFooClass = class of TFoo" and TFoo not yet seen, the placeholder is made as
        // ktClassRef, changed to ktClassUndefined below and postponed; the declaration of TFoo
        // later finds it there by its key.
        if (!t) t = MakePlaceholderType(name, PKT::ktClassRef);
        if (t->PasTypeKind() == PKT::ktUnknown || t->PasTypeKind() == PKT::ktClassRef) {
            // The target is declared later in the section (or nowhere): a forward class until then.
            t->SetPasTypeKind(PKT::ktClassUndefined);
            AddPostponedType(t);
        }
        return t;
    }
    if (!t) return MakePlaceholderType(name, Kind);
    // Being used as an ancestor or interface reveals the kind of a type about which nothing was
    // known. A kind that is already set is never overwritten.
    if (t->PasTypeKind() == PKT::ktUnknown) {
        t->SetPasTypeKind(Kind);
        // So is the unseen type an alias stands for.
        TPascalType* bottom = t->BottomType();
        if (bottom != t && !bottom->HasSource() && bottom->PasTypeKind() == PKT::ktUnknown)
            bottom->SetPasTypeKind(Kind);
    }
    return t;
}

void TCodeParser::ParseAncestorList(bool MoreAllowed, TPascalType* Typ) {
    TParserContext& Ctx = Context();
    // While this state is active ParseGenericArgs makes no instance but leaves the arguments in
    // FAncestorTypeArgs, from where they are stored with the parent.
    Ctx.PushMinorDeclType(TMinorDeclType::dtAncestorList);
    const PKT own = Typ->PasTypeKind();
    const PKT firstKind =
        own == PKT::ktClass || own == PKT::ktInterface || own == PKT::ktObject || own == PKT::ktDispInterface
            ? own
            : PKT::ktInterface;
    // Cleared before each reference, so that the arguments of one parent cannot be stored for the
    // next.
    FAncestorTypeArgs.clear();
    TPascalType* first = ParseTypeReference(firstKind, false);
    // The arguments given to a generic parent, for matching its members with the type's own.
    auto noteTypeArgs = [&](const TPascalType* Parent) {
        if (Parent && Parent->GenericParams() && !FAncestorTypeArgs.empty())
            Typ->SetParentTypeArgs(Parent, std::move(FAncestorTypeArgs));
        FAncestorTypeArgs.clear();
    };
    // class(TAlias) with TAlias = TReal names TReal itself: the ancestor is the class the alias stands
    // for, so that its methods are overridden and its members inherited through the alias.
    if (first && !first->HasGenericArgs() && !first->HasGenericParams()) {
        TPascalType* bottom = first->BottomType();
        if (bottom && bottom != first && bottom != Typ && bottom->PasTypeKind() == first->PasTypeKind() &&
            (bottom->IsClassOrObject() || bottom->IsInterface()) && !bottom->HasGenericArgs() &&
            !bottom->HasGenericParams())
            first = bottom;
    }
    // A type that names itself as its ancestor gets no owner link, because a walk up the ancestors
    // would then never end.
    if (first && first != Typ) {
        if (first->IsInterface() && own != PKT::ktInterface && own != PKT::ktDispInterface) {
            // class(IFoo): an interface without class ancestor.
            Typ->AddInterface(first);
        } else {
            // The owner link leads to the ancestor from here on. For a nested type this replaces
            // the outer type set by ParseTypeDeclaration, which stays reachable as the nested
            // outer.
            Typ->SetOwner(first);
            Typ->SetDefaultProperty(first->DefaultProperty());
        }
        noteTypeArgs(first);
    }
    // Everything after the first entry is an interface. The list may go on only where the caller
    // allows it and from compiler D3 onwards.
    while (Tok() == Tok::toComma) {
        if (!MoreAllowed || !CompilerAtLeast(Compiler(), TCompilerVersion::D3))
            SyntaxError(kSyntaxErrorAncestorList);
        FAncestorTypeArgs.clear();
        if (TPascalType* intf = ParseTypeReference(PKT::ktInterface, false)) {
            Typ->AddInterface(intf);
            noteTypeArgs(intf);
        }
    }
    FAncestorTypeArgs.clear();
    if (Tok() != Tok::toRightPar) SyntaxError(kSyntaxErrorAncestorList);
    Next();
    Ctx.PopMinorDeclType(TMinorDeclType::dtAncestorList);
}

// --- arrays, sets, files, strings

void TCodeParser::ParseArrayType(bool OpenArray) {
    // Tells a static array from a dynamic one. "array[1..3] of Byte" meets the bracket first and
    // becomes ktArrayStat; "array of Byte" reaches "of" with no bounds seen and becomes
    // ktArrayDyn. In both cases Byte is then applied as the base type.
    bool bounds = false;
    Next();
    for (;;) {
        if (Tok() == Tok::toEndOfFile) SyntaxError(kSyntaxErrorArrayTypeAtEnd);
        if (IsKw(CK::sEnd)) return;
        if (IsKw(CK::sOf)) {
            // Must come before the element type is read, or that type would be taken for the type
            // of the names themselves.
            if (!bounds) SetPendingTypeKind(PKT::ktArrayDyn);
            if (PeekToken() == Tok::toSymbol && SameTextAscii(PeekText(), "const")) {
                // array of const: the open array of variant records of the run-time library.
                Next();
                Next();
                return;
            }
            ParseTypeSpecification(nullptr);
            return;
        }
        if (IsFixedKw()) SyntaxError(kSyntaxErrorArrayTypeKeyword);
        if (Tok() == Tok::toSymbol) {
            if (Directive() == CK::sAbsolute) {
                ParseAbsoluteTarget();
                continue;
            }
            return;
        }
        switch (Tok()) {
        case Tok::toEquals:
        case Tok::toRightPar:
        case Tok::toRightBrack:
        case Tok::toSemicolon:
            // No element type was given. The names are released so that a type read later is not
            // applied to them.
            ClearPending();
            return;
        case Tok::toLeftBrack:
            if (OpenArray) SyntaxError(kSyntaxErrorOpenArrayBounds);
            // A comma straight after the bracket, as in "array[,] of Byte", gives dimensions
            // without bounds. Such an array is dynamic, and the tokens up to the closing bracket
            // are passed over.
            if (PeekToken() == Tok::toComma) {
                RequireLanguage(TLanguageFeature::lfDotNetDynamicArray, kSyntaxErrorNotForCompiler);
                SetPendingTypeKind(PKT::ktArrayDyn);
                while (Tok() != Tok::toRightBrack) {
                    Next();
                    if (Tok() == Tok::toEndOfFile) SyntaxError(kSyntaxErrorArrayTypeAtEnd);
                }
            } else {
                SetPendingTypeKind(PKT::ktArrayStat);
                ParseExpression(2, nullptr, nullptr, -1);
                if (Tok() != Tok::toRightBrack) SyntaxError(kSyntaxErrorArrayTypeToken);
            }
            // Set for both bracket forms, so that "of" leaves the kind chosen here as it is.
            bounds = true;
            Next();
            continue;
        case Tok::toRightChevron:
            return;
        default:
            SyntaxError(kSyntaxErrorArrayTypeToken);
        }
    }
}

void TCodeParser::ParseSetType() {
    // Stored first, so that the type after "of" goes to the base type.
    SetPendingTypeKind(PKT::ktSet);
    ExpectKeyword("of");
    ParseTypeSpecification(nullptr);
}

void TCodeParser::ParseFileType() {
    Next();
    for (;;) {
        if (IsKw(CK::sOf)) {
            RequireLanguage(TLanguageFeature::lfFileOf, kSyntaxErrorFileOfOnDotNet);
            SetPendingTypeKind(PKT::ktFileTyped);
            ParseTypeSpecification(nullptr);
            // The names have their type now; what follows the file type must not change them.
            ClearPending();
            if (Directive() == CK::sAbsolute) ParseAbsoluteTarget();
            if (Tok() != Tok::toSemicolon) SyntaxError(kSyntaxErrorFileTypeSemicolon);
            return;
        }
        if (Tok() == Tok::toRightPar || Tok() == Tok::toSemicolon) {
            // No "of" came before the end of the declaration, so the file has no element type.
            SetPendingTypeKind(PKT::ktFileUntyped);
            ClearPending();
            return;
        }
        if (Tok() == Tok::toEndOfFile) SyntaxError(kSyntaxErrorFileTypeAtEnd);
        if (IsName()) {
            Next();
            continue;
        }
        SyntaxError(kSyntaxErrorFileTypeToken);
    }
}

TPascalType* TCodeParser::ParseStringType(bool NoApply) {
    // Starts from the meaning of the plain keyword and changes it only if a length follows:
    // string[20] is a short string for every compiler. With NoApply the type is returned and the
    // pending names stay untouched. The token that ends the type is left for the caller.
    TPascalType* t = StringTypeOfCompiler();
    Next();
    for (;;) {
        switch (Tok()) {
        case Tok::toLeftBrack:
            t = IntrinsicTypeVar(TIntrinsicType::itShortString);
            ParseExpression(2, nullptr, nullptr, -1);
            Next();
            continue;
        case Tok::toInteger:
        case Tok::toRightChevron:
            Next();
            continue;
        case Tok::toEquals:
        case Tok::toRightPar:
        case Tok::toRightBrack:
        case Tok::toSemicolon:
        case Tok::toAssignment:
        case Tok::toComma:
            if (!NoApply) ApplyTypeToPending(t);
            return t;
        case Tok::toEndOfFile:
            SyntaxError(kSyntaxErrorStringTypeAtEnd);
        case Tok::toSymbol:
            if (IsKw(CK::sOf) || IsName()) {
                const TCodeKind d = Directive();
                if (d == CK::sAbsolute) {
                    if (!NoApply) ApplyTypeToPending(t);
                    ParseAbsoluteTarget();
                    return t;
                }
                if (Accepts(TLanguageFeature::lfHintDirectives) &&
                    (d == CK::sDeprecated || d == CK::sExperimental || d == CK::sPlatform)) {
                    if (!NoApply) ApplyTypeToPending(t);
                    ParseHintDirectives(nullptr);
                    return t;
                }
                if (!NoApply) ApplyTypeToPending(t);
                return t;
            }
            if (IsKw(CK::sLibrary) || IsKw(CK::sEnd) || IsFixedKw()) {
                if (!NoApply) ApplyTypeToPending(t);
                return t;
            }
            SyntaxError(kSyntaxErrorStringTypeToken);
        default:
            SyntaxError(kSyntaxErrorStringTypeToken);
        }
    }
}

void TCodeParser::ParseTypeOf() {
    Next();
    // Here "interface" is a keyword and no name, so it is accepted by itself and must be followed
    // by a semicolon.
    if (IsKw(CK::sInterface)) {
        ExpectSemicolon();
        return;
    }
    if (IsFixedKw()) SyntaxError(kSyntaxErrorTypeOfKeyword);
    if (!IsName()) SyntaxError(kSyntaxErrorTypeOfNameExpected);
    // The result is not needed; the call resolves the name and moves past it.
    ParseDesignator(TIdKindFilter{TPascalIdKind::ikType}, nullptr, nullptr, -1, nullptr);
}

// --- procedural types

void TCodeParser::ParseProceduralType(bool IsFunction, TPascalType* Declaring) {
    // Reads the parameters, the result and the directives after "function" or "procedure".
    // Declaring receives the signature and may be null, in which case the same text is parsed and
    // only the kind of the pending names is set.
    SetPendingTypeKind(PKT::ktProcedure);
    // A named type keeps its parameter kinds: calls through its variables pass arguments by them.
    std::vector<TElementFlags> Kinds;
    std::vector<TPascalType*> Types;
    if (Declaring) {
        // Emptied at the start, so that a type written without a parameter list ends up with none.
        Declaring->SetRoutineParamKinds({});
        Declaring->SetRoutineIsFunction(IsFunction);
    }
    Next();
    for (;;) {
        if (Tok() == Tok::toEndOfFile) SyntaxError(kSyntaxErrorProceduralTypeAtEnd);
        if (Tok() == Tok::toSymbol) {
            if (IsKw(CK::sOf)) {
                RequireLanguage(TLanguageFeature::lfOfObject, kSyntaxErrorNeedsLaterCompiler);
                ExpectKeyword("object");
                if (Declaring) Declaring->SetRoutineIsOfObject(true);
                Next();
                continue;
            }
            if (IsKw(CK::sLibrary)) {
                ParseValue(nullptr, nullptr, true, false, false);
                continue;
            }
            if (IsFixedKw()) return;
            const TCodeKind d = Directive();
            switch (d) {
            // These words are not part of the type: they open a visibility section, belong to a
            // property or are plain names. They stay current for the caller.
            case CK::sNone:
            case CK::sPrivate:
            case CK::sProtected:
            case CK::sPublic:
            case CK::sPublished:
            case CK::sRead:
            case CK::sStrict:
            case CK::sWrite:
                return;
            default:
                break;
            }
            // A directive word that names the next field (Index: Integer) ends the type.
            if (PeekToken() == Tok::toColon || PeekToken() == Tok::toComma) return;
            const bool callingConvention = d == CK::sCdecl || d == CK::sExport || d == CK::sFar ||
                                           d == CK::sNear || d == CK::sPascal || d == CK::sRegister ||
                                           d == CK::sSafecall || d == CK::sStdcall;
            if (d == CK::sStdcall && PeekToken() == Tok::toSymbol && SameTextAscii(PeekText(), "of")) {
                Next();
                Next();
                Next();
                continue;
            }
            ParseValue(nullptr, nullptr, true, false, false);
            // Another directive may follow a calling convention, so the loop goes on; any other
            // directive is the last part of the type.
            if (!callingConvention) return;
            continue;
        }
        switch (Tok()) {
        case Tok::toColon:
            if (!IsFunction) SyntaxError(kSyntaxErrorProceduralTypeResult);
            // The result type is parsed in every case, since its tokens must be consumed; only the
            // storing depends on Declaring.
            if (const TParsedResultType Parsed = ParseResultType(nullptr); Declaring)
                Declaring->SetRoutineResultType(Parsed.Type);
            continue;
        case Tok::toEquals:
        case Tok::toRightPar:
        case Tok::toRightBrack:
        case Tok::toComma:
        case Tok::toAssignment:
            return;
        case Tok::toLeftPar: {
            // Restored on every way out, a syntax error included.
            const TRoutineSignatureCollector Collect(*this, Declaring ? &Kinds : nullptr,
                                                     Declaring ? &Types : nullptr);
            ParseParameterBlock(nullptr, false);
            if (Declaring) {
                Declaring->SetRoutineParamKinds(Kinds);
                Declaring->SetRoutineParamTypes(Types);
            }
            continue;
        }
        case Tok::toLeftBrack:
            ParseAttribute();
            continue;
        // A semicolon does not end the type, because directives may follow it, as in "procedure(X:
        // Integer); stdcall;". The word after it decides.
        case Tok::toSemicolon:
            Next();
            continue;
        default:
            SyntaxError(kSyntaxErrorProceduralTypeToken);
        }
    }
}

// --- enumerations

void TCodeParser::ParseEnumeration(TPascalType* Typ) {
    // Typ is null for an enumeration written inside a variable declaration; its constants are
    // still created, but without a type to refer to.
    SetPendingTypeKind(PKT::ktEnum);
    uint32_t ordinal = 0;
    Next();
    for (;;) {
        switch (Tok()) {
        case Tok::toEndOfFile:
            SyntaxError(kSyntaxErrorEnumAtEnd);
        case Tok::toSymbol: {
            if (IsFixedKw()) SyntaxError(kSyntaxErrorEnumKeyword);
            TPascalConstant* c = ObjectHandler().AddEnumConst(Location(), Typ);
            // Ordinals follow the position in the list: (a, b, c) gives 0, 1 and 2.
            c->SetEnumOrdinal(ordinal++);
            if (Typ) {
                c->SetPasType(Typ);
                c->SetPasTypeKind(PKT::ktEnum);
            }
            Next();
            if (Tok() == Tok::toEquals) {
                RequireLanguage(TLanguageFeature::lfEnumValue, kSyntaxErrorNeedsLaterCompiler);
                ParseValue(c, nullptr, false, false, true);
            }
            continue;
        }
        case Tok::toRightPar:
            Next();
            return;
        // Separators are passed over together with literals and signs, which carry nothing that is
        // stored here.
        case Tok::toComma:
        case Tok::toSemicolon:
        case Tok::toInteger:
        case Tok::toAnsiString:
        case Tok::toUnicodeString:
        case Tok::toFloat:
        case Tok::toPlus:
        case Tok::toMinus:
            Next();
            continue;
        default:
            SyntaxError(kSyntaxErrorEnumToken);
        }
    }
}

// --- generics

int32_t TCodeParser::ParseGenericParams(TAbsBaseElement* E) {
    // Reads the list between the chevrons and returns the number of parameters. For "<K; V:
    // class>" K and V are counted, the colon starts a constraint in which "class" is skipped, and
    // the closing chevron stores 2. With E null the names are still brought into scope and
    // counted.
    const TNestingGuard nesting(*this);
    TParserContext& Ctx = Context();
    RequireLanguage(TLanguageFeature::lfGenerics, kSyntaxErrorNotForCompiler);
    Ctx.PushMinorCodeType(TMinorCodeType::mtGenericsDefinition);
    int32_t count = 0;
    // True between a colon and the next semicolon. A name read in that stretch is a constraint and
    // not a new parameter; a comma does not end it, so several constraints may follow one another.
    bool constraint = false;
    Next();
    for (;;) {
        switch (Tok()) {
        case Tok::toEndOfFile:
            SyntaxError(kSyntaxErrorGenericParamsAtEnd);
        case Tok::toSymbol: {
            if (IsFixedKw()) {
                // The constraints class, record and constructor.
                if (constraint && (IsKw(CK::sClass) || IsKw(CK::sRecord) || IsKw(CK::sConstructor))) {
                    Next();
                    continue;
                }
                SyntaxError(kSyntaxErrorGenericParamsToken);
            }
            const std::string name(TokText());
            TAbsBaseElement* t =
                ParseDesignator(TIdKindFilter{TPascalIdKind::ikType}, nullptr, nullptr, -1, nullptr);
            TPascalType* typ = AsType(t);
            if (!constraint) {
                // ParseGenericArgs looks through these names to see whether an argument is merely
                // a parameter of the surrounding type. ParseTypeDeclaration removes them after the
                // type.
                FCurrGenericTypeParams.push_back(name);
                if (E) E->AddGenericParam(typ);
                ++count;
            } else if (E && typ) {
                // The constraint type takes the place of the bare parameter, so more is known
                // about what the parameter offers.
                E->ReplaceGenericParam(typ);
            }
            continue;
        }
        case Tok::toColon:
            constraint = true;
            Next();
            continue;
        case Tok::toSemicolon:
            constraint = false;
            Next();
            continue;
        case Tok::toComma:
            Next();
            continue;
        case Tok::toRightChevron:
            if (E) E->SetNumGenericParams(count);
            Next();
            Ctx.PopMinorCodeType(TMinorCodeType::mtGenericsDefinition);
            return count;
        case Tok::toLeftChevron: {
            TAbsBaseElement* none = nullptr;
            ParseGenericArgs(none);
            Ctx.PopMinorCodeType(TMinorCodeType::mtGenericsDefinition);
            return count;
        }
        default:
            SyntaxError(kSyntaxErrorGenericParamsToken);
        }
    }
}

// Reads the arguments after a generic name and, where it can, replaces E by the instance for them.
// E is both input and result: it stays the template when no instance is made, so callers can go on
// with it in either case.
void TCodeParser::ParseGenericArgs(TAbsBaseElement*& E) {
    const TNestingGuard nesting(*this);
    TParserContext& Ctx = Context();
    RequireLanguage(TLanguageFeature::lfGenerics, kSyntaxErrorNotForCompiler);
    Ctx.PushMinorCodeType(TMinorCodeType::mtInGenericsUse);
    FUnseenTypeArgs.clear();
    std::vector<TPascalType*> args;
    bool anyParamName = false;
    Next();
    for (;;) {
        if (Tok() == Tok::toRightChevron) {
            Next();
            break;
        }
        if (Tok() == Tok::toEndOfFile) break;
        if (IsKw(CK::sString)) {
            // "string" is a keyword and cannot be read as a designator, so its type is supplied
            // directly.
            args.push_back(StringTypeOfCompiler());
            Next();
            continue;
        }
        if (IsName()) {
            const std::string name(TokText());
            for (const std::string& p : FCurrGenericTypeParams)
                if (SameTextAscii(p, name)) anyParamName = true;
            TAbsBaseElement* a =
                ParseDesignator(TIdKindFilter{TPascalIdKind::ikType}, nullptr, nullptr, -1, nullptr);
            // An inner generic is instantiated first: in TList<TList<TItem>> the inner list
            // becomes an instance and is then the argument of the outer one.
            if (Tok() == Tok::toLeftChevron && a) ParseGenericArgs(a);
            // An argument that is no known type is entered as null. It keeps the positions of the
            // others right, and later prevents an instance.
            args.push_back(AsType(a));
            if (Tok() == Tok::toComma || Tok() == Tok::toRightChevron) continue;
            break;
        }
        switch (Tok()) {
        case Tok::toColon:
        case Tok::toLeftPar:
        case Tok::toRightPar:
        case Tok::toComma:
        case Tok::toPlus:
        case Tok::toMinus:
        case Tok::toMultiply:
        case Tok::toDiv:
        case Tok::toDot:
        case Tok::toCaret:
            Next();
            continue;
        default:
            break;
        }
        break;
    }
    // The loop is left by break only, so this single pop matches the push.
    Ctx.PopMinorCodeType(TMinorCodeType::mtInGenericsUse);
    if (Ctx.InMinorDeclType(TMinorDeclType::dtAncestorList)) {
        // An ancestor or interface keeps its template; the arguments tell its type parameters apart.
        FAncestorTypeArgs = std::move(args);
        return;
    }
    if (!E) {
        // Those of a name inside the arguments (TList<TList<TItem>>) are not this name's.
        FUnseenTypeArgs.clear();
        // The arguments are kept only when all of them are known, because they are later used
        // without a test of each one.
        if (std::find(args.begin(), args.end(), nullptr) == args.end()) FUnseenTypeArgs = std::move(args);
        return;
    }
    // Instances exist of generic types and methods only; a name before "<" that is something else
    // (a variable compared with "<" in code, a routine) keeps its element.
    switch (E->ElementClass()) {
    case TElementClass::ecPascalType:
    case TElementClass::ecPascalStrucProcedure:
    case TElementClass::ecPascalStrucFunction:
    case TElementClass::ecPascalConstructor:
    case TElementClass::ecPascalOperator:
        break;
    default:
        return;
    }
    // An instance needs all its arguments. From here on none of them is null, which the use of
    // args[0] near the end relies on.
    if (std::find(args.begin(), args.end(), nullptr) != args.end()) return;
    // A generic type declared forward only so far keeps its template: an instance made now would copy
    // none of the members that the declaration gives it later.
    if (E->IsExactlyType() && CompletedKind(E->TypeKind()) != E->TypeKind()) return;
    // An overloaded routine keeps its template: which overload the call reaches is chosen among the
    // templates once its arguments have been seen, and instances of the overloads would share one name.
    if (E->IsSubprog() && E->IsOverloaded()) return;
    // The same arguments always lead to the same element, so that all uses of one instance share
    // their references.
    if (TAbsBaseElement* existing = Finder().ExistsGenericInstance(*E, args)) {
        E = existing;
        return;
    }
    const std::string instanceName = TAbsBaseElement::GetGenericInstanceFullName(*E, args);
    // Inside a generic type TFoo<T>, a use of TList<T> names no concrete type and keeps the
    // template. The same holds when the instance would have the very name of the template.
    if (anyParamName ||
        SameTextAscii(instanceName, std::string(NameBeforeChevron(E->Name())) + E->GetGenericTypeFullName()))
        return;
    TAbsBaseElement* inst = ObjectHandler().AddAnObject(E->ElementClass(), instanceName, Location(),
                                                        E->ClassScope(), E->IsInterface());
    inst->Clone(*E, &ObjectHandler(), Location(), &Ctx);
    // Set after Clone, so that the instance ends with its own full name whatever was taken over
    // from the template.
    inst->SetName(instanceName);
    for (TPascalType* a : args)
        inst->AddGenericArg(a);
    if (inst->IsExactlyType()) {
        auto* t = static_cast<TPascalType*>(inst);
        // Parameters and arguments are paired by position, and the shorter list sets the limit.
        // For a template with K and V used as <string, TItem>, members typed K become string and
        // members typed V become TItem.
        if (const TTypeList* params = E->GenericParams())
            for (std::size_t i = 0; i < params->size() && i < args.size(); ++i)
                if ((*params)[i]) t->ReplaceMemberType((*params)[i], args[i]);
    }
    // The instance has arguments in place of parameters and must not be taken for a template.
    inst->ClearGenericParams();
    // An instance of one type argument (TArray<T>, a procedural type) takes it as its base type, but a
    // type with members keeps its own: the names after a point are its members (Vector<Integer>.Clear,
    // IList<Integer>.Add).
    if (TAbsTypedElement* typed = AsTyped(inst);
        typed && !TAbsElement::IsStructureKind(typed->PasTypeKind()) && args.size() == 1) {
        typed->SetBaseType(args[0]);
        typed->SetBaseTypeKind(args[0]->PasTypeKind());
    }
    // Entered last, so that only a finished instance can be found by name.
    Finder().AddSymbol(inst);
    E = inst;
}

} // namespace rux
