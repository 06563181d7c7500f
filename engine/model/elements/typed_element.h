// TAbsTypedElement: the base of every element that has a kind of type (types, variables, fields,
// properties, parameters, constants), with its base type, nesting and attached expressions.
#pragma once

#include <memory>
#include <vector>

#include "engine/model/elements/abs_element.h"
#include "foundation/copied_ptr.h"

namespace rux {

class TBaseExpression;
struct TIdentifierLists;

// Expressions attached to an element; the expression manager owns them.
using TExpressionList = std::vector<TBaseExpression*>;

class TAbsTypedElement : public TAbsBaseElement {
public:
    void Clear() override;
    void Clone(const TAbsElement& Source, IElementFactory* ObjHandler, TLoc Loc,
               const IParserContext* Context) override;
    void DebugDisplay(TDebugLines& SL, int Indent) const override;
    TPascalType* BottomType() const override;
    TPascalType* SteeringType() const override;

    TPascalKindOfType PasTypeKind() const { return FPasTypeKind; }
    virtual void SetPasTypeKind(TPascalKindOfType Kind) {
        NoteWritten();
        FPasTypeKind = Kind;
    }
    TPascalType* BaseType() const { return FBaseType; }
    void SetBaseType(TPascalType* T) {
        NoteWritten();
        FBaseType = T;
    }
    TPascalKindOfType BaseTypeKind() const { return FBaseTypeKind; }
    void SetBaseTypeKind(TPascalKindOfType K) {
        NoteWritten();
        FBaseTypeKind = K;
    }
    TPascalType* NestedOuter() const { return FNestedOuter; }
    // When changed and assigned, the element becomes a member of the outer type.
    void SetNestedOuter(TPascalType* Outer);
    // The base type, else the base type of the declared type. Computed on every call: a read never
    // writes, so worker threads may ask it after parsing.
    TPascalType* DereferencedType() const;
    // The size of the bottom type on the run's target; 0 when unknown.
    int32_t GetSizeInBytes() const;
    // Some element of the Owner chain (ancestors for a type) has the name key.
    bool IsDescendantByName(int32_t NameKey) const;
    bool IsClassOrDescendantByName(int32_t NameKey) const;
    // Some variable or field of this type has a reference that frees it.
    bool AnyObjectFreed(const TIdentifierLists& AllIds) const;

    // The attached expressions and the bound expressions per array dimension. Most elements have
    // none, so the three lists live in one block made by the first mutable access; the const
    // accessors never make it.
    TExpressionList& Expressions() { return MutableExpressionLists().Expressions; }
    const TExpressionList& Expressions() const { return ExpressionLists().Expressions; }
    int32_t NumExpressions() const { return static_cast<int32_t>(Expressions().size()); }
    TExpressionList& LowArray() { return MutableExpressionLists().LowArray; }
    const TExpressionList& LowArray() const { return ExpressionLists().LowArray; }
    TExpressionList& HighArray() { return MutableExpressionLists().HighArray; }
    const TExpressionList& HighArray() const { return ExpressionLists().HighArray; }

protected:
    explicit TAbsTypedElement(TElementClass Class) : TAbsBaseElement(Class) {}
    TAbsTypedElement(TElementClass Class, std::string_view AName, TLoc ADeclarationBegins,
                     TElementFlags AScope)
        : TAbsBaseElement(Class, AName, ADeclarationBegins, AScope) {}

private:
    struct TExpressionLists {
        TExpressionList Expressions;
        TExpressionList LowArray;
        TExpressionList HighArray;
    };
    const TExpressionLists& ExpressionLists() const;
    TExpressionLists& MutableExpressionLists();

    TPascalType* FBaseType = nullptr;
    TPascalKindOfType FBaseTypeKind = TPascalKindOfType::ktUnknown;
    TCopiedPtr<TExpressionLists> FExpressionLists;
    TPascalType* FNestedOuter = nullptr;
};

// The debug text of an expression, supplied by the expression classes; empty until they install it.
using TExpressionTextFn = std::string (*)(const TBaseExpression* Expression);
void InstallExpressionDebugText(TExpressionTextFn Fn);
std::string ExpressionDebugText(const TBaseExpression* Expression);

} // namespace rux
