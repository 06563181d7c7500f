// Subprogram elements: procedures, functions, methods, constructors, destructors, operators and the
// main, initialization and finalization blocks of a module, with their parameters, calls, overload
// chains and the figures that the flow analysis computes.
#pragma once

#include <memory>
#include <unordered_set>
#include <vector>

#include "engine/model/elements/abs_element.h"
#include "engine/model/elements/variables.h"
#include "foundation/copied_ptr.h"

namespace rux {

class TPascalParameter;

using TSubprogList = std::vector<TAbsSubprog*>;
using TParamList = std::vector<TPascalParameter*>;

class TAbsSubprog : public TAbsBaseElement {
public:
    ~TAbsSubprog() override;

    void Clear() override;
    void Clone(const TAbsElement& Source, IElementFactory* ObjHandler, TLoc Loc,
               const IParserContext* Context) override;
    void DebugDisplay(TDebugLines& SL, int Indent) const override;
    TLoc SourceStart() const override { return FImplementationBeginsLoc; }
    TLoc SourceStop() const override { return FCodeEndsLoc; }
    bool IsAtLocation(TLoc Loc) const override;
    bool LocWithin(TLoc Loc) const override;
    bool Used() const override;
    void SetOwner(TAbsTypedElement* AOwner) override;
    void AddRef(TLoc Loc, TKindSet Kind, const IParserContext* Context) override;
    // Same name, same parameter count and pairwise equal parameter kinds and types. With SeenBy, a class
    // that implements or descends from Sub's generic owner, Sub's types are read as SeenBy sees them.
    virtual bool IsEqual(const TAbsSubprog* Sub, const TPascalType* SeenBy = nullptr) const;

    // --- lists: the read accessors never create a list; the Add operations do
    const TParamList* Params() const { return FParams.get(); }
    const TSubprogList* Calls() const { return FCalls.get(); }
    const TSubprogList* CalledBy() const { return FCalledBy.get(); }
    void AddParam(TPascalParameter* P);
    void AddCall(TAbsSubprog* Sub);
    void AddCalledBy(TAbsSubprog* Sub);
    // Adds Sub unless the list holds it already (call linking of properties).
    void AddCallIfNew(TAbsSubprog* Sub);
    void AddCalledByIfNew(TAbsSubprog* Sub);
    // The parameter at Index; the list must exist.
    TPascalParameter* GetParam(int32_t Index) const { return (*FParams)[static_cast<std::size_t>(Index)]; }
    int32_t NumParameters() const { return FParams ? static_cast<int32_t>(FParams->size()) : 0; }
    int32_t NumCalls() const { return FCalls ? static_cast<int32_t>(FCalls->size()) : 0; }
    int32_t NumCalledBy() const { return FCalledBy ? static_cast<int32_t>(FCalledBy->size()) : 0; }
    int32_t NumRequiredParameters() const;
    int32_t NumDefaultParameters() const;
    int32_t NumNormalParameters() const;
    bool HasAnyDefaultParam() const;

    // --- locations
    TLoc CodeBeginsLoc() const { return FCodeBeginsLoc; }
    void SetCodeBeginsLoc(TLoc L) {
        NoteWritten();
        FCodeBeginsLoc = L;
    }
    TLoc CodeEndsLoc() const { return FCodeEndsLoc; }
    void SetCodeEndsLoc(TLoc L) {
        NoteWritten();
        FCodeEndsLoc = L;
    }
    TLoc ImplementationBeginsLoc() const { return FImplementationBeginsLoc; }
    void SetImplementationBeginsLoc(TLoc L) {
        NoteWritten();
        FImplementationBeginsLoc = L;
    }
    // -1 without body; else the number of lines from the implementation heading to the end.
    int32_t LinesTotal() const;

    // --- flow figures
    int32_t BranchCallTree() const { return FBranchCallTree; }
    void SetBranchCallTree(int32_t V) {
        NoteWritten();
        FBranchCallTree = V;
    }
    int32_t BranchException() const { return FBranchException; }
    void SetBranchException(int32_t V) {
        NoteWritten();
        FBranchException = V;
    }
    int32_t BranchReverseCallTree() const { return FBranchReverseCallTree; }
    void SetBranchReverseCallTree(int32_t V) {
        NoteWritten();
        FBranchReverseCallTree = V;
    }
    uint32_t DecisionPoints() const { return FDecisionPoints; }
    void SetDecisionPoints(uint32_t V) {
        NoteWritten();
        FDecisionPoints = V;
    }
    uint64_t NumCodePaths() const { return FNumCodePaths; }
    void SetNumCodePaths(uint64_t V) {
        NoteWritten();
        FNumCodePaths = V;
    }
    int32_t NumLocalSubprogs() const { return FNumLocalSubprogs; }
    void SetNumLocalSubprogs(int32_t V) {
        NoteWritten();
        FNumLocalSubprogs = V;
    }
    bool HasLocalSubprogs() const { return FNumLocalSubprogs != 0; }

    // --- overloads
    TAbsSubprog* Overloads() const { return FOverloads; }
    void SetOverloads(TAbsSubprog* S) {
        NoteWritten();
        FOverloads = S;
    }
    TAbsSubprog* OverloadedBy() const { return FOverloadedBy; }
    void SetOverloadedBy(TAbsSubprog* S) {
        NoteWritten();
        FOverloadedBy = S;
    }

    // --- flags
    bool Implemented() const { return HasFlag(TElementFlags::efImplemented); }
    void SetImplemented(bool On) { SetFlag(TElementFlags::efImplemented, On); }
    bool ClassMethod() const { return HasFlag(TElementFlags::efClassMethod); }
    void SetClassMethod(bool On) { SetFlag(TElementFlags::efClassMethod, On); }
    bool InheritedCalled() const { return HasFlag(TElementFlags::efInheritedCalled); }
    void SetInheritedCalled(bool On) { SetFlag(TElementFlags::efInheritedCalled, On); }
    bool IsForward() const { return HasDirective(TDirective::pdForward); }

    // --- queries
    bool OnlyCalledByItself() const;
    bool IsDirectLocalSubToMe(const TAbsBaseElement* Elem) const;
    bool IsLocalSubSibling(const TAbsSubprog* Sub) const;
    bool IsMappedToInterfaceMethod() const;
    // One of the raise locations lies on the line right after the body's first line.
    bool IsJustRaise(std::span<const TLoc> Raises) const;

protected:
    explicit TAbsSubprog(TElementClass Class) : TAbsBaseElement(Class) {}
    TAbsSubprog(TElementClass Class, std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
        : TAbsBaseElement(Class, AName, ADeclarationBegins, AScope) {}

    // The recording rule of subprograms (references from outside declarations and bodies are dropped
    // until the body has been parsed; a subprogram is never set).
    void SubprogAddRef(TLoc Loc, TKindSet Kind, const IParserContext* Context);

private:
    int32_t FBranchCallTree = 0;
    int32_t FBranchException = 0;
    int32_t FBranchReverseCallTree = 0;
    TCopiedPtr<TSubprogList> FCalledBy;
    // The entries of FCalledBy as a set once the list is long: a routine called from thousands of places
    // is then not searched through for every call.
    TCopiedPtr<std::unordered_set<const TAbsSubprog*>> FCalledBySet;
    TCopiedPtr<TSubprogList> FCalls;
    TLoc FCodeBeginsLoc;
    TLoc FCodeEndsLoc;
    uint32_t FDecisionPoints = 0;
    TLoc FImplementationBeginsLoc;
    uint64_t FNumCodePaths = 0;
    int32_t FNumLocalSubprogs = 0;
    TAbsSubprog* FOverloads = nullptr;
    TAbsSubprog* FOverloadedBy = nullptr;
    TCopiedPtr<TParamList> FParams;
};

// The main, initialization or finalization block of a module.
class TModuleBlock : public TAbsSubprog {
public:
    TModuleBlock() : TAbsSubprog(TElementClass::ecModuleBlock) {}
    TModuleBlock(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
        : TAbsSubprog(TElementClass::ecModuleBlock, AName, ADeclarationBegins, AScope) {}
    std::unique_ptr<TAbsElement> CreateEmpty() const override { return std::make_unique<TModuleBlock>(); }
    // "main block", "initialization" or "finalization".
    std::string QualifiedName() const override;

    TElementFlags BlockType() const { return SelectedFlag(Flags(), kBlockKindGroup); }
    void SetBlockType(TElementFlags F) { SelectFlag(MutableFlags(), kBlockKindGroup, F); }
};

class TPascalProcedure : public TAbsSubprog {
public:
    TPascalProcedure() : TAbsSubprog(TElementClass::ecPascalProcedure) {}
    TPascalProcedure(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
        : TAbsSubprog(TElementClass::ecPascalProcedure, AName, ADeclarationBegins, AScope) {}
    std::unique_ptr<TAbsElement> CreateEmpty() const override { return std::make_unique<TPascalProcedure>(); }

protected:
    explicit TPascalProcedure(TElementClass Class) : TAbsSubprog(Class) {}
    TPascalProcedure(TElementClass Class, std::string_view AName, TLoc ADeclarationBegins,
                     TElementFlags AScope)
        : TAbsSubprog(Class, AName, ADeclarationBegins, AScope) {}
};

class TPascalStrucProcedure : public TPascalProcedure {
public:
    TPascalStrucProcedure() : TPascalProcedure(TElementClass::ecPascalStrucProcedure) {}
    TPascalStrucProcedure(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
        : TPascalProcedure(TElementClass::ecPascalStrucProcedure, AName, ADeclarationBegins, AScope) {}
    std::unique_ptr<TAbsElement> CreateEmpty() const override {
        return std::make_unique<TPascalStrucProcedure>();
    }
    void Clear() override;
    void Clone(const TAbsElement& Source, IElementFactory* ObjHandler, TLoc Loc,
               const IParserContext* Context) override;
    void DebugDisplay(TDebugLines& SL, int Indent) const override;

    TPascalStrucProcedure* ImplInterfaceProcedure() const { return FImplInterfaceProcedure; }
    void SetImplInterfaceProcedure(TPascalStrucProcedure* P) {
        NoteWritten();
        FImplInterfaceProcedure = P;
    }

private:
    TPascalStrucProcedure* FImplInterfaceProcedure = nullptr;
};

class TPascalFunction : public TAbsSubprog {
public:
    // CreateEmpty: an empty result variable.
    TPascalFunction();
    // Create: a result variable named "Result", declared with the function, local.
    TPascalFunction(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope);
    ~TPascalFunction() override;
    std::unique_ptr<TAbsElement> CreateEmpty() const override { return std::make_unique<TPascalFunction>(); }
    void Clear() override;
    void Clone(const TAbsElement& Source, IElementFactory* ObjHandler, TLoc Loc,
               const IParserContext* Context) override;
    void DebugDisplay(TDebugLines& SL, int Indent) const override;
    TPascalType* SteeringType() const override;
    void AddRef(TLoc Loc, TKindSet Kind, const IParserContext* Context) override;
    // Also requires Sub to be a function whose result has the same kind and type.
    bool IsEqual(const TAbsSubprog* Sub, const TPascalType* SeenBy = nullptr) const override;

    // The result variable, part of the function (never nil).
    TPascalVariable* ResultVar() const { return &FResultVar; }
    TPascalType* ResultType() const { return FResultVar.PasType(); }
    const std::vector<TLoc>& ResultSetLocations() const { return FResultSetLocations; }
    void AddResultSetLocation(TLoc Loc) {
        NoteWritten();
        FResultSetLocations.push_back(Loc);
    }
    // Calls of the function as a statement; nil when there is none.
    const TRefList* CalledAsProc() const { return FCalledAsProc.get(); }
    void AddCalledAsProc(TLoc Loc, const IParserContext* Context);

    // The flag; else, for a method function overriding an abstract method, that method's answer.
    bool CalledAsFunc() const;
    void SetCalledAsFunc(bool On) { SetFlag(TElementFlags::efCalledAsFunc, On); }
    bool NameAsResult() const { return HasFlag(TElementFlags::efNameAsResult); }
    void SetNameAsResult(bool On) { SetFlag(TElementFlags::efNameAsResult, On); }

protected:
    explicit TPascalFunction(TElementClass Class);
    TPascalFunction(TElementClass Class, std::string_view AName, TLoc ADeclarationBegins,
                    TElementFlags AScope);
    void FunctionAddRef(TLoc Loc, TKindSet Kind, const IParserContext* Context);

private:
    bool CalledAsFuncGuarded(int Depth) const;

    IRefList FCalledAsProc;
    std::vector<TLoc> FResultSetLocations;
    // A member rather than an object of its own: the pools make functions in blocks ahead of use, and
    // one allocation less for each counts. Mutable as the pointer it replaces was: callers given a
    // const function still record references to its result.
    mutable TPascalVariable FResultVar;
};

class TPascalStrucFunction : public TPascalFunction {
public:
    TPascalStrucFunction() : TPascalFunction(TElementClass::ecPascalStrucFunction) {}
    TPascalStrucFunction(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
        : TPascalFunction(TElementClass::ecPascalStrucFunction, AName, ADeclarationBegins, AScope) {}
    std::unique_ptr<TAbsElement> CreateEmpty() const override {
        return std::make_unique<TPascalStrucFunction>();
    }
    void Clear() override;
    void Clone(const TAbsElement& Source, IElementFactory* ObjHandler, TLoc Loc,
               const IParserContext* Context) override;
    void DebugDisplay(TDebugLines& SL, int Indent) const override;
    void AddRef(TLoc Loc, TKindSet Kind, const IParserContext* Context) override;

    TPascalStrucFunction* ImplInterfaceFunction() const { return FImplInterfaceFunction; }
    void SetImplInterfaceFunction(TPascalStrucFunction* F) {
        NoteWritten();
        FImplInterfaceFunction = F;
    }

protected:
    explicit TPascalStrucFunction(TElementClass Class) : TPascalFunction(Class) {}
    TPascalStrucFunction(TElementClass Class, std::string_view AName, TLoc ADeclarationBegins,
                         TElementFlags AScope)
        : TPascalFunction(Class, AName, ADeclarationBegins, AScope) {}

private:
    TPascalStrucFunction* FImplInterfaceFunction = nullptr;
};

class TPascalOperator : public TPascalStrucFunction {
public:
    TPascalOperator() : TPascalStrucFunction(TElementClass::ecPascalOperator) {}
    TPascalOperator(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
        : TPascalStrucFunction(TElementClass::ecPascalOperator, AName, ADeclarationBegins, AScope) {}
    std::unique_ptr<TAbsElement> CreateEmpty() const override { return std::make_unique<TPascalOperator>(); }
};

class TPascalConstructor : public TPascalFunction {
public:
    TPascalConstructor() : TPascalFunction(TElementClass::ecPascalConstructor) {}
    TPascalConstructor(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
        : TPascalFunction(TElementClass::ecPascalConstructor, AName, ADeclarationBegins, AScope) {}
    // The function's Create, then the member visibility is added (without clearing the group).
    TPascalConstructor(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope,
                       TElementFlags AClassScope);
    std::unique_ptr<TAbsElement> CreateEmpty() const override {
        return std::make_unique<TPascalConstructor>();
    }
    bool Used() const override { return true; }
};

class TPascalDestructor : public TAbsSubprog {
public:
    TPascalDestructor() : TAbsSubprog(TElementClass::ecPascalDestructor) {}
    TPascalDestructor(std::string_view AName, TLoc ADeclarationBegins, TElementFlags AScope)
        : TAbsSubprog(TElementClass::ecPascalDestructor, AName, ADeclarationBegins, AScope) {}
    std::unique_ptr<TAbsElement> CreateEmpty() const override {
        return std::make_unique<TPascalDestructor>();
    }
    bool Used() const override { return true; }
};

} // namespace rux
