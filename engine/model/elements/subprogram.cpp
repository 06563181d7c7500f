/*
 * Keeps what is known of a routine (where its heading and code lie, its parameters, its calls and
 * callers) and answers questions about it from that. The lists of parameters, calls and callers
 * hold plain pointers to elements they do not own, and stay null until something is added.
 * Signature comparison goes from parameters to function results, with the types of a generic
 * ancestor translated first. Whether a function's result is used is answered from its own flag,
 * then through the interface function it implements, then through the ancestor method it
 * overrides. Methods that change an element call NoteWritten before they touch a field.
 */
#include "engine/model/elements/subprogram.h"

#include <algorithm>

#include "engine/model/analysis_globals.h"
#include "engine/model/elements/element_debug_text.h"
#include "engine/model/elements/element_relations.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/references/ref_list.h"
#include "engine/model/services/parser_services.h"
#include "engine/model/services/run_queries.h"
#include "foundation/exceptions.h"

namespace rux {

namespace {

// Flags asked of an abstract method chain; overriding chains are short, broken code may cycle.
constexpr int kMaxAbstractChain = 64;

// Parameter and call lists are short: a new list has room for four entries at once instead of growing
// through one, two and four.
template <typename T> void AppendCreating(std::unique_ptr<std::vector<T*>>& L, T* Item) {
    // The list is made together with its first entry, so a list made here is never empty.
    // TAbsSubprog::Used relies on this when it takes a non-null FCalledBy as proof of a caller.
    if (!L) {
        L = std::make_unique<std::vector<T*>>();
        L->reserve(4);
    }
    L->push_back(Item);
}

// Appends to what To already holds instead of replacing it: {A} with {B, C} copied in gives {A, B,
// C}. A null From leaves To as it is, null included. Only the pointers are copied, so both lists
// then refer to the same elements.
template <typename T>
void CopyList(std::unique_ptr<std::vector<T*>>& To, const std::unique_ptr<std::vector<T*>>& From) {
    if (!From) return;
    if (!To) To = std::make_unique<std::vector<T*>>();
    To->insert(To->end(), From->begin(), From->end());
}

std::string PadOf(int Indent) {
    // A negative indent counts as 0; cast to size_t it would ask for an enormous string.
    return std::string(static_cast<std::size_t>(std::max(Indent, 0)), ' ');
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// TAbsSubprog

TAbsSubprog::~TAbsSubprog() = default;

void TAbsSubprog::Clear() {
    NoteWritten();
    TAbsBaseElement::Clear();
    FCodeBeginsLoc = UndefinedLoc;
    FCodeEndsLoc = UndefinedLoc;
    FImplementationBeginsLoc = UndefinedLoc;
    FBranchCallTree = FBranchException = FBranchReverseCallTree = 0;
    FDecisionPoints = 0;
    FNumCodePaths = 0;
    FNumLocalSubprogs = 0;
    FParams.reset();
    FCalls.reset();
    FCalledBy.reset();
    // Goes together with FCalledBy: a set left behind would make AddCalledByIfNew take the old
    // callers for present ones and not add them again.
    FCalledBySet.reset();
    FOverloads = nullptr;
    FOverloadedBy = nullptr;
}

void TAbsSubprog::Clone(const TAbsElement& Source, IElementFactory* ObjHandler, TLoc Loc,
                        const IParserContext* Context) {
    NoteWritten();
    // Tested before anything is copied, because the static_cast below is valid only for a routine.
    if (!Source.IsSubprog()) throw EInternalError("Invalid class typecast in Clone");
    TAbsBaseElement::Clone(Source, ObjHandler, Loc, Context);
    const auto& src = static_cast<const TAbsSubprog&>(Source);
    FBranchCallTree = src.FBranchCallTree;
    FBranchException = src.FBranchException;
    FBranchReverseCallTree = src.FBranchReverseCallTree;
    CopyList(FCalledBy, src.FCalledBy);
    // CopyList writes to FCalledBy directly, past AddCalledBy, so a set built earlier would lack
    // the copied callers. Without a set AddCalledByIfNew searches the list, and builds a new set
    // when it next adds a caller to a long list.
    FCalledBySet.reset();
    CopyList(FCalls, src.FCalls);
    FCodeBeginsLoc = src.FCodeBeginsLoc;
    FCodeEndsLoc = src.FCodeEndsLoc;
    FDecisionPoints = src.FDecisionPoints;
    FImplementationBeginsLoc = src.FImplementationBeginsLoc;
    FNumLocalSubprogs = src.FNumLocalSubprogs;
    CopyList(FParams, src.FParams);
}

// A routine can be found at two places, its declaration and the start of its implementation. The
// second counts only once the routine is implemented.
bool TAbsSubprog::IsAtLocation(TLoc Loc) const {
    return TAbsBaseElement::IsAtLocation(Loc) || (Implemented() && Loc == FImplementationBeginsLoc);
}

// Besides what the base class covers, the range from the start of the implementation to the end of
// the code belongs to the routine, so its heading and local declarations count as well as its
// statements.
bool TAbsSubprog::LocWithin(TLoc Loc) const {
    return TAbsBaseElement::LocWithin(Loc) ||
           (Implemented() && LocBetween(Loc, FImplementationBeginsLoc, FCodeEndsLoc));
}

// A routine whose one caller is itself is used by this test; OnlyCalledByItself tells that case
// apart.
bool TAbsSubprog::Used() const {
    return TAbsBaseElement::Used() || FormRef() || FCalledBy != nullptr;
}

// The owner link is stored for any owner, nil included, but only a type that can have methods also
// gets the routine as a member. The exact type test must come before the cast to TPascalType.
void TAbsSubprog::SetOwner(TAbsTypedElement* AOwner) {
    NoteWritten();
    StoreOwner(AOwner);
    if (!AOwner || !AOwner->IsExactlyType()) return;
    switch (AOwner->PasTypeKind()) {
    case TPascalKindOfType::ktClass:
    case TPascalKindOfType::ktClassRef:
    case TPascalKindOfType::ktClassUndefined:
    case TPascalKindOfType::ktDispInterface:
    case TPascalKindOfType::ktDispInterfaceUndefined:
    case TPascalKindOfType::ktInterface:
    case TPascalKindOfType::ktInterfaceUndefined:
    case TPascalKindOfType::ktObject:
    case TPascalKindOfType::ktRecord:
        static_cast<TPascalType*>(AOwner)->RegisterMember(this);
        break;
    default:
        break;
    }
}

namespace {

// Gives type T of a parameter or result of Sub as the type SeenBy sees it. For a method declared
// in TBase<T> and a SeenBy declared as class(TBase<Integer>), T becomes Integer. Without a SeenBy,
// or when Sub is not owned by a type, T comes back unchanged.
TPascalType* SeenType(TPascalType* T, const TAbsSubprog* Sub, const TPascalType* SeenBy) {
    const TAbsTypedElement* owner = Sub->Owner();
    if (!SeenBy || !owner || !owner->IsExactlyType()) return T;
    return TypeSeenFromChild(T, static_cast<const TPascalType*>(owner), SeenBy);
}

} // namespace

// Compares name, number of parameters, and each parameter's kind (value, const, var, out) and
// types. Only the types of Sub are translated, those of this routine are taken as they stand, so
// with a SeenBy the two are not interchangeable: Sub is the method of the generic ancestor. The
// result type is left to TPascalFunction::IsEqual.
bool TAbsSubprog::IsEqual(const TAbsSubprog* Sub, const TPascalType* SeenBy) const {
    if (!Sub || Sub->NameKey() != NameKey() || Sub->NumParameters() != NumParameters()) return false;
    for (int32_t i = 0; i < NumParameters(); ++i) {
        const TPascalParameter* p = GetParam(i);
        const TPascalParameter* q = Sub->GetParam(i);
        if (!p || !q) {
            // Two missing parameters match each other; a missing one never matches a present one.
            if (p != q) return false;
            continue;
        }
        // With SeenBy given, a parameter V: Integer here matches V: T in the ancestor when T
        // stands for Integer. The kinds then may differ, since they are compared only where the
        // translation left the type unchanged.
        if (p->ParamType() != q->ParamType() || p->PasType() != SeenType(q->PasType(), Sub, SeenBy) ||
            p->BaseType() != SeenType(q->BaseType(), Sub, SeenBy))
            return false;
        // A type parameter's kind is only its constraint's; the argument's own kind then decides.
        if ((p->PasTypeKind() != q->PasTypeKind() || p->BaseTypeKind() != q->BaseTypeKind()) &&
            SeenType(q->PasType(), Sub, SeenBy) == q->PasType())
            return false;
    }
    return true;
}

void TAbsSubprog::AddParam(TPascalParameter* P) {
    NoteWritten();
    AppendCreating(FParams, P);
}
void TAbsSubprog::AddCall(TAbsSubprog* Sub) {
    NoteWritten();
    AppendCreating(FCalls, Sub);
}
void TAbsSubprog::AddCalledBy(TAbsSubprog* Sub) {
    NoteWritten();
    AppendCreating(FCalledBy, Sub);
    // Once the set exists it must hold every entry of the list, because AddCalledByIfNew then asks
    // the set alone.
    if (FCalledBySet) FCalledBySet->insert(Sub);
}

void TAbsSubprog::AddCallIfNew(TAbsSubprog* Sub) {
    NoteWritten();
    if (!FCalls || std::find(FCalls->begin(), FCalls->end(), Sub) == FCalls->end()) AddCall(Sub);
}

// Short lists are searched one by one; a routine with many callers gets a hash set beside the
// list, so that adding them does not take quadratic time. The list stays the full record and keeps
// the order in which callers were added.
void TAbsSubprog::AddCalledByIfNew(TAbsSubprog* Sub) {
    NoteWritten();
    constexpr std::size_t kSetFrom = 32;
    if (FCalledBySet) {
        if (FCalledBySet->contains(Sub)) return;
    } else if (FCalledBy && std::find(FCalledBy->begin(), FCalledBy->end(), Sub) != FCalledBy->end()) {
        return;
    }
    AddCalledBy(Sub);
    // Built after the append, so it includes the new caller: the 32nd distinct caller makes a set
    // of 32, and from the 33rd on AddCalledBy keeps it in step.
    if (!FCalledBySet && FCalledBy->size() >= kSetFrom)
        FCalledBySet =
            std::make_unique<std::unordered_set<const TAbsSubprog*>>(FCalledBy->begin(), FCalledBy->end());
}

// Counts the parameters without a default value wherever they stand, while NumNormalParameters
// stops at the first default and NumDefaultParameters counts back from the end. For (A, B, C = 1)
// they give 2, 2 and 1; for the ill-formed (A, B = 1, C) they give 2, 1 and 0.
int32_t TAbsSubprog::NumRequiredParameters() const {
    if (!FParams) return 0;
    return static_cast<int32_t>(std::count_if(
        FParams->begin(), FParams->end(), [](const TPascalParameter* p) { return !p->IsDefaultParam(); }));
}

int32_t TAbsSubprog::NumDefaultParameters() const {
    if (!FParams) return 0;
    int32_t n = 0;
    for (auto it = FParams->rbegin(); it != FParams->rend() && (*it)->IsDefaultParam(); ++it)
        ++n;
    return n;
}

int32_t TAbsSubprog::NumNormalParameters() const {
    if (!FParams) return 0;
    int32_t n = 0;
    for (auto it = FParams->begin(); it != FParams->end() && !(*it)->IsDefaultParam(); ++it)
        ++n;
    return n;
}

bool TAbsSubprog::HasAnyDefaultParam() const {
    // Looking at the last parameter is enough, as Pascal lets no parameter without a default
    // follow one that has it.
    return FParams && !FParams->empty() && FParams->back()->IsDefaultParam();
}

int32_t TAbsSubprog::LinesTotal() const {
    if (FCodeEndsLoc.IsUndefined() || FImplementationBeginsLoc.IsUndefined()) return -1;
    return FCodeEndsLoc.GetLine() - FImplementationBeginsLoc.GetLine() + 1;
}

bool TAbsSubprog::OnlyCalledByItself() const {
    // The test for an empty list is needed because all_of is true of no elements, and a routine
    // without callers is not one that calls itself.
    return FCalledBy && !FCalledBy->empty() &&
           std::all_of(FCalledBy->begin(), FCalledBy->end(),
                       [this](const TAbsSubprog* s) { return s == this; });
}

bool TAbsSubprog::IsDirectLocalSubToMe(const TAbsBaseElement* Elem) const {
    return Elem && Elem->SubProgOwner() == this;
}

bool TAbsSubprog::IsLocalSubSibling(const TAbsSubprog* Sub) const {
    // Two routines outside any routine both have a null SubProgOwner; without the middle test they
    // would pass as siblings.
    return Sub && SubProgOwner() && Sub->SubProgOwner() == SubProgOwner();
}

bool TAbsSubprog::IsMappedToInterfaceMethod() const {
    if (IsExactlyStrucProcedure())
        return static_cast<const TPascalStrucProcedure*>(this)->ImplInterfaceProcedure();
    if (IsExactlyStrucFunction())
        return static_cast<const TPascalStrucFunction*>(this)->ImplInterfaceFunction();
    return false;
}

bool TAbsSubprog::IsJustRaise(std::span<const TLoc> Raises) const {
    if (FCodeBeginsLoc.IsUndefined()) return false;
    const TModuleIndex module = DeclarationBeginsLoc().GetModule();
    const TExpandedLine line = LineAfter(FCodeBeginsLoc.GetLine());
    return std::any_of(Raises.begin(), Raises.end(),
                       [&](TLoc r) { return r.GetModule() == module && r.GetLine() == line; });
}

void TAbsSubprog::DebugDisplay(TDebugLines& SL, int Indent) const {
    TAbsBaseElement::DebugDisplay(SL, Indent);
    const std::string pad = PadOf(Indent);
    const TRunQueries& run = RunQueries();
    const std::size_t budget = DebugTextBudget();
    // Starts from what SL already holds, the base class's lines included, so the budget covers the
    // whole text so far. A budget of 0 means no limit, and then nothing needs measuring.
    std::size_t bytes = budget ? DebugLinesBytes(SL) : 0;
    auto add = [&](std::string Line) {
        bytes += Line.size() + 1;
        SL.push_back(std::move(Line));
    };
    // The budget is tested before each line, so the last line added may exceed it: at 90 of 100
    // bytes a 30-byte line still goes in, makes 121 and ends the loop. The calls below share the
    // count and may then be left out entirely.
    for (int32_t i = 0; i < NumCalledBy() && (!budget || bytes <= budget); ++i)
        add(pad + "CalledBy[" + std::to_string(i) +
            "]=" + ElementRefText((*FCalledBy)[static_cast<std::size_t>(i)]));
    for (int32_t i = 0; i < NumCalls() && (!budget || bytes <= budget); ++i)
        add(pad + "Calls[" + std::to_string(i) +
            "]=" + ElementRefText((*FCalls)[static_cast<std::size_t>(i)]));
    if (FDecisionPoints != 0) SL.push_back(pad + "DP=" + std::to_string(FDecisionPoints));
    if (FImplementationBeginsLoc.IsDefined())
        SL.push_back(pad + "ImplementationBeginsLoc=" + run.LocToText(FImplementationBeginsLoc));
    if (FCodeBeginsLoc.IsDefined()) SL.push_back(pad + "CodeBeginsLoc=" + run.LocToText(FCodeBeginsLoc));
    if (FCodeEndsLoc.IsDefined()) SL.push_back(pad + "CodeEndsLoc=" + run.LocToText(FCodeEndsLoc));
    if (FNumCodePaths != 0 && FNumCodePaths != 1)
        SL.push_back(pad + "NumCodePaths=" + std::to_string(FNumCodePaths));
    if (FNumLocalSubprogs != 0) SL.push_back(pad + "NumLocalSubprogs=" + std::to_string(FNumLocalSubprogs));
    if (FOverloads) SL.push_back(pad + "Overloads=" + ElementRefText(FOverloads));
    if (FOverloadedBy) SL.push_back(pad + "OverloadedBy=" + ElementRefText(FOverloadedBy));
    for (int32_t i = 0; i < NumParameters(); ++i) {
        const TPascalParameter* p = GetParam(i);
        SL.push_back(pad + "Param[" + std::to_string(i) + "]=" + ElementNameText(p) + " " +
                     (p ? ParamKindText(p->ParamType()) : std::string()));
    }
}

// ---------------------------------------------------------------------------------------------------
// TModuleBlock

std::string TModuleBlock::QualifiedName() const {
    switch (BlockType()) {
    case TElementFlags::efMain_Block:
        return "main block";
    case TElementFlags::efInit_Block:
        return "initialization";
    case TElementFlags::efFinal_Block:
        return "finalization";
    default:
        return {};
    }
}

// ---------------------------------------------------------------------------------------------------
// TPascalStrucProcedure

void TPascalStrucProcedure::Clear() {
    NoteWritten();
    TPascalProcedure::Clear();
    FImplInterfaceProcedure = nullptr;
}

void TPascalStrucProcedure::Clone(const TAbsElement& Source, IElementFactory* ObjHandler, TLoc Loc,
                                  const IParserContext* Context) {
    NoteWritten();
    TPascalProcedure::Clone(Source, ObjHandler, Loc, Context);
    // Only this exact class is known to have the link, so a source of another class leaves the
    // present one untouched.
    if (Source.IsExactlyStrucProcedure())
        FImplInterfaceProcedure = static_cast<const TPascalStrucProcedure&>(Source).FImplInterfaceProcedure;
}

void TPascalStrucProcedure::DebugDisplay(TDebugLines& SL, int Indent) const {
    TPascalProcedure::DebugDisplay(SL, Indent);
    if (FImplInterfaceProcedure)
        SL.push_back(PadOf(Indent) + "ImplInterfaceProcedure=" + ElementRefText(FImplInterfaceProcedure));
}

// ---------------------------------------------------------------------------------------------------
// TPascalFunction

TPascalFunction::TPascalFunction() : TPascalFunction(TElementClass::ecPascalFunction) {}

TPascalFunction::TPascalFunction(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
    : TPascalFunction(TElementClass::ecPascalFunction, AName, ADeclarationBegins, AScope) {}

TPascalFunction::TPascalFunction(TElementClass Class) : TAbsSubprog(Class) {
    // The result variable gets no name on this path; DebugDisplay leaves it out while its name key
    // is 0.
    FResultVar.SetFlag(TElementFlags::efIsResultVar, true);
}

TPascalFunction::TPascalFunction(TElementClass Class, std::string_view AName, TLoc ADeclarationBegins,
                                 TElementFlags AScope)
    : TAbsSubprog(Class, AName, ADeclarationBegins, AScope),
      FResultVar("Result", ADeclarationBegins, TElementFlags::efLocal_Scope) {
    FResultVar.SetFlag(TElementFlags::efIsResultVar, true);
}

TPascalFunction::~TPascalFunction() = default;

void TPascalFunction::Clear() {
    NoteWritten();
    TAbsSubprog::Clear();
    FCalledAsProc.reset();
    FResultSetLocations.clear();
    FResultVar.Clear();
    // The mark is set again after clearing, as in the constructors, so that a function reused
    // after Clear still has a variable known as its result.
    FResultVar.SetFlag(TElementFlags::efIsResultVar, true);
}

void TPascalFunction::Clone(const TAbsElement& Source, IElementFactory* ObjHandler, TLoc Loc,
                            const IParserContext* Context) {
    NoteWritten();
    TAbsSubprog::Clone(Source, ObjHandler, Loc, Context);
    // The source may be any routine, a procedure too, which has no result variable to read. Of the
    // result only the type is taken over, not the places where the source sets it or is called as
    // a procedure.
    if (element_class::IsFunctionFamily(Source.ElementClass()))
        FResultVar.SetPasType(static_cast<const TPascalFunction&>(Source).FResultVar.PasType());
}

TPascalType* TPascalFunction::SteeringType() const {
    // What follows a call, as in F.Name, is looked up in the type of the result.
    return FResultVar.SteeringType();
}

// Sub must be of the function family or null: another routine throws, so callers test its class
// first. Null gives false through the base comparison, which therefore has to run before Sub is
// dereferenced.
bool TPascalFunction::IsEqual(const TAbsSubprog* Sub, const TPascalType* SeenBy) const {
    if (Sub && !element_class::IsFunctionFamily(Sub->ElementClass()))
        throw EInternalError("Invalid class typecast in IsEqual");
    if (!TAbsSubprog::IsEqual(Sub, SeenBy)) return false;
    const TPascalVariable* other = &static_cast<const TPascalFunction*>(Sub)->FResultVar;
    TPascalType* otherType = SeenType(other->PasType(), Sub, SeenBy);
    // The kinds decide only where translation changed nothing. A result declared as T and seen as
    // Integer is settled by the type alone, since the kind stored for T need not be Integer's.
    return otherType == FResultVar.PasType() &&
           (otherType != other->PasType() || other->PasTypeKind() == FResultVar.PasTypeKind());
}

bool TPascalFunction::CalledAsFunc() const {
    return CalledAsFuncGuarded(0);
}

// Depth counts the links followed, through interfaces and ancestors together, and ends the search
// in code whose methods refer to each other in a circle. At the limit the function's own flag is
// still read, but no further link is followed.
bool TPascalFunction::CalledAsFuncGuarded(int Depth) const {
    if (HasFlag(TElementFlags::efCalledAsFunc)) return true;
    if (!IsExactlyStrucFunction() || Depth >= kMaxAbstractChain) return false;
    // A method that implements an interface function is called through it: for its result where the
    // interface's is, and where a property of the interface reads it.
    if (const TPascalStrucFunction* intf =
            static_cast<const TPascalStrucFunction*>(this)->ImplInterfaceFunction()) {
        if (intf->CalledAsFuncGuarded(Depth + 1)) return true;
        if (const TRefList* refs = intf->RefsOrNil();
            refs && std::any_of(refs->begin(), refs->end(),
                                [](const TRef& r) { return r.Has(TKindType::kfPropDeclaration); }))
            return true;
    }
    const TAnalysisGlobals* g = AnalysisGlobals();
    // Without the run's list of methods no ancestor can be searched, so the answer rests on the
    // flag and the interface alone.
    if (!g || !g->AllIds().StrucFuncsList) return false;
    // The overridden method is searched for only when no abstract one was found; either way found
    // holds the method to continue from.
    TAbsSubprog* found = nullptr;
    // An override is called, for its result too, wherever the ancestor's method that it overrides is.
    if (!HasAbstractAncestorMethod(this, *g->AllIds().StrucFuncsList, found) || !found)
        if (!HasOverriddenAncestorMethod(this, *g->AllIds().StrucFuncsList, found) || !found) return false;
    // In broken code a function may override a procedure of the same name, so the class is tested
    // before the cast.
    return element_class::IsFunctionFamily(found->ElementClass()) &&
           static_cast<const TPascalFunction*>(found)->CalledAsFuncGuarded(Depth + 1);
}

void TPascalFunction::AddCalledAsProc(TLoc Loc, const IParserContext* Context) {
    NoteWritten();
    if (!FCalledAsProc) FCalledAsProc = TRefList::Create(4, 0);
    // At most one of the two marks is set, the main branch taking precedence; without a context
    // the reference has neither.
    TKindSet kind;
    if (Context && Context->InIfMain())
        kind.Include(TKindType::kfInIfMain);
    else if (Context && Context->InIfElse())
        kind.Include(TKindType::kfInIfElse);
    TRef r;
    r.Loc = Loc;
    r.Kind = kind;
    FCalledAsProc->Add(r);
}

void TPascalFunction::DebugDisplay(TDebugLines& SL, int Indent) const {
    TAbsSubprog::DebugDisplay(SL, Indent);
    const std::string pad = PadOf(Indent);
    if (FCalledAsProc) SL.push_back(pad + "CalledAsProc.Count=" + std::to_string(FCalledAsProc->Count()));
    if (FResultVar.NameKey() != 0) {
        SL.push_back(pad + "ResultVar=" + ElementNameAndClass(&FResultVar));
        const TRunQueries& run = RunQueries();
        for (std::size_t i = 0; i < FResultSetLocations.size(); ++i)
            SL.push_back(pad + "ResultSet[" + std::to_string(i) +
                         "]=" + std::to_string(run.RealLineOfLoc(FResultSetLocations[i])));
    }
}

// ---------------------------------------------------------------------------------------------------
// TPascalStrucFunction, TPascalConstructor

void TPascalStrucFunction::Clear() {
    NoteWritten();
    TPascalFunction::Clear();
    FImplInterfaceFunction = nullptr;
}

void TPascalStrucFunction::Clone(const TAbsElement& Source, IElementFactory* ObjHandler, TLoc Loc,
                                 const IParserContext* Context) {
    NoteWritten();
    TPascalFunction::Clone(Source, ObjHandler, Loc, Context);
    // An operator has the link too, so it is accepted as a source beside a method function.
    if (Source.IsExactlyStrucFunction() || Source.IsExactlyOperator())
        FImplInterfaceFunction = static_cast<const TPascalStrucFunction&>(Source).FImplInterfaceFunction;
}

void TPascalStrucFunction::DebugDisplay(TDebugLines& SL, int Indent) const {
    TPascalFunction::DebugDisplay(SL, Indent);
    if (FImplInterfaceFunction)
        SL.push_back(PadOf(Indent) + "ImplInterfaceFunction=" + ElementRefText(FImplInterfaceFunction));
}

TPascalConstructor::TPascalConstructor(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope,
                                       TElementFlags AClassScope)
    : TPascalConstructor(AName, ADeclarationBegins, AScope) {
    // Added to the flags set from AScope, which the delegated constructor has already applied.
    SetFlag(AClassScope, true);
}

} // namespace rux
