// The two root classes of the element family (unit PCodElem): TAbsElement, which every declared or
// predefined identifier, form control and module is, and TAbsBaseElement, the root of everything that
// has references, an owner and a type. Elements live in the element pools for one run; everything
// else, other elements included, holds plain pointers to them.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/elements/element_class.h"
#include "engine/model/elements/element_flags.h"
#include "engine/model/references/ref_list.h"
#include "engine/model/source_location.h"
#include "foundation/copied_ptr.h"
#include "foundation/parser_vocabulary.h"

namespace rux {

class IElementFactory;
class IParserContext;
class TAbsBaseElement;
class TAbsSubprog;
class TAbsTypedElement;
class TPascalType;
struct TIdentifierLists;

// Lines of a debug description, one entry per line.
using TDebugLines = std::vector<std::string>;

// A list of generic parameters or arguments.
using TTypeList = std::vector<TPascalType*>;

// Chains of links (owners, ancestors, aliases, nested subprograms) are finite in valid code but can be
// cyclic in broken code; every walk along one stops after this many steps.
inline constexpr int kMaxLinkChain = 4096;

class TAbsElement {
public:
    virtual ~TAbsElement();

    TElementClass ElementClass() const { return FClass; }
    const char* ClassName() const { return ElementClassName(FClass); }

    // --- life cycle
    // A new, empty element of the same class, as the pools make them.
    virtual std::unique_ptr<TAbsElement> CreateEmpty() const = 0;
    // Back to the state of a fresh object, so that a pool can hand the object out again.
    virtual void Clear();
    // Copies Source (same class family) for a generic instance declared at Loc; parents first.
    virtual void Clone(const TAbsElement& Source, IElementFactory* ObjHandler, TLoc Loc,
                       const IParserContext* Context);

    // --- writes
    // Every member function that can change the element (its own bytes, or the parts it owns, or
    // through a reference it hands out) notes the write first. The elements that outlive a run (the
    // kept predefined elements) each have a slot in the write marks, so that the end of the run visits
    // only the ones that a run may have changed; a run's own elements have slot 0 and note nothing.
    // Expression workers write too, so the mark is an atomic store (every writer stores the same 1).
    void NoteWritten() const noexcept {
        if (FKeptSlot != 0)
            std::atomic_ref<uint8_t>(FKeptWriteMarks[FKeptSlot]).store(1, std::memory_order_relaxed);
    }
    uint32_t KeptSlot() const { return FKeptSlot; }
    // Slot 0 takes the element out of the marks. Clear and Clone leave the slot as it is.
    void SetKeptSlot(uint32_t Slot) { FKeptSlot = Slot; }
    // The marks of the elements with a slot, indexed by slot (nil while no element has one).
    static void SetKeptWriteMarks(uint8_t* Marks) { FKeptWriteMarks = Marks; }
    // Counts the changes of an element with a slot in what passes over many kept elements read first, its
    // shape: its name key, its predefined and declared flags, the module of its declaration and its owner
    // (and every Clear and Clone). While the count stays the same, every kept element has the shape it
    // had when the count was read last.
    static uint32_t KeptShapeChanges() { return FKeptShapeChanges.load(std::memory_order_relaxed); }

    // --- names
    // Called by a member list that takes the element in, see FListedAsMember.
    void NoteListedAsMember() {
        if (!FListedAsMember) {
            NoteWritten();
            FListedAsMember = true;
        }
    }
    // The declared spelling: the name table's text with the upper-case mask applied to its first 32
    // characters; with a generic parameter list, the generic part as the run has reached it.
    std::string Name() const;
    void SetName(std::string_view AName);
    int32_t NameKey() const { return FNameKey; }
    uint32_t UpperCasing() const { return FUpperCasing; }
    virtual std::string QualifiedName() const;
    // CheckedName equals the name ignoring ASCII case and differs from it exactly.
    bool WarnIsBadNameCase(std::string_view CheckedName) const;

    // --- locations
    TLoc DeclarationBeginsLoc() const { return FDeclarationBeginsLoc; }
    void SetDeclarationBeginsLoc(TLoc Loc);
    TExpandedLine DeclarationBeginsLine() const { return FDeclarationBeginsLoc.GetLine(); }
    TExpandedLine DeclarationEndsLine() const { return FDeclarationEndsLine; }
    void SetDeclarationEndsLine(TExpandedLine Line) {
        NoteWritten();
        FDeclarationEndsLine = Line;
    }
    TLoc DeclarationEndsLoc() const;
    bool IsDeclaredAtLocation(TLoc Loc) const;
    TLoc ScopeBegins() const { return FDeclarationBeginsLoc; }
    // The module of the declaration (a module block's: of its begin location, declared or not),
    // kPredefinedModule for a predefined element, else kNoModule. Asked for nearly every reference, so
    // it is answered inline.
    TModuleIndex ModuleIndex() const {
        if (Declared() || FClass == TElementClass::ecModuleBlock) return FDeclarationBeginsLoc.GetModule();
        return PreDefined() ? kPredefinedModule : kNoModule;
    }
    virtual TLoc SourceStart() const { return FDeclarationBeginsLoc; }
    virtual TLoc SourceStop() const { return DeclarationEndsLoc(); }
    virtual bool IsAtLocation(TLoc Loc) const { return IsDeclaredAtLocation(Loc); }
    virtual bool LocWithin(TLoc Loc) const;
    std::string ModuleName() const;
    std::string ModuleNameWithoutUnitScope() const;
    std::string ModulePath() const;
    // The object's identity as a number, for debug texts.
    uint32_t Address() const;

    // --- flags and directives
    const TElementFlagsSet& Flags() const { return FFlags; }
    TElementFlagsSet& MutableFlags() {
        NoteWritten();
        return FFlags;
    }
    bool HasFlag(TElementFlags F) const { return FFlags.Contains(F); }
    void SetFlag(TElementFlags F, bool On) {
        NoteWritten();
        if ((F == TElementFlags::efPredefined || F == TElementFlags::efDeclared) && FFlags.Contains(F) != On)
            NoteShapeChanged();
        FFlags.Set(F, On);
    }
    const TDirectiveSet& Directives() const { return FDirectives; }
    TDirectiveSet& MutableDirectives() {
        NoteWritten();
        return FDirectives;
    }
    bool HasDirective(TDirective D) const { return FDirectives.Contains(D); }
    void SetDirective(TDirective D, bool On) {
        NoteWritten();
        FDirectives.Set(D, On);
    }

    bool Declared() const { return HasFlag(TElementFlags::efDeclared); }
    void SetDeclared(bool On) { SetFlag(TElementFlags::efDeclared, On); }
    bool Intrinsic() const { return HasFlag(TElementFlags::efIntrinsic); }
    // Setting it also marks the element predefined; clearing it is refused with an exception.
    void SetIntrinsic(bool On);
    bool PreDefined() const { return HasFlag(TElementFlags::efPredefined); }
    void SetPreDefined(bool On) { SetFlag(TElementFlags::efPredefined, On); }
    bool MustKeep() const { return HasFlag(TElementFlags::efMustKeep); }
    void SetMustKeep(bool On) { SetFlag(TElementFlags::efMustKeep, On); }
    bool AbsoluteSource() const { return HasFlag(TElementFlags::efAbsoluteSource); }
    void SetAbsoluteSource(bool On) { SetFlag(TElementFlags::efAbsoluteSource, On); }
    bool ClassInstantiated() const { return HasFlag(TElementFlags::efClassInstantiated); }
    void SetClassInstantiated(bool On) { SetFlag(TElementFlags::efClassInstantiated, On); }
    bool ExceptionVar() const { return HasFlag(TElementFlags::efExceptionVar); }
    void SetExceptionVar(bool On) { SetFlag(TElementFlags::efExceptionVar, On); }
    bool PossiblyUsed() const { return HasFlag(TElementFlags::efPossiblyUsed); }
    void SetPossiblyUsed(bool On) { SetFlag(TElementFlags::efPossiblyUsed, On); }
    bool FormRef() const { return HasFlag(TElementFlags::efFormRef); }
    void SetFormRef(bool On) { SetFlag(TElementFlags::efFormRef, On); }
    bool HasDotMember() const { return HasFlag(TElementFlags::efHasDotMember); }
    void SetHasDotMember(bool On) { SetFlag(TElementFlags::efHasDotMember, On); }
    bool Flag1() const { return HasFlag(TElementFlags::efFlag1); }
    void SetFlag1(bool On) { SetFlag(TElementFlags::efFlag1, On); }
    bool Flag2() const { return HasFlag(TElementFlags::efFlag2); }
    void SetFlag2(bool On) { SetFlag(TElementFlags::efFlag2, On); }
    bool Flag3() const { return HasFlag(TElementFlags::efFlag3); }
    void SetFlag3(bool On) { SetFlag(TElementFlags::efFlag3, On); }

    // Selectors: the first flag of the group that is set (efNone when none); the setters clear the
    // group first.
    TElementFlags Scope() const { return SelectedFlag(FFlags, kScopeGroup); }
    void SetScope(TElementFlags F) { SelectFlag(MutableFlags(), kScopeGroup, F); }
    TElementFlags ClassScope() const { return SelectedFlag(FFlags, kClassScopeGroup); }
    void SetClassScope(TElementFlags F) { SelectFlag(MutableFlags(), kClassScopeGroup, F); }
    TElementFlags ModuleKind() const { return SelectedFlag(FFlags, kModuleKindGroup); }
    void SelectModuleKind(TElementFlags F) { SelectFlag(MutableFlags(), kModuleKindGroup, F); }
    // The member visibility of a base element, efNone for the others.
    TElementFlags GetTheClassScope() const;

    // --- kinds
    // PasTypeKind of a typed element, ktUnknown for the others.
    // The kind of a typed element's type (TAbsTypedElement::PasTypeKind); ktUnknown for any other.
    TPascalKindOfType TypeKind() const { return IsTyped() ? FPasTypeKind : TPascalKindOfType::ktUnknown; }
    TPascalIdKind PascalIdKind() const;

    // --- class tests (exact class, or family)
    bool IsAbsBaseElementType() const { return element_class::IsBase(FClass); }
    bool IsTyped() const { return element_class::IsTyped(FClass); }
    bool IsAnyVariableKind() const { return element_class::IsVariable(FClass); }
    bool IsSubprog() const { return element_class::IsSubprog(FClass); }
    bool IsExactlyConstant() const { return FClass == TElementClass::ecPascalConstant; }
    bool IsExactlyConstructor() const { return FClass == TElementClass::ecPascalConstructor; }
    bool IsExactlyDestructor() const { return FClass == TElementClass::ecPascalDestructor; }
    bool IsExactlyField() const { return FClass == TElementClass::ecPascalField; }
    bool IsExactlyFieldInstance() const { return FClass == TElementClass::ecPascalFieldInstance; }
    bool IsExactlyFunction() const { return FClass == TElementClass::ecPascalFunction; }
    bool IsExactlyLabel() const { return FClass == TElementClass::ecJumpLabel; }
    bool IsExactlyOperator() const { return FClass == TElementClass::ecPascalOperator; }
    bool IsExactlyParameter() const { return FClass == TElementClass::ecPascalParameter; }
    bool IsExactlyProcedure() const { return FClass == TElementClass::ecPascalProcedure; }
    bool IsExactlyProperty() const { return FClass == TElementClass::ecPascalProperty; }
    bool IsExactlyPropertyInstance() const { return FClass == TElementClass::ecPascalPropertyInstance; }
    bool IsExactlyStrucFunction() const { return FClass == TElementClass::ecPascalStrucFunction; }
    bool IsExactlyStrucProcedure() const { return FClass == TElementClass::ecPascalStrucProcedure; }
    bool IsExactlyType() const { return FClass == TElementClass::ecPascalType; }
    bool IsExactlyVariable() const { return FClass == TElementClass::ecPascalVariable; }
    bool IsExactlyDfmObject() const { return FClass == TElementClass::ecDfmObject; }
    bool IsExactlyModule() const { return FClass == TElementClass::ecModule; }
    bool IsModuleBlock() const { return FClass == TElementClass::ecModuleBlock; }
    bool IsMethod() const { return element_class::IsMethod(FClass); }
    bool IsAnyFunction() const { return element_class::IsAnyFunction(FClass); }
    bool IsMember() const { return element_class::IsMember(FClass); }
    bool IsStrucMember() const { return element_class::IsStrucMember(FClass); }

    // --- kind tests
    bool IsClass() const { return TypedKindIs(TPascalKindOfType::ktClass); }
    bool IsObject() const { return IsClass(); }
    bool IsOldObject() const { return TypedKindIs(TPascalKindOfType::ktObject); }
    bool IsClassOrObject() const { return IsClass() || IsOldObject(); }
    bool IsClassRef() const { return TypedKindIs(TPascalKindOfType::ktClassRef); }
    bool IsDIntf() const { return TypedKindIs(TPascalKindOfType::ktDispInterface); }
    bool IsInterface() const { return TypedKindIs(TPascalKindOfType::ktInterface); }
    bool IsRecord() const { return TypedKindIs(TPascalKindOfType::ktRecord); }
    bool IsArray() const;
    bool IsStructure() const { return IsStructureKind(TypeKind()); }
    bool IsClassType() const { return IsExactlyType() && IsClass(); }
    bool IsNewClassType() const { return IsClassType(); }
    bool IsClassOrObjectType() const { return IsExactlyType() && IsClassOrObject(); }
    bool IsEnumType() const { return IsExactlyType() && TypedKindIs(TPascalKindOfType::ktEnum); }
    bool IsIntfOrDIntfType() const { return IsExactlyType() && (IsInterface() || IsDIntf()); }
    bool IsClassObjectVar() const { return IsAnyVariableKind() && IsClassOrObject(); }
    bool IsClassRefVar() const { return IsAnyVariableKind() && IsClassRef(); }
    bool IsPointerVar() const;
    bool IsProceduralTypeVariable() const {
        return IsAnyVariableKind() && TypedKindIs(TPascalKindOfType::ktProcedure);
    }
    bool IsEnumVariable() const { return IsExactlyVariable() && TypedKindIs(TPascalKindOfType::ktEnum); }
    bool IsIntegerVariable() const { return IsExactlyVariable() && IsIntegerKind(TypeKind()); }
    bool IsTypedConst() const { return HasFlag(TElementFlags::efTypedConstant); }
    bool IsIntegerTypedConst() const { return IsTypedConst() && IsIntegerKind(TypeKind()); }
    bool IsEnumConst() const { return HasFlag(TElementFlags::efIsEnumerated); }
    bool IsResultVar() const;

    // --- flag tests
    bool IsLocal() const { return HasFlag(TElementFlags::efLocal_Scope); }
    bool IsInterfaced() const { return HasFlag(TElementFlags::efInterfaced_Scope); }
    bool IsClassMethod() const { return HasFlag(TElementFlags::efClassMethod); }
    bool IsImplemented() const { return HasFlag(TElementFlags::efImplemented); }
    bool IsClassVar() const { return HasFlag(TElementFlags::efClassVar); }
    bool IsClassProp() const { return HasFlag(TElementFlags::efClassProperty); }
    bool IsNestedConstant() const { return HasFlag(TElementFlags::efNestedConstant); }
    bool IsNestedType() const { return HasFlag(TElementFlags::efNestedType); }
    bool IsAbstractClass() const { return HasFlag(TElementFlags::efAbstractClass); }
    bool IsAbsoluteSource() const { return HasFlag(TElementFlags::efAbsoluteSource); }
    bool IsPrivateMember() const;
    bool IsProtectedMember() const;
    bool IsPublicOrPublishedMember() const;
    bool IsClassMember() const;
    bool HasSource() const { return Declared() || PreDefined(); }
    bool HasOwner() const;
    bool HasSubprogOwner() const;
    bool HasGenericArgs() const;
    bool HasGenericParams() const;
    bool SameOwner(const TAbsElement* Obj) const;
    bool HasShortcut() const;
    bool IsMappedToInterfaceProp() const;

    // --- directive tests
    bool IsAbsoluteTarget() const { return HasDirective(TDirective::pdAbsolute); }
    bool IsAbstractMethod() const { return HasDirective(TDirective::pdAbstractMethod); }
    bool IsAsmCode() const { return HasDirective(TDirective::pdAsmCode); }
    bool IsAsmMacro() const { return HasDirective(TDirective::pdAsmMacro); }
    bool IsAssembler() const { return HasDirective(TDirective::pdAssembler); }
    bool IsAutomated() const { return HasDirective(TDirective::pdAutomated); }
    bool IsExternal() const { return HasDirective(TDirective::pdExternal); }
    bool IsMessage() const { return HasDirective(TDirective::pdMessage); }
    bool IsOverloaded() const { return HasDirective(TDirective::pdOverload); }
    bool IsReintroduced() const { return HasDirective(TDirective::pdReintroduce); }
    bool IsAbsolute() const { return IsAbsoluteSource() || IsAbsoluteTarget(); }
    bool IsVirtual() const {
        return HasDirective(TDirective::pdVirtual) || HasDirective(TDirective::pdDynamic);
    }
    bool IsOverriding() const;

    // --- managed types
    bool IsManagedRecord() const;
    bool IsManaged() const;
    bool IsInitCustomManagedRecord() const;
    bool IsOverriddenOverloaded(const TIdentifierLists& AllIds) const;

    // --- references
    // The element is a base element whose reference list holds at least one reference.
    bool AnyRefs() const;

    // --- debug text
    virtual void DebugDisplay(TDebugLines& SL, int Indent) const;
    // The debug lines joined, each after a line feed and Indent blanks.
    std::string DebugDisplayAsString(int Indent) const;

    static bool IsIntegerKind(TPascalKindOfType K) {
        return K >= TPascalKindOfType::ktInt8 && K <= TPascalKindOfType::ktUInt64;
    }
    // A type with members: class, class reference, record, object, interface or dispinterface.
    static bool IsStructureKind(TPascalKindOfType K) {
        switch (K) {
        case TPascalKindOfType::ktClass:
        case TPascalKindOfType::ktClassRef:
        case TPascalKindOfType::ktRecord:
        case TPascalKindOfType::ktObject:
        case TPascalKindOfType::ktInterface:
        case TPascalKindOfType::ktDispInterface:
            return true;
        default:
            return false;
        }
    }

protected:
    // Whole copies are for the snapshots of elements that outlive a run (the kept predefined elements):
    // the concrete classes copy every field, links included, as they stand.
    TAbsElement(const TAbsElement&) = default;
    TAbsElement& operator=(const TAbsElement&) = default;
    // The undefined location, no name: the state that CreateEmpty gives.
    explicit TAbsElement(TElementClass Class) : FClass(Class) {}
    // Create (AName, ALocation).
    TAbsElement(TElementClass Class, std::string_view AName, TLoc ALocation);

    // The element's name as the name table holds it with the case mask applied, without any generic
    // handling (step 1 and 2 of reading the name).
    std::string PlainName() const;
    // Reading the name with the generic step, nesting limited for cyclic parameter lists.
    std::string NameAtDepth(int Depth) const;

private:
    bool TypedKindIs(TPascalKindOfType K) const { return TypeKind() == K; }
    // Every change of the name key goes through here (see FListedAsMember).
    void SetNameKey(int32_t Key);
    // See KeptShapeChanges.
    void NoteShapeChanged() const noexcept {
        if (FKeptSlot != 0) FKeptShapeChanges.fetch_add(1, std::memory_order_relaxed);
    }

    TDirectiveSet FDirectives;
    TLoc FDeclarationBeginsLoc;
    TExpandedLine FDeclarationEndsLine = -1;
    // See NoteWritten.
    uint32_t FKeptSlot = 0;
    TElementFlagsSet FFlags;
    int32_t FNameKey = 0;
    uint32_t FUpperCasing = 0;
    TElementClass FClass;
    // Set once a member list holds the element (never cleared: a pooled element may still be held);
    // a later change of its name key tells the member lists that their name indexes are out of date.
    bool FListedAsMember = false;

protected:
    // TAbsTypedElement's kind of type. It is kept here, in what would be padding, so that TypeKind,
    // which nearly every class test asks, is answered inline.
    TPascalKindOfType FPasTypeKind = TPascalKindOfType::ktUnknown;

private:
    friend class TAbsBaseElement;

    static inline uint8_t* FKeptWriteMarks = nullptr;
    static inline std::atomic<uint32_t> FKeptShapeChanges{0};
};

class TAbsBaseElement : public TAbsElement {
public:
    ~TAbsBaseElement() override;

    void Clear() override;
    void Clone(const TAbsElement& Source, IElementFactory* ObjHandler, TLoc Loc,
               const IParserContext* Context) override;
    std::string QualifiedName() const override;
    bool IsAtLocation(TLoc Loc) const override;
    void DebugDisplay(TDebugLines& SL, int Indent) const override;

    // --- links
    TAbsTypedElement* Owner() const { return FOwner; }
    // Stores the owner; a member of a structured or enumeration type is registered with it.
    virtual void SetOwner(TAbsTypedElement* AOwner);
    TPascalType* PasType() const { return FPasType; }
    // Stores the type; a typed element takes its kind, a type alias the aliased type's members.
    void SetPasType(TPascalType* AType);
    TAbsSubprog* SubProgOwner() const { return FSubProgOwner; }
    void SetSubProgOwner(TAbsSubprog* Sub) {
        NoteWritten();
        FSubProgOwner = Sub;
    }
    TAbsBaseElement* BaseGenericType() const { return FBaseGenericType; }
    void SetBaseGenericType(TAbsBaseElement* T) {
        NoteWritten();
        FBaseGenericType = T;
    }
    // The outermost subprogram of the SubProgOwner chain; nil without one.
    TAbsSubprog* GetTopSubProgOwner() const;

    virtual TPascalType* BottomType() const { return nullptr; }
    virtual TPascalType* SteeringType() const { return FPasType; }
    virtual bool Used() const;
    virtual bool UsedOutsideUnit() const;
    virtual bool AnyRefThruClassRef() const;
    virtual bool GetUsedInInterface() const;

    // --- scope
    TLoc ScopeEnds() const;
    std::string ScopeStr() const;
    std::string ClassScopeStr() const;
    // Is the member visible from the subprogram Caller?
    bool IsAccessibleMember(const TAbsSubprog* Caller) const;

    // --- generics
    const TTypeList* GenericParams() const { return FGenericParams.get(); }
    const TTypeList* GenericArgs() const { return FGenericArgs.get(); }
    void AddGenericParam(TPascalType* Typ);
    void AddGenericArg(TPascalType* Typ);
    // Replaces the last formal parameter; with no parameter it appends one.
    void ReplaceGenericParam(TPascalType* Typ);
    // Drops the formal parameters and their count: a generic instance made from its template keeps
    // only the arguments.
    void ClearGenericParams() {
        NoteWritten();
        FGenericParams.reset();
        FNumGenericParams = 0;
    }
    int32_t NumGenericParams() const { return FNumGenericParams; }
    // Renames the element to carry the count ("TList<2>") and registers it again with its owner.
    void SetNumGenericParams(int32_t Value);
    int32_t NumGenericArgs() const { return FGenericArgs ? static_cast<int32_t>(FGenericArgs->size()) : 0; }
    // "<T,U>" from the parameter names; empty without parameters.
    std::string GetGenericTypeFullName() const;
    static std::string GetGenericInstanceFullName(const TAbsBaseElement& GenericTemplate,
                                                  std::span<TPascalType* const> Types);

    // --- references
    // Records a reference (see reference recording); overridden by the classes that filter, redirect
    // or forward references.
    virtual void AddRef(TLoc Loc, TKindSet Kind, const IParserContext* Context);
    // The base recording: derives the context kinds, links assignment sources and appends one
    // reference. Kind is changed in place.
    void RecordRef(TLoc Loc, TKindSet& Kind, const IParserContext* Context);

    // The reference list, or nil when nothing was ever recorded; never creates it, so that readers on
    // other threads only read.
    const TRefList* RefsOrNil() const { return FHasRefs ? &FRefs : nullptr; }
    // The reference list, created on first use (analysis thread only).
    TRefList& Refs();
    void ClearRefs() {
        NoteWritten();
        FRefs = TRefList();
        FHasRefs = false;
    }
    int32_t NumRefs() const;
    int32_t NumReads() const;
    bool IsRead() const { return NumReads() > 0; }
    TRef FirstRead() const;
    TLoc LastReadLoc() const;
    // The newest reference; the list must exist and hold one.
    TRef LastRef() const;
    // Replaces the newest reference unless the given one lies in no module.
    void SetLastRef(const TRef& R);
    void DeleteLastRead();
    int32_t FindRefIndexAtLoc(TLoc Loc) const;
    bool HasRefAtLoc(TLoc Loc) const;
    bool HasEarlierIsTest(int32_t CurrIndex, int32_t& FoundIndex) const;
    int32_t GetPrevSet(int32_t CurrIndex) const;
    bool IsSetBetween(TLoc StartLoc, TLoc StopLoc) const;
    bool IsSetBetweenNotIncluding(TLoc StartLoc, TLoc StopLoc) const;

    // --- checks computed on the element (usage and scope checks)
    bool REDU1_NotUsed() const;
    bool REDU2_REDU3_LocalLowerScope(bool IsREDU3) const;
    bool CONV19_Shadows() const;
    bool CONV20_ShadowsMember() const;
    bool CONV30_PrivateToStrictPrivate() const;
    bool CONV31_ProtectedToStrictProtected() const;
    bool WARN1_IsExposed() const;
    bool IsShadowedByLocal(const TAbsBaseElement* LocalObj) const;
    bool IsShadowedMemberByLocal(const TAbsBaseElement* LocalObj) const;

protected:
    explicit TAbsBaseElement(TElementClass Class) : TAbsElement(Class) {}
    // Create (AName, ADeclarationBegins, AScope).
    TAbsBaseElement(TElementClass Class, std::string_view AName, TLoc ADeclarationBegins,
                    TElementFlags AScope);

    // Owner is stored without any registration (clones copy the link as it stands).
    void StoreOwner(TAbsTypedElement* AOwner) {
        NoteWritten();
        if (AOwner != FOwner) NoteShapeChanged();
        FOwner = AOwner;
    }

private:
    friend class TAbsElement;

    TAbsBaseElement* FBaseGenericType = nullptr;
    TCopiedPtr<TTypeList> FGenericArgs;
    TCopiedPtr<TTypeList> FGenericParams;
    int32_t FNumGenericParams = 0;
    // The reference list lives in the element (most elements get one, and a list of its own would be
    // one more allocation for each); FHasRefs tells whether it was ever created.
    bool FHasRefs = false;
    TAbsTypedElement* FOwner = nullptr;
    TPascalType* FPasType = nullptr;
    TRefList FRefs{TRefList::TElementList{}};
    TAbsSubprog* FSubProgOwner = nullptr;
};

// Creates an empty element of the given class, as the pools and the object handler need them.
std::unique_ptr<TAbsElement> CreateEmptyElement(TElementClass Class);

} // namespace rux
