// A small world in which element tests run: fresh string tables with the well-known names, analysis
// globals, a store that owns the elements a test makes (standing in for the pools), fake run and flow
// answers, and a parser context whose state a test sets field by field.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/analysis_globals.h"
#include "engine/model/elements/dfm_object.h"
#include "engine/model/elements/module_element.h"
#include "engine/model/elements/pascal_type.h"
#include "engine/model/elements/subprogram.h"
#include "engine/model/elements/variables.h"
#include "engine/model/services/flow_queries.h"
#include "engine/model/services/parser_services.h"
#include "engine/model/services/predefined_queries.h"
#include "engine/model/services/run_queries.h"
#include "engine/model/structures/jump_label.h"
#include "engine/model/well_known_names.h"
#include "foundation/string_table.h"

namespace rux::test {

// A parser state set by hand.
struct FakeContext : IParserContext {
    // An untouched context reports toSymbol as the current token and toNone on either side of it.
    // The answers read these fields afresh at each call, so a test can change a field between two
    // calls.
    TToken Token = TToken::toSymbol;
    TToken Prev = TToken::toNone;
    TToken Next = TToken::toNone;
    TToken Next2 = TToken::toNone;
    TCodeKind Keyword = TCodeKind::sNone;
    // The element pointers are borrowed: the context neither makes nor frees what they point at,
    // and null is the answer until a test sets one.
    TPascalParameter* Param = nullptr;
    TElementFlags Scope = TElementFlags::efNone;
    TAbsBaseElement* Assigned = nullptr;
    TAbsBaseElement* Found = nullptr;
    TMajorCodeType Major = TMajorCodeType::ctCode;
    // Used as a stack with the current subprogram last. CurrSubProg gives the back, or null when
    // the stack is empty, and SubProgsStackCount gives the depth.
    std::vector<TAbsSubprog*> SubProgs;
    TPascalType* Typecast = nullptr;
    bool Loop = false, Anonymous = false, Conditional = false, IfCondition = false, IfMain = false,
         IfElse = false, RepeatCondition = false, WhileCondition = false, PropertyDeclaration = false;
    // Sets rather than single values, so several minor types can hold at the same time; a type
    // that was not inserted answers false.
    std::set<TMinorCodeType> MinorCode;
    std::set<TMinorDeclType> MinorDecl;
    bool AssignSource = false, TrueFalse = false, SteerType = false;

    TToken CurrToken() const override { return Token; }
    TToken PrevToken() const override { return Prev; }
    TCodeKind CurrKeyword() const override { return Keyword; }
    TPascalParameter* CurrParam() const override { return Param; }
    TElementFlags CurrScope() const override { return Scope; }
    TAbsBaseElement* LastAssigned() const override { return Assigned; }
    TAbsBaseElement* LastFound() const override { return Found; }
    TMajorCodeType MajorCodeType() const override { return Major; }
    int32_t SubProgsStackCount() const override { return static_cast<int32_t>(SubProgs.size()); }
    TAbsSubprog* CurrSubProg() const override { return SubProgs.empty() ? nullptr : SubProgs.back(); }
    TPascalType* BottomTypecast() const override { return Typecast; }
    bool InLoop() const override { return Loop; }
    bool InAnonymousCode() const override { return Anonymous; }
    bool InConditionalCode() const override { return Conditional; }
    bool InIfCondition() const override { return IfCondition; }
    bool InIfMain() const override { return IfMain; }
    bool InIfElse() const override { return IfElse; }
    bool InRepeatCondition() const override { return RepeatCondition; }
    bool InWhileCondition() const override { return WhileCondition; }
    bool InPropertyDeclaration() const override { return PropertyDeclaration; }
    bool InMinorCodeType(TMinorCodeType T) const override { return MinorCode.count(T) > 0; }
    bool InMinorDeclType(TMinorDeclType T) const override { return MinorDecl.count(T) > 0; }
    bool LastSymbolIsAssignSource() const override { return AssignSource; }
    bool NextIsTrueFalse() const override { return TrueFalse; }
    bool AnySteerType() const override { return SteerType; }
    // Both look-ahead tokens are set separately from Token, and nothing here advances them. A test
    // that moves Token on must move these as well.
    TToken PeekNextTokenNoFill() const override { return Next; }
    TToken PeekNextTokenNoFill2() const override { return Next2; }
};

// The run's source modules: names by index, implementation lines, subprograms by line range.
struct FakeRun : TRunQueries {
    std::map<TModuleIndex, std::string> Names;
    // First line that no longer counts as interface, by module.
    std::map<TModuleIndex, TExpandedLine> ImplementationLines;

    // The predefined module is answered before the map is searched, so an entry for it in Names
    // has no effect. An unregistered index gives an empty string.
    std::string ModuleNameOfIndex(TModuleIndex M) const override {
        if (M == kPredefinedModule) return "System";
        const auto it = Names.find(M);
        return it == Names.end() ? std::string() : it->second;
    }
    bool InInterfacePart(TLoc L) const override {
        const auto it = ImplementationLines.find(L.GetModule());
        return it != ImplementationLines.end() && L.GetLine() < it->second;
    }
};

struct FakeFlow : TFlowQueries {
    struct Range {
        TLoc Lo, Hi;
        TAbsSubprog* Sub;
    };
    // Order matters: add an enclosing subprogram before the ones nested in it.
    std::vector<Range> Subs;
    std::set<const TAbsElement*> CountsAsUsed;

    // The innermost (last added) subprogram whose range holds the location.
    const TAbsElement* SubprogramAtLoc(TLoc L) const override {
        for (auto it = Subs.rbegin(); it != Subs.rend(); ++it)
            if (LocBetween(L, it->Lo, it->Hi)) return it->Sub;
        return nullptr;
    }
    bool DeclarationCountsAsUsed(const TAbsElement* E) const override { return CountsAsUsed.count(E) > 0; }
};

// FakePools needs only a pointer to the world here. Its two Take methods call Make, so their
// bodies must follow the complete class.
class ElementWorld;

// Instances come from the world's store, as a run takes them from the pools.
struct FakePools : TPredefinedQueries {
    // Dereferenced without a check by the Take methods, so it has to be set before the pools are
    // asked for an instance.
    ElementWorld* World = nullptr;
    std::map<TPascalKindOfType, TPascalType*> Predefined;
    std::map<const TPascalType*, int32_t> Sizes;

    TPascalType* PredefinedTypeOfKind(TPascalKindOfType K) const override {
        const auto it = Predefined.find(K);
        return it == Predefined.end() ? nullptr : it->second;
    }
    // A type without an entry has size 0, so a test that depends on a size must enter it.
    int32_t PredefinedTypeSize(const TPascalType* T) const override {
        const auto it = Sizes.find(T);
        return it == Sizes.end() ? 0 : it->second;
    }
    TPascalFieldInstance* TakePooledFieldInstance(std::string_view Name, TLoc Loc,
                                                  TElementFlags Scope) const override;
    TPascalPropertyInstance* TakePooledPropertyInstance(std::string_view Name, TLoc Loc,
                                                        TElementFlags Scope) const override;
};

// Installs its fakes in slots that code outside the world reads, and puts the previous occupants
// back at the end. The name and text tables are reset on entry and the analysis globals end as
// null, neither being restored, so worlds should follow one another rather than overlap.
class ElementWorld {
public:
    ElementWorld() {
        ResetNameTable();
        ResetTextTable();
        InternWellKnownNames([](std::string_view s) { return InternNameNew(s); });
        Globals = std::make_unique<TAnalysisGlobals>();
        Globals->SetCompiler(TCompilerVersion::D12Win32);
        SetAnalysisGlobals(Globals.get());
        Pools.World = this;
        // Install hands back the previous occupant, which the destructor needs. The slot keeps the
        // address of a member, so the world must stay where it was built.
        PrevRun = RunQueriesSlot().Install(&Run);
        PrevFlow = FlowQueriesSlot().Install(&Flow);
        PrevPools = PredefinedQueriesSlot().Install(&Pools);
    }
    ~ElementWorld() {
        PredefinedQueriesSlot().Install(PrevPools);
        FlowQueriesSlot().Install(PrevFlow);
        RunQueriesSlot().Install(PrevRun);
        // The roots may point at elements in Store, so they are cleared before those are freed.
        SetPredefRootClass(nullptr);
        SetPredefRootInterface(nullptr);
        SetAnalysisGlobals(nullptr);
        // Freed explicitly before Store, because the identifier lists refer to elements there.
        // Left to member destruction, Store would go first, being declared later.
        Globals.reset();
        Store.clear();
    }
    ElementWorld(const ElementWorld&) = delete;
    ElementWorld& operator=(const ElementWorld&) = delete;

    // The world keeps ownership and the caller gets a borrowed pointer, valid until the world
    // ends. Growth of Store moves only the owning pointers, so earlier results stay valid.
    template <typename T, typename... Args> T* Make(Args&&... args) {
        auto p = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = p.get();
        Store.push_back(std::move(p));
        return raw;
    }
    // A declared element of unit 2 at a line, entered in the list of its kind when one is given.
    template <typename T>
    T* Declare(std::string_view Name, TExpandedLine Line,
               TElementFlags Scope = TElementFlags::efModuleGlobal_Scope, TModuleIndex Module = 2) {
        // Only builds and stores the element; Type does its own entry in the types list.
        return Make<T>(Name, BuildLoc(Module, Line), Scope);
    }
    TPascalType* Type(std::string_view Name, TPascalKindOfType Kind, TExpandedLine Line = 1,
                      TModuleIndex Module = 2) {
        auto* t = Declare<TPascalType>(Name, Line, TElementFlags::efInterfaced_Scope, Module);
        t->SetPasTypeKind(Kind);
        Globals->AllIds().TypesList->AddId(t);
        return t;
    }
    TIdentifierLists& Ids() { return Globals->AllIds(); }

    std::unique_ptr<TAnalysisGlobals> Globals;
    FakeRun Run;
    FakeFlow Flow;
    FakePools Pools;
    std::vector<std::unique_ptr<TAbsElement>> Store;

private:
    TRunQueries* PrevRun = nullptr;
    TFlowQueries* PrevFlow = nullptr;
    TPredefinedQueries* PrevPools = nullptr;
};

// Each call makes a new instance owned by the world's Store. The method can be const because World
// points to a non-const world.
inline TPascalFieldInstance* FakePools::TakePooledFieldInstance(std::string_view Name, TLoc Loc,
                                                                TElementFlags Scope) const {
    return World->Make<TPascalFieldInstance>(Name, Loc, Scope);
}

inline TPascalPropertyInstance* FakePools::TakePooledPropertyInstance(std::string_view Name, TLoc Loc,
                                                                      TElementFlags Scope) const {
    return World->Make<TPascalPropertyInstance>(Name, Loc, Scope);
}

inline TLoc L(TExpandedLine Line, TModuleIndex Module = 2) {
    return BuildLoc(Module, Line);
}

inline TKindSet Kinds(std::initializer_list<TKindType> K) {
    return TKindSet(K);
}

} // namespace rux::test
