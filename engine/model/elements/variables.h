// Every element that holds a value: variables, fields, properties, parameters, constants, and the
// field and property instances that stand for one field or property reached through one variable
// (A.B of record variable A), so that sets and reads of A.B are tracked apart from those of C.B.
#pragma once

#include <memory>
#include <vector>

#include "engine/model/elements/typed_element.h"
#include "foundation/copied_ptr.h"

namespace rux {

class TPascalField;
class TPascalFieldInstance;
class TPascalProperty;
class TPascalPropertyInstance;

class TAbsPascalVariable : public TAbsTypedElement {
public:
    ~TAbsPascalVariable() override;

    void Clear() override;
    void Clone(const TAbsElement& Source, IElementFactory* ObjHandler, TLoc Loc,
               const IParserContext* Context) override;
    void DebugDisplay(TDebugLines& SL, int Indent) const override;
    TPascalType* SteeringType() const override;
    bool UsedOutsideUnit() const override;
    bool AnyRefThruClassRef() const override;
    void AddRef(TLoc Loc, TKindSet Kind, const IParserContext* Context) override;

    TAbsBaseElement* LastSetAs() const { return FLastSetAs; }
    void SetLastSetAs(TAbsBaseElement* E) {
        NoteWritten();
        FLastSetAs = E;
    }

    bool IsForLoopVar() const { return HasFlag(TElementFlags::efIsForLoopVar); }
    // True also turns a read just recorded into a set (the for statement assigns the variable).
    void SetIsForLoopVar(bool On);
    bool IsInlineVar() const { return HasFlag(TElementFlags::efIsInlineVar); }
    void SetIsInlineVar(bool On) { SetFlag(TElementFlags::efIsInlineVar, On); }
    bool IsThreadVar() const { return HasFlag(TElementFlags::efIsThreadVar); }
    void SetIsThreadVar(bool On) { SetFlag(TElementFlags::efIsThreadVar, On); }
    TElementFlags ZeroInit() const { return SelectedFlag(Flags(), kZeroInitGroup); }
    void SetZeroInit(TElementFlags F) { SelectFlag(MutableFlags(), kZeroInitGroup, F); }

    // --- reference queries (false or 0 without references)
    bool IsSet() const;
    bool IsPassedAsVarParam() const;
    int32_t NumRead() const;
    int32_t NumSet() const;
    bool IsCreated() const;
    bool IsSetPure() const;
    bool IsSetWithoutCondition() const;
    bool IsPassedAsOutParam() const;
    bool IsPassedAsUnkParam() const;
    int32_t NumOutParam() const;
    int32_t NumUnkParam() const;
    int32_t NumVarParam() const;
    int32_t NumUnkParam_Loop() const;
    int32_t NumUnkParam_NoLoop() const;
    bool IsReadOnce() const;
    bool IsUnkRefOnce() const;
    bool AnyFieldSet() const;
    bool HasAnyFields() const;
    bool HasParameterOwner() const;

    // --- the newest reference
    void RegisterCreated(TAbsBaseElement* TheConstructor, TAbsTypedElement* TheType);
    void RegisterFreed();
    void AddToLatestSet(TKindType Kind);

    // --- instances
    const std::vector<TPascalFieldInstance*>* FieldInstances() const { return FFieldInstances.get(); }
    const std::vector<TPascalPropertyInstance*>* PropertyInstances() const {
        return FPropertyInstances.get();
    }
    void AddFieldInstance(TPascalFieldInstance* Obj);
    void AddPropertyInstance(TPascalPropertyInstance* Obj);
    TPascalFieldInstance* GetFieldInstance(int32_t NameKey) const;
    TPascalPropertyInstance* GetPropertyInstance(int32_t NameKey) const;
    // Are all fields of this record variable set by EndLoc, as far as Refs shows?
    bool AllFieldsSet(const TRefList* Refs, TLoc EndLoc) const;

protected:
    explicit TAbsPascalVariable(TElementClass Class) : TAbsTypedElement(Class) {}
    TAbsPascalVariable(TElementClass Class, std::string_view AName, TLoc ADeclarationBegins,
                       TElementFlags AScope)
        : TAbsTypedElement(Class, AName, ADeclarationBegins, AScope) {}

    // The rule for variables of reference recording (member access, default property, function
    // result, implicit sets of field instances).
    void VariableAddRef(TLoc Loc, TKindSet Kind, const IParserContext* Context);

private:
    int32_t CountRefs(bool (*Test)(const TRef&)) const;
    bool AnyRef(bool (*Test)(const TRef&)) const;

    TAbsBaseElement* FLastSetAs = nullptr;
    TCopiedPtr<std::vector<TPascalFieldInstance*>> FFieldInstances;
    TCopiedPtr<std::vector<TPascalPropertyInstance*>> FPropertyInstances;
};

class TPascalVariable : public TAbsPascalVariable {
public:
    TPascalVariable() : TAbsPascalVariable(TElementClass::ecPascalVariable) {}
    TPascalVariable(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
        : TAbsPascalVariable(TElementClass::ecPascalVariable, AName, ADeclarationBegins, AScope) {}
    std::unique_ptr<TAbsElement> CreateEmpty() const override { return std::make_unique<TPascalVariable>(); }

protected:
    explicit TPascalVariable(TElementClass Class) : TAbsPascalVariable(Class) {}
    TPascalVariable(TElementClass Class, std::string_view AName, TLoc ADeclarationBegins,
                    TElementFlags AScope)
        : TAbsPascalVariable(Class, AName, ADeclarationBegins, AScope) {}
};

class TPascalField : public TAbsPascalVariable {
public:
    TPascalField() : TAbsPascalVariable(TElementClass::ecPascalField) {}
    TPascalField(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
        : TAbsPascalVariable(TElementClass::ecPascalField, AName, ADeclarationBegins, AScope) {}
    std::unique_ptr<TAbsElement> CreateEmpty() const override { return std::make_unique<TPascalField>(); }
    void Clear() override;
    void Clone(const TAbsElement& Source, IElementFactory* ObjHandler, TLoc Loc,
               const IParserContext* Context) override;
    void DebugDisplay(TDebugLines& SL, int Indent) const override;
    bool UsedOutsideUnit() const override;
    bool GetUsedInInterface() const override;
    void AddRef(TLoc Loc, TKindSet Kind, const IParserContext* Context) override;

    // 0 for the fixed part of a record, n for the n-th branch of its variant part.
    int32_t CaseBranchIndex() const { return FCaseBranchIndex; }
    void SetCaseBranchIndex(int32_t I) {
        NoteWritten();
        FCaseBranchIndex = I;
    }
    bool ClassData() const { return HasFlag(TElementFlags::efClassVar); }
    void SetClassData(bool On) { SetFlag(TElementFlags::efClassVar, On); }
    // The code of the field's own unit gives the control that the field holds an OnClick handler
    // (Button1.OnClick := Button1Click), as a form file does with its OnClick line.
    bool OnClickAssigned() const { return HasFlag(TElementFlags::efHasOnClickEvent); }
    void SetOnClickAssigned(bool On) { SetFlag(TElementFlags::efHasOnClickEvent, On); }
    // The code of the field's own unit adds items to the menu item that the field holds
    // (MenuItem1.Add(Item)), which makes it a submenu as items of its own in the form file do.
    bool SubItemsAdded() const { return HasFlag(TElementFlags::efIsParent); }
    void SetSubItemsAdded(bool On) { SetFlag(TElementFlags::efIsParent, On); }
    bool IsVariantField() const { return HasFlag(TElementFlags::efIsVariantField); }
    void SetIsVariantField(bool On) { SetFlag(TElementFlags::efIsVariantField, On); }

    // A new field instance of this field for the structured variable StrucVar (from the pools).
    TPascalFieldInstance* CreateFieldInstance(TAbsPascalVariable* StrucVar);

protected:
    explicit TPascalField(TElementClass Class) : TAbsPascalVariable(Class) {}
    TPascalField(TElementClass Class, std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
        : TAbsPascalVariable(Class, AName, ADeclarationBegins, AScope) {}
    // The rule of fields: a read of a class field is a safe read.
    void FieldAddRef(TLoc Loc, TKindSet Kind, const IParserContext* Context);

private:
    int32_t FCaseBranchIndex = 0;
};

class TPascalFieldInstance : public TPascalVariable {
public:
    TPascalFieldInstance() : TPascalVariable(TElementClass::ecPascalFieldInstance) {}
    TPascalFieldInstance(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
        : TPascalVariable(TElementClass::ecPascalFieldInstance, AName, ADeclarationBegins, AScope) {}
    std::unique_ptr<TAbsElement> CreateEmpty() const override {
        return std::make_unique<TPascalFieldInstance>();
    }
    void Clear() override;
    void Clone(const TAbsElement& Source, IElementFactory* ObjHandler, TLoc Loc,
               const IParserContext* Context) override;
    void DebugDisplay(TDebugLines& SL, int Indent) const override;
    // The owners' names and its own, joined by ".": A.B.C.
    std::string QualifiedName() const override;
    bool Used() const override;

    bool HasPropInOwnerChain() const { return FHasPropInOwnerChain; }
    void SetHasPropInOwnerChain(bool On) {
        NoteWritten();
        FHasPropInOwnerChain = On;
    }
    TPascalField* StrucField() const { return FStrucField; }
    void SetStrucField(TPascalField* F) {
        NoteWritten();
        FStrucField = F;
    }
    // Some element up the Owner chain is used.
    bool AnyOwnerUsed() const;
    // A field met for the first time after its record was set counts as set from those sets on.
    void CopyImplicitSets();

private:
    bool FHasPropInOwnerChain = false;
    TPascalField* FStrucField = nullptr;
};

class TPascalProperty : public TPascalField {
public:
    TPascalProperty() : TPascalField(TElementClass::ecPascalProperty) {}
    TPascalProperty(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
        : TPascalField(TElementClass::ecPascalProperty, AName, ADeclarationBegins, AScope) {}
    std::unique_ptr<TAbsElement> CreateEmpty() const override { return std::make_unique<TPascalProperty>(); }
    void Clear() override;
    void Clone(const TAbsElement& Source, IElementFactory* ObjHandler, TLoc Loc,
               const IParserContext* Context) override;
    void DebugDisplay(TDebugLines& SL, int Indent) const override;
    void AddRef(TLoc Loc, TKindSet Kind, const IParserContext* Context) override;

    TPascalProperty* ImplInterfaceProperty() const { return FImplInterfaceProperty; }
    void SetImplInterfaceProperty(TPascalProperty* P) {
        NoteWritten();
        FImplInterfaceProperty = P;
    }
    TAbsBaseElement* ReadObj() const { return FReadObj; }
    void SetReadObj(TAbsBaseElement* E) {
        NoteWritten();
        FReadObj = E;
    }
    TAbsBaseElement* WriteObj() const { return FWriteObj; }
    void SetWriteObj(TAbsBaseElement* E) {
        NoteWritten();
        FWriteObj = E;
    }
    bool HasReadObj() const { return FReadObj != nullptr; }
    bool HasWriteObj() const { return FWriteObj != nullptr; }
    bool UsedFromOtherUnit() const { return FUsedFromOtherUnit; }
    void SetUsedFromOtherUnit(bool On) {
        NoteWritten();
        FUsedFromOtherUnit = On;
    }
    bool ClassProperty() const { return HasFlag(TElementFlags::efClassProperty); }
    void SetClassProperty(bool On) { SetFlag(TElementFlags::efClassProperty, On); }

    TPascalPropertyInstance* CreatePropertyInstance(TAbsPascalVariable* StrucVar);
    // The same-named member of the nearest ancestor of the owner that declares one.
    TAbsBaseElement* FindOverriddenProperty() const;
    // A redeclaration of an inherited property without accessors of its own (property Caret; or
    // property Caret default 0;): it changes the visibility or the specifiers of the inherited property,
    // whose name the class cannot choose.
    bool IsInheritedRedeclaration() const { return !FReadObj && !FWriteObj && FindOverriddenProperty(); }

    // Passes a reference on to the read and write accessors.
    void ForwardToAccessors(TLoc Loc, TKindSet Kind, const IParserContext* Context);

private:
    TPascalProperty* FImplInterfaceProperty = nullptr;
    TAbsBaseElement* FReadObj = nullptr;
    TAbsBaseElement* FWriteObj = nullptr;
    bool FUsedFromOtherUnit = false;
};

class TPascalPropertyInstance : public TPascalVariable {
public:
    TPascalPropertyInstance() : TPascalVariable(TElementClass::ecPascalPropertyInstance) {}
    TPascalPropertyInstance(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
        : TPascalVariable(TElementClass::ecPascalPropertyInstance, AName, ADeclarationBegins, AScope) {}
    std::unique_ptr<TAbsElement> CreateEmpty() const override {
        return std::make_unique<TPascalPropertyInstance>();
    }
    void Clear() override;
    void DebugDisplay(TDebugLines& SL, int Indent) const override;
    void AddRef(TLoc Loc, TKindSet Kind, const IParserContext* Context) override;

    TPascalProperty* Prop() const { return FProp; }
    void SetProp(TPascalProperty* P) {
        NoteWritten();
        FProp = P;
    }

    void ForwardToAccessors(TLoc Loc, TKindSet Kind, const IParserContext* Context);

private:
    TPascalProperty* FProp = nullptr;
};

class TPascalParameter : public TAbsPascalVariable {
public:
    TPascalParameter() : TAbsPascalVariable(TElementClass::ecPascalParameter) {}
    TPascalParameter(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
        : TAbsPascalVariable(TElementClass::ecPascalParameter, AName, ADeclarationBegins, AScope) {}
    std::unique_ptr<TAbsElement> CreateEmpty() const override { return std::make_unique<TPascalParameter>(); }
    bool IsAtLocation(TLoc Loc) const override;

    TElementFlags ParamType() const { return SelectedFlag(Flags(), kParamKindGroup); }
    void SetParamType(TElementFlags F) { SelectFlag(MutableFlags(), kParamKindGroup, F); }
    bool IsDefaultParam() const { return HasFlag(TElementFlags::efDefault_Param); }
    void SetIsDefaultParam(bool On) { SetFlag(TElementFlags::efDefault_Param, On); }

    // Position in the subprogram owner's parameter list; -1 when none.
    int32_t ParamIndex() const;
    bool AnyVarOrOut() const;
    bool IsUntyped() const;
    bool SameParamType(const TPascalParameter& Param) const { return ParamType() == Param.ParamType(); }
    bool SameOverloadParam(const TPascalParameter& Param) const;
    bool SubprogBelongsToInterface() const;
};

class TPascalConstant : public TAbsPascalVariable {
public:
    TPascalConstant() : TAbsPascalVariable(TElementClass::ecPascalConstant) {}
    TPascalConstant(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
        : TAbsPascalVariable(TElementClass::ecPascalConstant, AName, ADeclarationBegins, AScope) {}
    std::unique_ptr<TAbsElement> CreateEmpty() const override { return std::make_unique<TPascalConstant>(); }
    void Clear() override;
    void Clone(const TAbsElement& Source, IElementFactory* ObjHandler, TLoc Loc,
               const IParserContext* Context) override;
    void DebugDisplay(TDebugLines& SL, int Indent) const override;
    bool GetUsedInInterface() const override;
    void AddRef(TLoc Loc, TKindSet Kind, const IParserContext* Context) override;

    // Position of an enumeration value in its type.
    uint32_t EnumOrdinal() const { return FEnumOrdinal; }
    void SetEnumOrdinal(uint32_t N) {
        NoteWritten();
        FEnumOrdinal = N;
    }
    // Key of the value text in the case-sensitive text table; -1 without a value.
    int32_t ValueKey() const { return FValueKey; }
    void SetValueKey(int32_t K) {
        NoteWritten();
        FValueKey = K;
    }
    bool IsEnumerated() const { return HasFlag(TElementFlags::efIsEnumerated); }
    void SetIsEnumerated(bool On) { SetFlag(TElementFlags::efIsEnumerated, On); }
    bool IsInlineConst() const { return HasFlag(TElementFlags::efIsInlineConst); }
    void SetIsInlineConst(bool On) { SetFlag(TElementFlags::efIsInlineConst, On); }
    bool IsResourceString() const { return HasFlag(TElementFlags::efIsResourceString); }
    void SetIsResourceString(bool On) { SetFlag(TElementFlags::efIsResourceString, On); }
    bool NestedConstant() const { return HasFlag(TElementFlags::efNestedConstant); }
    void SetNestedConstant(bool On) { SetFlag(TElementFlags::efNestedConstant, On); }
    bool TypedConstant() const { return HasFlag(TElementFlags::efTypedConstant); }
    void SetTypedConstant(bool On) { SetFlag(TElementFlags::efTypedConstant, On); }

private:
    uint32_t FEnumOrdinal = 0;
    int32_t FValueKey = -1;
};

} // namespace rux
