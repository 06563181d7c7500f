// TPascalType: a declared or predefined type with its members, ancestor (the Owner link), helpers and
// implemented interfaces. Member lookup through ancestors and helpers resolves qualified names.
#pragma once

#include <span>
#include <utility>
#include <vector>

#include "engine/model/elements/members.h"
#include "engine/model/elements/typed_element.h"

namespace rux {

class TAbsSubprog;
class TPascalConstructor;
class TPascalProperty;
struct TIdentifierLists;

class TPascalType : public TAbsTypedElement {
public:
    TPascalType();
    TPascalType(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope);
    ~TPascalType() override;

    std::unique_ptr<TAbsElement> CreateEmpty() const override { return std::make_unique<TPascalType>(); }
    void Clear() override;
    void Clone(const TAbsElement& Source, IElementFactory* ObjHandler, TLoc Loc,
               const IParserContext* Context) override;
    void DebugDisplay(TDebugLines& SL, int Indent) const override;
    // The type's own name with its generic part, not qualified by an owner.
    std::string QualifiedName() const override;
    TPascalType* SteeringType() const override { return const_cast<TPascalType*>(this); }
    TPascalType* BottomType() const override;
    // The ancestor; stored only.
    void SetOwner(TAbsTypedElement* AOwner) override;
    // Also gives a class type the root class, an interface type the root interface, as ancestor.
    void SetPasTypeKind(TPascalKindOfType Kind) override;

    // The ancestor of a class, object or interface type (the Owner link), when it is a type.
    TPascalType* Ancestor() const;

    TMembers& Members() {
        NoteWritten();
        return FMembers;
    }
    const TMembers& Members() const { return FMembers; }
    TMembers& ClassMembers() {
        NoteWritten();
        return FClassMembers;
    }
    const TMembers& ClassMembers() const { return FClassMembers; }
    TPascalProperty* DefaultProperty() const { return FDefaultProperty; }
    void SetDefaultProperty(TPascalProperty* P) {
        NoteWritten();
        FDefaultProperty = P;
    }
    std::vector<TPascalProperty*>& EventProperties() {
        NoteWritten();
        return FEventProperties;
    }
    const std::vector<TPascalProperty*>& EventProperties() const { return FEventProperties; }
    TPascalType* Helps() const { return FHelps; }
    void SetHelps(TPascalType* T) {
        NoteWritten();
        FHelps = T;
    }
    const std::vector<TPascalType*>& HelpedBy() const { return FHelpedBy; }
    // The parameter kinds (value, const, var, out) of a procedural or method-pointer type declared with
    // its parameter list; a call through a variable of the type passes its arguments by these kinds.
    bool HasRoutineSignature() const { return FHasRoutineSignature; }
    const std::vector<TElementFlags>& RoutineParamKinds() const { return FRoutineParamKinds; }
    void SetRoutineParamKinds(std::vector<TElementFlags> Kinds) {
        NoteWritten();
        FRoutineParamKinds = std::move(Kinds);
        FHasRoutineSignature = true;
    }
    // The type is a reference to a routine (reference to procedure), not a plain routine or a method
    // pointer (of object).
    bool RoutineIsReference() const { return FRoutineIsReference; }
    void SetRoutineIsReference(bool V) {
        NoteWritten();
        FRoutineIsReference = V;
    }
    // The type is a method pointer (procedure of object): a code address and an object, two pointers.
    bool RoutineIsOfObject() const { return FRoutineIsOfObject; }
    void SetRoutineIsOfObject(bool V) {
        NoteWritten();
        FRoutineIsOfObject = V;
    }
    // The record is packed: its fields follow one another without padding.
    bool IsPackedRecord() const { return FPackedRecord; }
    void SetPackedRecord(bool V) {
        NoteWritten();
        FPackedRecord = V;
    }
    // The type is of a function (its result type may still be unknown).
    bool RoutineIsFunction() const { return FRoutineIsFunction; }
    void SetRoutineIsFunction(bool V) {
        NoteWritten();
        FRoutineIsFunction = V;
    }
    // The types of those parameters, one per parameter, nil where the type is not a named type or is
    // not found.
    const std::vector<TPascalType*>& RoutineParamTypes() const { return FRoutineParamTypes; }
    void SetRoutineParamTypes(std::vector<TPascalType*> Types) {
        NoteWritten();
        FRoutineParamTypes = std::move(Types);
    }
    // The result type of a procedural or method-pointer function type (function: Currency of object):
    // where a value of the type is given but no routine is taken, the value is a call and passes its
    // result. Nil for a procedure type and where the result type is not found.
    TPascalType* RoutineResultType() const { return FRoutineResultType; }
    void SetRoutineResultType(TPascalType* T) {
        NoteWritten();
        FRoutineResultType = T;
    }
    // The type an alias of a name that was not found stands for (TAlias = TUnseen): nothing of it is
    // known but the kind that the alias's uses give it.
    bool Unseen() const { return FUnseen; }
    void SetUnseen() {
        NoteWritten();
        FUnseen = true;
    }
    const std::vector<TPascalType*>& Interfaces() const { return FInterfaces; }
    // Also tells the run's index of implementers.
    void AddInterface(TPascalType* Intf);
    int32_t NumInterfaces() const { return static_cast<int32_t>(FInterfaces.size()); }
    bool HasInterface() const { return !FInterfaces.empty(); }
    // The type arguments the declaration gives a generic ancestor or interface (class(TBase<T, Integer>)),
    // in the order of Parent's type parameters; nil where it gave none.
    const TTypeList* ParentTypeArgs(const TPascalType* Parent) const;
    void SetParentTypeArgs(const TPascalType* Parent, TTypeList Args);
    bool IsHelper() const { return FHelps != nullptr; }
    bool HasMembers() const { return !FMembers.Empty() || !FClassMembers.Empty(); }

    bool AbstractClass() const { return HasFlag(TElementFlags::efAbstractClass); }
    void SetAbstractClass(bool On) { SetFlag(TElementFlags::efAbstractClass, On); }
    bool SealedClass() const { return HasFlag(TElementFlags::efSealedClass); }
    void SetSealedClass(bool On) { SetFlag(TElementFlags::efSealedClass, On); }
    bool BadClassScopeOrder() const { return HasFlag(TElementFlags::efBadClassScopeOrder); }
    void SetBadClassScopeOrder(bool On) { SetFlag(TElementFlags::efBadClassScopeOrder, On); }
    bool HasField() const { return HasFlag(TElementFlags::efHasField); }
    void SetHasField(bool On) { SetFlag(TElementFlags::efHasField, On); }
    bool HasGuid() const { return HasFlag(TElementFlags::efHasGuid); }
    void SetHasGuid(bool On) { SetFlag(TElementFlags::efHasGuid, On); }
    bool HasNestedConstants() const { return HasFlag(TElementFlags::efHasNestedConstants); }
    void SetHasNestedConstants(bool On) { SetFlag(TElementFlags::efHasNestedConstants, On); }
    bool HasNestedTypes() const { return HasFlag(TElementFlags::efHasNestedTypes); }
    void SetHasNestedTypes(bool On) { SetFlag(TElementFlags::efHasNestedTypes, On); }
    bool NestedType() const { return HasFlag(TElementFlags::efNestedType); }
    void SetNestedType(bool On) { SetFlag(TElementFlags::efNestedType, On); }

    // --- members
    // Class methods, class variables and properties, operators, nested constants and class types go
    // to ClassMembers, everything else to Members.
    void RegisterMember(TAbsBaseElement* Element);
    void RemoveMember(int32_t NameKey);
    // Appends the own Members (not the class members, not the ancestors').
    void GetMembers(std::vector<TAbsBaseElement*>& L) const;
    // A member of the type, its ancestors and the helpers that apply; nil when none is visible from
    // CallingSub. UsesList holds the module indexes of the used units, in uses order.
    TAbsBaseElement* GetTypeMember(int32_t NameKey, const TAbsSubprog* CallingSub,
                                   std::span<const TModuleIndex> UsesList, bool AllowHelpers,
                                   int32_t ForceNumCallParams, bool SteerTypeIsTypecasted) const;
    TAbsBaseElement* GetImplementedMethod(int32_t NameKey, TPascalIdKind Kind, bool ForceIsClassMethod) const;
    TPascalConstructor* GetConstructor(int32_t NumParams) const;
    bool HasOperator(int32_t NameKey) const;
    bool MemberExistsInInterface(int32_t NameKey) const;

    // --- helpers
    // Registers Helper with this type and with every existing class or object type below it.
    void AddHelpedBy(TPascalType* Helper);
    // Appends the helpers of this type (each once, skipping those in L), then of its ancestors.
    void GetHelpedBy(std::vector<TPascalType*>& L) const;

    // --- method ownership
    bool IsMethodOfMe(const TAbsElement* Method) const;
    bool IsMethodOfMeOrAncestor(const TAbsElement* Method) const;
    bool IsMethodOfMeOrDescendant(const TAbsElement* Method) const;

    // --- aliases and generic instances
    bool IsTypeAlias(const TPascalType* RefType) const;
    // An alias shares the members of the aliased type.
    void SetMembersFromTypeAlias(const TPascalType* Typ);
    void ReplaceMemberType(TPascalType* OldType, TPascalType* NewType);

    // --- records and sizes
    void CheckManagedFields();
    // The size of the record as laid out (LayOutRecord), 0 when a field's size is not known.
    int32_t GetTotalMembersSize() const;
    bool MethodCalledAt(TLoc BeginLoc, TLoc EndLoc) const;

    // --- class-name tests
    bool IsClassWithFormRef() const;
    bool IsBevelClass() const;
    bool IsButtonClass() const;
    bool IsCheckBoxClass() const;
    bool IsLabelClass() const;
    bool IsMenuItemClass() const;
    bool IsRadioButtonClass() const;
    bool IsStaticTextClass() const;

private:
    void CloneMembers(const TPascalType& Source, IElementFactory* ObjHandler);
    void AddHelpedByGuarded(TPascalType* Helper, std::vector<const TPascalType*>& Visited);

    TMembers FClassMembers;
    TPascalProperty* FDefaultProperty = nullptr;
    std::vector<TPascalProperty*> FEventProperties;
    TPascalType* FHelps = nullptr;
    std::vector<TPascalType*> FHelpedBy;
    std::vector<TPascalType*> FInterfaces;
    std::vector<std::pair<const TPascalType*, TTypeList>> FParentTypeArgs;
    std::vector<TElementFlags> FRoutineParamKinds;
    std::vector<TPascalType*> FRoutineParamTypes;
    TPascalType* FRoutineResultType = nullptr;
    bool FHasRoutineSignature = false;
    bool FRoutineIsFunction = false;
    bool FRoutineIsReference = false;
    bool FRoutineIsOfObject = false;
    bool FPackedRecord = false;
    bool FUnseen = false;
    TMembers FMembers;
};

// Process-wide references to the run's predefined root class (TObject) and root interface
// (IInterface), set by the predefined-identifier builder and reset between runs; compared by
// identity, never by name.
TPascalType* PredefRootClass();
TPascalType* PredefRootInterface();
void SetPredefRootClass(TPascalType* T);
void SetPredefRootInterface(TPascalType* T);

} // namespace rux
