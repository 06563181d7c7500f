/*
 * Turns names, kinds and type names into model elements and enters them in the identifier lists of
 * one build. BuildPredefinedIdentifiers opens a TPredefinedBuildScope, which points the shared
 * TBuildState at the lists, then adds the intrinsic types and routines, the generic placeholder
 * and the System table of the target. The entry operations resolve type names and pass the results
 * to the predef functions, which take elements from the pools, fill them in and append them. The
 * order of the entries matters, because a type name resolves against the types appended so far.
 * Outside a scope the predef functions that need the lists raise an error.
 */
#include "engine/predefined/predefined_builder.h"

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/model/analysis_globals.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/expressions/expr_manager.h"
#include "engine/predefined/element_pools.h"
#include "engine/predefined/intrinsic_routines.h"
#include "engine/predefined/intrinsic_types.h"
#include "engine/predefined/predefined_build_ops.h"
#include "engine/predefined/predefined_dispatch.h"
#include "engine/predefined/predefined_state.h"
#include "engine/predefined/predefined_table_runner.h"
#include "foundation/ascii_case.h"
#include "foundation/exceptions.h"
#include "foundation/string_table.h"

namespace rux {

namespace {

// The scope flag given to every element taken from the pools here; fields and members get their
// class scope as a separate argument.
constexpr TElementFlags kSystem = TElementFlags::efSystem_Scope;

// All predefined elements share this one location, so a location cannot tell two of them apart.
TLoc PredefinedLoc() {
    return BuildLoc(kPredefinedModule, 0);
}

// The state of the running build. The type-name index answers "the first type of TypesList with this
// name" without scanning the list: it learns every type that was appended since the last lookup, in
// list order, and keeps only the first element of each name (by name key, which ignores the case of
// ASCII letters as the lookup does).
struct TBuildState {
    // Null outside a build; predef::Lists() relies on that to reject entries made without a scope.
    TIdentifierLists* Lists = nullptr;
    // The pointers are borrowed from TypesList, so the map is emptied at both ends of a build.
    std::unordered_map<int32_t, TPascalType*> FirstTypeByName;
    // The number of TypesList entries already examined. It stays valid as long as the list only
    // grows during a build; an entry inserted or replaced below it would go unnoticed.
    int32_t IndexedTypes = 0;
    // Neither Begin nor the end of a scope touches the hook, so it stays set from one build to the
    // next until it is replaced.
    TPredefConstantExpressionHook ExpressionHook = nullptr;
    // The caller's collector of value texts, or null when nobody wants them; borrowed for one
    // build.
    std::vector<TPredefValueText>* ValueTexts = nullptr;
    // The value of System's sLineBreak while its table runs: the target platform's line break.
    std::string_view LineBreak;

    // Begin resets the index together with the list pointer, since an index kept from other lists
    // would hand out their types.
    void Begin(TIdentifierLists& L) {
        Lists = &L;
        FirstTypeByName.clear();
        IndexedTypes = 0;
        LineBreak = {};
    }
};

// One state for the whole process, made on first use; builds therefore cannot be nested or run
// side by side.
TBuildState& Build() {
    static TBuildState state;
    return state;
}

// Changes the bytes A to Z only, independent of the locale; bytes of non-ASCII characters pass
// through as they are.
std::string LowerAscii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    return r;
}

// Sets one of the two flags and leaves the other untouched, so a fresh element is marked either
// intrinsic or predefined, not both.
void Mark(TAbsElement* e, bool Intrinsic) {
    if (Intrinsic)
        e->SetIntrinsic(true);
    else
        e->SetPreDefined(true);
}

// Called for constants, types, variables, functions and procedures. Parameters, fields and members
// do not pass through here and so are not entered in this table by their own names.
void RecordByNameKey(TAbsElement* e) {
    PredefinedIdsByNameKey().SetListValue(e->NameKey(), e);
}

// Type and kind are written together because a kind may come without a type element, as for
// "string"; setting just one would leave a stale pair.
void SetType(TAbsTypedElement* e, predef::TResolvedType t) {
    e->SetPasType(t.Type);
    e->SetPasTypeKind(t.Kind);
}

// An empty name gives no type and ktUnknown. Fixed words are tried first, so they win over a
// listed type of the same name; whether a lookup found the name or fell back to the last type is
// ignored here.
predef::TResolvedType Resolve(std::string_view TypeName) {
    if (TypeName.empty()) return {};
    const TPredefTypeWord word = PredefTypeWordOf(TypeName);
    if (word != TPredefTypeWord::twLookup) return predef::ResolveWord(word);
    bool found = false;
    return predef::ResolveLookup(LowerAscii(TypeName), TypeName, found);
}

// Callers run this before they take an element, so that bad input leaves no half-made entry in a
// list. Longer type or default arrays are accepted and their surplus ignored. The range test
// relies on the parameter kinds being consecutive flags from efValue_Param to efUntypedOut_Param.
void CheckKinds(std::span<const uint8_t> ParamKinds, std::size_t TypesSize, std::size_t DefaultsSize) {
    if (TypesSize < ParamKinds.size() || DefaultsSize < ParamKinds.size())
        throw EInternalError("Predefined parameters: fewer types or default flags than kinds");
    for (uint8_t k : ParamKinds)
        if (k < static_cast<uint8_t>(TElementFlags::efValue_Param) ||
            k > static_cast<uint8_t>(TElementFlags::efUntypedOut_Param))
            throw EInternalError("Predefined parameters: " + std::to_string(k) + " is no parameter kind");
}

} // namespace

// --- the steps on resolved types ---

namespace predef {

// Lists that exist but are not initialized count as no build too.
TIdentifierLists& Lists() {
    TIdentifierLists* lists = Build().Lists;
    if (!lists || !lists->Initialized()) throw EInternalError("Predefined entry made outside a build");
    return *lists;
}

// Apart from twPointer, a word yields a kind without a type element, so users of the result must
// cope with a null Type.
TResolvedType ResolveWord(TPredefTypeWord Word) {
    using PKT = TPascalKindOfType;
    switch (Word) {
    case TPredefTypeWord::twString: {
        // The bounds are inclusive and rely on the enumerators standing in ascending order of
        // version: D1 gives ktShortString, D2007NET still gives ktAnsiString, and the next
        // enumerator after it gives ktUnicodeString.
        const int v = static_cast<int>(PredefinedTarget());
        if (v <= static_cast<int>(TCompilerVersion::D1)) return {nullptr, PKT::ktShortString};
        if (v <= static_cast<int>(TCompilerVersion::D2007NET)) return {nullptr, PKT::ktAnsiString};
        return {nullptr, PKT::ktUnicodeString};
    }
    case TPredefTypeWord::twFile:
        return {nullptr, PKT::ktFileUntyped};
    case TPredefTypeWord::twArray:
        return {nullptr, PKT::ktArrayDyn};
    case TPredefTypeWord::twSet:
        return {nullptr, PKT::ktSet};
    case TPredefTypeWord::twPointer:
        return {IntrinsicTypeVar(TIntrinsicType::itPointer), PKT::ktPointer};
    case TPredefTypeWord::twObject:
        return {nullptr, PKT::ktObject};
    case TPredefTypeWord::twLookup:
        // No fixed word: the caller has to use ResolveLookup, and gets the empty result below if
        // it does not.
        break;
    }
    return {};
}

// Lower serves the search and Name only the error message. The result depends on the moment of the
// call: an unknown name takes the newest type, which may be another one after the next MakeType.
TResolvedType ResolveLookup(std::string_view Lower, std::string_view Name, bool& Found) {
    TBuildState& b = Build();
    const TIdList& types = *Lists().TypesList;
    const int32_t n = types.NumItems();
    // Catches up with the types added since the last call: with 40 entries indexed and 43 in the
    // list, only entries 40 to 42 are read. Null entries and elements that are not exactly types
    // are passed over but still counted.
    for (; b.IndexedTypes < n; ++b.IndexedTypes) {
        TAbsElement* e = types.GetListValue(b.IndexedTypes);
        if (e && e->IsExactlyType())
            b.FirstTypeByName.try_emplace(e->NameKey(), static_cast<TPascalType*>(e));
    }
    // An empty index cannot match, so no key is asked for then; a negative key likewise means no
    // match.
    const int32_t key = b.FirstTypeByName.empty() ? -1 : KeyOfName(Lower);
    const auto it = key < 0 ? b.FirstTypeByName.end() : b.FirstTypeByName.find(key);
    if (it != b.FirstTypeByName.end()) {
        Found = true;
        return {it->second, it->second->PasTypeKind()};
    }
    Found = false;
    // Without any entry there is no last type to fall back on either, so this is the one case
    // where an unknown name raises an error.
    if (n == 0) throw ERuxError("Predefined type \"" + std::string(Name) + "\" missing");
    TAbsElement* last = types.GetListValue(n - 1);
    // Guards the cast below, which itself checks nothing.
    if (!last || !last->IsExactlyType())
        throw EInternalError("Predefined type list holds an element that is no type");
    auto* t = static_cast<TPascalType*>(last);
    return {t, t->PasTypeKind()};
}

TPascalConstant* MakeConstant(std::string_view Name, TPascalKindOfType Kind, bool Intrinsic,
                              TPascalType* OwnerType, bool HasValue, std::string_view ValueText) {
    // Fetched before the pool is used, so that a call outside a build raises an error without
    // taking an element. The other Make functions that fill a list do the same.
    TIdentifierLists& lists = Lists();
    TPascalConstant* c = TakePooledConstant(Name, PredefinedLoc(), kSystem, Kind);
    Mark(c, Intrinsic);
    if (OwnerType) c->SetOwner(OwnerType);
    // The platform fixes sLineBreak, which the tables list without its value (or, for Delphi 2007, with
    // a stand-in sign): a unit that declares it again with the same text means the same constant.
    if (!OwnerType && !Build().LineBreak.empty() && SameTextAscii(Name, "sLineBreak")) {
        // Overrides whatever the caller passed, so the value key, the expression and the collected
        // text all get the platform's line break.
        HasValue = true;
        ValueText = Build().LineBreak;
    }
    // Only a constant with a value gets a value key; one without keeps -1 (no value), so that it is
    // never taken for a constant whose value is the empty text (key 0).
    if (HasValue) {
        // Runs after the element is marked and owned, so the expression hook sees it that way, but
        // not yet in ConstsList or under its name key.
        SetPredefConstantValue(c, ValueText);
        if (std::vector<TPredefValueText>* texts = Build().ValueTexts)
            texts->push_back({c, std::string(ValueText)});
    }
    // Elements fresh from the pools are in no list: appending is what AddFirstId would do.
    lists.ConstsList->AddId(c);
    RecordByNameKey(c);
    return c;
}

// The interfaces that unit System declares with a GUID, which the tables do not list: IInterface and its
// alias IUnknown, and IDispatch.
static void MarkSystemGuid(TPascalType* T) {
    // A generic interface of the same name is a different type and is left alone. This reads the
    // parameter count, so it must be called after that count is set.
    if (T->PasTypeKind() != TPascalKindOfType::ktInterface || T->NumGenericParams() > 0) return;
    for (const char* name : {"IInterface", "IUnknown", "IDispatch"})
        if (SameTextAscii(T->Name(), name)) T->SetHasGuid(true);
}

TPascalType* MakeType(std::string_view Name, TPascalKindOfType Kind, bool Intrinsic,
                      int32_t GenericParamCount, TPascalType* NestedOuter) {
    // Any type made here becomes the fallback for unknown names until the next one is appended.
    TIdentifierLists& lists = Lists();
    // The System tables give OleVariant no kind; it is a Variant that COM marshals differently, of the
    // same size and handling.
    if (Kind == TPascalKindOfType::ktUnknown && !NestedOuter && SameTextAscii(Name, "OleVariant"))
        Kind = TPascalKindOfType::ktVariant;
    TPascalType* t = TakePooledType(Name, PredefinedLoc(), kSystem, Kind);
    Mark(t, Intrinsic);
    if (GenericParamCount > 0) {
        // Each parameter is the same shared placeholder element: a count of 2 adds it twice. The
        // placeholder must therefore exist before a generic type is made, which is why the build
        // adds it ahead of the System table.
        t->SetNumGenericParams(GenericParamCount);
        for (int32_t i = 0; i < GenericParamCount; ++i)
            t->AddGenericParam(GenericPlaceholderT());
    }
    if (NestedOuter) t->SetNestedOuter(NestedOuter);
    // Comes after the generic parameters, because MarkSystemGuid tests their number.
    MarkSystemGuid(t);
    lists.TypesList->AddId(t);
    RecordByNameKey(t);
    return t;
}

// Differs from MakeType in the pool call and in what it can express: the result is marked
// predefined, never intrinsic, and has no generic parameters or outer type.
TPascalType* MakeRootType(std::string_view Name, TPascalKindOfType Kind) {
    TIdentifierLists& lists = Lists();
    TPascalType* r = TakePooledRootType(Name, PredefinedLoc(), kSystem, Kind);
    r->SetPreDefined(true);
    MarkSystemGuid(r);
    lists.TypesList->AddId(r);
    RecordByNameKey(r);
    return r;
}

TAbsTypedElement* MakeVariable(std::string_view Name, TResolvedType Type, const TDirectiveSet& Directives,
                               bool Intrinsic) {
    TIdentifierLists& lists = Lists();
    TPascalVariable* v = TakePooledVariable(Name, PredefinedLoc(), kSystem);
    Mark(v, Intrinsic);
    // Replaces the whole directive set of the element rather than adding to it.
    v->MutableDirectives() = Directives;
    SetType(v, Type);
    lists.VarsList->AddId(v);
    RecordByNameKey(v);
    return v;
}

TPascalFunction* MakeFunction(std::string_view Name, TResolvedType Result, const TDirectiveSet& Directives,
                              bool Intrinsic) {
    TIdentifierLists& lists = Lists();
    TPascalFunction* f = TakePooledFunction(Name, PredefinedLoc(), kSystem);
    f->MutableDirectives() = Directives;
    Mark(f, Intrinsic);
    // The result type is stored on the function's result variable, not on the function itself.
    SetType(f->ResultVar(), Result);
    lists.FuncsList->AddId(f);
    RecordByNameKey(f);
    return f;
}

TPascalProcedure* MakeProcedure(std::string_view Name, const TDirectiveSet& Directives, bool Intrinsic) {
    TIdentifierLists& lists = Lists();
    TPascalProcedure* p = TakePooledProcedure(Name, PredefinedLoc(), kSystem);
    p->MutableDirectives() = Directives;
    Mark(p, Intrinsic);
    lists.ProcsList->AddId(p);
    RecordByNameKey(p);
    return p;
}

// Kind is cast to a flag without a test, so it must already have passed CheckKinds. The parameter
// enters no identifier list and is attached to its subprogram; calls must come in declaration
// order, since each one adds the next parameter.
TAbsTypedElement* MakeParameter(TAbsSubprog* Subprog, uint8_t Kind, TResolvedType Type, bool HasDefault,
                                bool Intrinsic) {
    TPascalParameter* p =
        TakePooledParameter("x", PredefinedLoc(), kSystem, static_cast<TElementFlags>(Kind));
    Mark(p, Intrinsic);
    p->SetSubProgOwner(Subprog);
    SetType(p, Type);
    p->SetIsDefaultParam(HasDefault);
    Subprog->AddParam(p);
    return p;
}

// A field enters no identifier list here and is tied to its type through the owner. A null
// OwnerType is accepted, and then no type is told that it has a field.
TAbsTypedElement* MakeField(std::string_view Name, TResolvedType Type, TPascalType* OwnerType,
                            TElementFlags ClassScope, const TDirectiveSet& Directives) {
    TPascalField* f = TakePooledField(Name, PredefinedLoc(), kSystem, ClassScope, false);
    f->SetPreDefined(true);
    f->MutableDirectives() = Directives;
    SetType(f, Type);
    f->SetOwner(OwnerType);
    if (OwnerType) OwnerType->SetHasField(true);
    return f;
}

// Overwrites type and kind only; lists, flags, directives and owner stay as they were made.
void Retype(TAbsTypedElement* Element, TResolvedType Type) {
    SetType(Element, Type);
}

// The member is in its list on return but has no parameters, owner or predefined mark yet; the
// caller adds the parameters and then calls FinishMember. The list is chosen by the kind of
// member, so class, record and interface functions share StrucFuncsList.
TAbsSubprog* TakeMember(TPascalIdKind IdKind, std::string_view Name, TElementFlags ClassScope,
                        bool ClassMethod) {
    using PIK = TPascalIdKind;
    TIdentifierLists& lists = Lists();
    const TLoc loc = PredefinedLoc();
    TAbsSubprog* m = nullptr;
    switch (IdKind) {
    case PIK::ikConstructor:
    case PIK::ikClassConstructor:
    case PIK::ikRecordConstructor:
        m = TakePooledConstructor(Name, loc, kSystem, ClassMethod, ClassScope);
        lists.ConstructorsList->AddId(m);
        break;
    case PIK::ikDestructor:
    case PIK::ikClassDestructor:
    case PIK::ikRecordDestructor:
        m = TakePooledDestructor(Name, loc, kSystem, ClassMethod, ClassScope);
        lists.DestructorsList->AddId(m);
        break;
    case PIK::ikClassFunc:
    case PIK::ikRecordFunc:
    case PIK::ikInterfaceFunc:
        // A function of an interface is never made a class method, whatever ClassMethod says; the
        // same holds for interface procedures below.
        m = TakePooledStrucFunction(Name, loc, kSystem, IdKind != PIK::ikInterfaceFunc && ClassMethod,
                                    ClassScope, false);
        lists.StrucFuncsList->AddId(m);
        break;
    case PIK::ikClassProc:
    case PIK::ikRecordProc:
    case PIK::ikInterfaceProc:
        m = TakePooledStrucProcedure(Name, loc, kSystem, IdKind != PIK::ikInterfaceProc && ClassMethod,
                                     ClassScope);
        lists.StrucProcsList->AddId(m);
        break;
    case PIK::ikOperator:
    case PIK::ikClassOperator:
    case PIK::ikRecordOperator:
        // ClassMethod plays no part for operators.
        m = TakePooledOperator(Name, loc, kSystem, ClassScope);
        lists.OperatorsList->AddId(m);
        break;
    default:
        // Raised before anything is taken from a pool or appended, so the lists are unchanged.
        throw EInternalError("Predefined member " + std::string(Name) + ": identifier kind " +
                             std::to_string(static_cast<int>(IdKind)) + " is no member kind");
    }
    return m;
}

// A null Result leaves the result variable as the pool delivered it. The cast to TPascalFunction
// is made only for the two exact kinds tested.
void FinishMember(TAbsSubprog* Member, const TDirectiveSet& Directives, const TResolvedType* Result,
                  TPascalType* OwnerType) {
    Member->SetPreDefined(true);
    Member->MutableDirectives() = Directives;
    // A constructor's result type name is not used.
    if (Result && (Member->IsExactlyStrucFunction() || Member->IsExactlyOperator()))
        SetType(static_cast<TPascalFunction*>(Member)->ResultVar(), *Result);
    Member->SetOwner(OwnerType);
}

} // namespace predef

// --- the build ---

void SetPredefConstantExpressionHook(TPredefConstantExpressionHook Hook) {
    // Passing null removes the hook. It can be set before a build starts, since it does not depend
    // on a scope.
    Build().ExpressionHook = Hook;
}

// Uninitialized lists raise an error before the target or the shared state changes. The target is
// set here because ResolveWord reads it for "string".
TPredefinedBuildScope::TPredefinedBuildScope(TIdentifierLists& Lists, TCompilerVersion Target) {
    if (!Lists.Initialized()) throw EInternalError("Predefined build: the identifier lists do not exist");
    SetPredefinedTarget(Target);
    Build().Begin(Lists);
}

// Also runs when a build ends in an exception, so no pointer to the caller's lists or collector
// outlives the scope. LineBreak is not reset here; the next Begin does that.
TPredefinedBuildScope::~TPredefinedBuildScope() {
    TBuildState& b = Build();
    b.Lists = nullptr;
    b.ValueTexts = nullptr;
    b.FirstTypeByName.clear();
    b.IndexedTypes = 0;
}

// The interned key lets values be compared as numbers, while the expression carries the same text
// in a form that can be evaluated.
void SetPredefConstantValue(TPascalConstant* Constant, std::string_view ValueText) {
    Constant->SetValueKey(InternText(ValueText));
    SetPredefConstantExpression(Constant, ValueText);
}

void SetPredefConstantExpression(TPascalConstant* Constant, std::string_view ValueText) {
    // The value text becomes the constant's expression as a declaration in the sources would, so that a
    // condition on RTLVersion folds like one on a constant of the project. Without a selected
    // expression-level check nothing reads expressions, and none is made.
    const TAnalysisGlobals* globals = AnalysisGlobals();
    // Without a running analysis there is no manager, and the expression part is skipped.
    TExprManager* manager = globals ? globals->ExprManager().get() : nullptr;
    if (manager && !manager->SelectedReports().Empty()) {
        manager->AddString(ValueText);
        // When no expression comes back, the constant keeps the expressions it had; otherwise the
        // new one replaces them all, so a repeated call does not pile them up.
        if (TBaseExpression* e =
                manager->MakeExpression(PredefinedLoc(), TExprType::exConstDeclaration, -1, nullptr, false))
            Constant->Expressions().assign(1, e);
    }
    // Called whether or not an expression was made, and with the same text.
    if (const TPredefConstantExpressionHook hook = Build().ExpressionHook) hook(Constant, ValueText);
}

void BuildPredefinedIdentifiers(TIdentifierLists& Lists, TCompilerVersion Target) {
    BuildPredefinedIdentifiers(Lists, Target, nullptr);
}

void BuildPredefinedIdentifiers(TIdentifierLists& Lists, TCompilerVersion Target,
                                std::vector<TPredefValueText>* ValueTexts) {
    // Nothing of an earlier run, possibly for another target, may survive into this one.
    ClearPredefinedReferences();
    // The scope must be open before the first entry is added, and its constructor clears the name
    // index of any former build.
    TPredefinedBuildScope scope(Lists, Target);
    Build().ValueTexts = ValueTexts;
    // Types come first, because later entries look type names up in TypesList and an empty list
    // makes a lookup raise an error.
    AddIntrinsicTypes();
    AddIntrinsicRoutines();
    // Appended after the intrinsic types, so "T" is the last type when the System table starts,
    // and an unknown name resolves to it until the table adds a type.
    AddGenericPlaceholderType();
    // A target with no table name gets the intrinsic entries and the placeholder only.
    if (const std::string_view system = SystemUnitTableName(Target); !system.empty()) {
        // A System table is named after its platform ("system/d12_win64", "system/d2007_net"): Windows
        // ends a line with a carriage return and a line feed, every other platform with a line feed.
        const bool windows = system.find("_win") != std::string_view::npos || system.ends_with("_net");
        Build().LineBreak = windows ? "\r\n" : "\n";
        RunPredefTableNamed(system);
        // Ends the special treatment of sLineBreak with the table, so a constant of that name made
        // afterwards keeps its own value.
        Build().LineBreak = {};
    }
}

void BuildPredefinedIdentifiers(TIdentifierLists& Lists) {
    // The target is taken from the running analysis, so this overload needs one; the others can
    // build without it.
    const TAnalysisGlobals* globals = AnalysisGlobals();
    if (!globals) throw EInternalError("BuildPredefinedIdentifiers: no analysis is running");
    BuildPredefinedIdentifiers(Lists, globals->Compiler());
}

// --- the entry operations ---

void ResolvePredefinedTypeName(std::string_view TypeName, TPascalType*& TypeElement,
                               TPascalKindOfType& Kind) {
    // Both outputs are overwritten, also for an empty name. For "string" with target D2007NET they
    // become null and ktAnsiString.
    const predef::TResolvedType r = Resolve(TypeName);
    TypeElement = r.Type;
    Kind = r.Kind;
}

void AddPredefConstant(std::string_view Name, TPascalKindOfType Kind, bool Intrinsic, TPascalType* OwnerType,
                       bool HasValue, std::string_view ValueText) {
    predef::MakeConstant(Name, Kind, Intrinsic, OwnerType, HasValue, ValueText);
}

void NewIntrinsicConstant(std::string_view Name, TPascalKindOfType Kind) {
    // No value is passed, so the constant keeps value key -1 instead of looking like one with an
    // empty text.
    predef::MakeConstant(Name, Kind, true, nullptr, false, {});
}

TPascalType* AddPredefType(std::string_view Name, TPascalKindOfType Kind, bool Intrinsic,
                           int32_t GenericParamCount, TPascalType* NestedOuter) {
    return predef::MakeType(Name, Kind, Intrinsic, GenericParamCount, NestedOuter);
}

TPascalType* NewIntrinsicType(std::string_view Name, TPascalKindOfType Kind) {
    return predef::MakeType(Name, Kind, true, 0, nullptr);
}

TPascalType* AddPredefRootType(std::string_view Name, TPascalKindOfType Kind) {
    return predef::MakeRootType(Name, Kind);
}

void AddGenericPlaceholderType() {
    // The placeholder is an ordinary entry of TypesList and also remembered on its own, since
    // MakeType fetches it for each generic parameter.
    SetGenericPlaceholderT(predef::MakeType("T", TPascalKindOfType::ktUnknown, false, 0, nullptr));
}

void AddPredefVariable(std::string_view Name, std::string_view TypeName, const TDirectiveSet& Directives,
                       bool Intrinsic) {
    // Called for its check alone: an empty name or a fixed word would resolve without touching the
    // lists, and the missing build would show up only later.
    predef::Lists();
    predef::MakeVariable(Name, Resolve(TypeName), Directives, Intrinsic);
}

void NewIntrinsicVariable(std::string_view Name, std::string_view TypeName) {
    AddPredefVariable(Name, TypeName, TDirectiveSet(), true);
}

TPascalFunction* AddPredefFunction(std::string_view Name, std::span<const std::string_view> /*ParamNames*/,
                                   std::span<const uint8_t> ParamKinds,
                                   std::span<const std::string_view> ParamTypes,
                                   std::span<const uint8_t> ParamDefaults, std::string_view ResultTypeName,
                                   const TDirectiveSet& Directives, bool Intrinsic) {
    // AddPredefParameters checks again, but by then the function would already be in FuncsList;
    // checking here keeps a rejected entry out. The parameter names are ignored, as every
    // predefined parameter is called "x".
    CheckKinds(ParamKinds, ParamTypes.size(), ParamDefaults.size());
    predef::Lists();
    TPascalFunction* f = predef::MakeFunction(Name, Resolve(ResultTypeName), Directives, Intrinsic);
    AddPredefParameters(f, ParamKinds, ParamTypes, ParamDefaults, Intrinsic);
    return f;
}

TPascalFunction* NewIntrinsicFunction(std::string_view Name, std::span<const std::string_view> ParamNames,
                                      std::span<const uint8_t> ParamKinds,
                                      std::span<const std::string_view> ParamTypes,
                                      std::span<const uint8_t> ParamDefaults, std::string_view ResultTypeName,
                                      const TDirectiveSet& Directives) {
    return AddPredefFunction(Name, ParamNames, ParamKinds, ParamTypes, ParamDefaults, ResultTypeName,
                             Directives, true);
}

TPascalProcedure* AddPredefProcedure(std::string_view Name, std::span<const std::string_view> /*ParamNames*/,
                                     std::span<const uint8_t> ParamKinds,
                                     std::span<const std::string_view> ParamTypes,
                                     std::span<const uint8_t> ParamDefaults, const TDirectiveSet& Directives,
                                     bool Intrinsic) {
    CheckKinds(ParamKinds, ParamTypes.size(), ParamDefaults.size());
    // The procedure is listed before its parameters are attached, so a type name that fails to
    // resolve leaves it there incomplete while the error ends the build.
    TPascalProcedure* p = predef::MakeProcedure(Name, Directives, Intrinsic);
    AddPredefParameters(p, ParamKinds, ParamTypes, ParamDefaults, Intrinsic);
    return p;
}

TPascalProcedure* NewIntrinsicProcedure(std::string_view Name, std::span<const std::string_view> ParamNames,
                                        std::span<const uint8_t> ParamKinds,
                                        std::span<const std::string_view> ParamTypes,
                                        std::span<const uint8_t> ParamDefaults,
                                        const TDirectiveSet& Directives) {
    return AddPredefProcedure(Name, ParamNames, ParamKinds, ParamTypes, ParamDefaults, Directives, true);
}

void AddPredefField(std::string_view Name, std::string_view TypeName, TPascalType* OwnerType,
                    TElementFlags ClassScope, const TDirectiveSet& Directives) {
    predef::Lists();
    predef::MakeField(Name, Resolve(TypeName), OwnerType, ClassScope, Directives);
}

void AddPredefMember(TPascalIdKind IdKind, std::string_view Name, TPascalType* OwnerType,
                     std::span<const std::string_view> /*ParamNames*/, std::span<const uint8_t> ParamKinds,
                     std::span<const std::string_view> ParamTypes, std::span<const uint8_t> ParamDefaults,
                     TElementFlags ClassScope, bool ClassMethod, const TDirectiveSet& Directives,
                     std::string_view ResultTypeName) {
    // Checked before TakeMember, which already appends the member to its list.
    CheckKinds(ParamKinds, ParamTypes.size(), ParamDefaults.size());
    TAbsSubprog* m = predef::TakeMember(IdKind, Name, ClassScope, ClassMethod);
    // Parameters of members are marked predefined, not intrinsic, which agrees with the mark that
    // FinishMember sets on the member.
    AddPredefParameters(m, ParamKinds, ParamTypes, ParamDefaults, false);
    // Only a function member or an operator resolves its result type name.
    if (ResultTypeName.empty() || !(m->IsExactlyStrucFunction() || m->IsExactlyOperator())) {
        // A constructor, destructor or procedure may come with a result type name; it is not even
        // looked up, so an unknown one does no harm.
        predef::FinishMember(m, Directives, nullptr, OwnerType);
    } else {
        const predef::TResolvedType result = Resolve(ResultTypeName);
        predef::FinishMember(m, Directives, &result, OwnerType);
    }
}

void AddPredefParameters(TAbsSubprog* Subprog, std::span<const uint8_t> ParamKinds,
                         std::span<const std::string_view> ParamTypes, std::span<const uint8_t> ParamDefaults,
                         bool Intrinsic) {
    // Needed for callers that come here directly, since the loop indexes all three arrays by the
    // length of ParamKinds.
    CheckKinds(ParamKinds, ParamTypes.size(), ParamDefaults.size());
    // Each type name is resolved just before its parameter is made. Making parameters adds no
    // types, so the same unknown name falls back to the same type throughout one call.
    for (std::size_t i = 0; i < ParamKinds.size(); ++i)
        predef::MakeParameter(Subprog, ParamKinds[i], Resolve(ParamTypes[i]), ParamDefaults[i] != 0,
                              Intrinsic);
}

} // namespace rux
