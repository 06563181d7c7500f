// Fakes of the code model's seams: elements and expressions are plain records whose addresses stand in
// for the real objects (the model only compares and passes such pointers), and the flow analysis and
// the run answer from tables.
#pragma once

#include <charconv>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/references/ref_list.h"
#include "engine/model/services/element_facts.h"
#include "engine/model/services/expression_facts.h"
#include "engine/model/services/flow_queries.h"
#include "engine/model/services/run_queries.h"

namespace rux::test {

enum class FakeClass { Other, Subprog, Function, Constructor, Variable, Parameter, Constant, Type };

// An element is identified by its address alone, so a record must stay where it is and outlive the
// lists and fakes that point to it; a copy is a different element. The defaults let a test name
// just the fields its question needs.
struct FakeElement {
    FakeClass Class = FakeClass::Other;
    std::string Name{};
    std::int32_t NameKey = 0;
    bool Record = false;
    bool EnumType = false;
    bool Local = false;
    bool Absolute = false;
    bool AllFieldsSetAnswer = false;
    bool CalledAsFunc = false;
    // Makes Params throw, for code that has to get past an element it cannot examine.
    bool ParamsThrow = false;
    const FakeElement* Owner = nullptr;
    const FakeElement* SubProgOwner = nullptr;
    const FakeElement* PasType = nullptr;
    std::vector<const FakeElement*> Params{};
    std::vector<const FakeElement*> Members{}; // of an enumeration type
    // False makes EnumMembers fail; true with empty Members is a success that yields nothing.
    bool HasMemberList = true;
    std::uint16_t EnumOrdinal = 0;
    TLoc CodeBegins{};
    TLoc CodeEnds{};
    IRefList Refs{};

    // The cast changes the type only: no TAbsElement exists at this address, so the result may be
    // compared, stored and turned back by Fake, but not dereferenced as a TAbsElement.
    TAbsElement* Ptr() { return reinterpret_cast<TAbsElement*>(this); }
    const TAbsElement* Ptr() const { return reinterpret_cast<const TAbsElement*>(this); }
};

// Undoes Ptr, and is valid just for pointers that came from it. Null stays null, so callers check
// before they read a field.
inline const FakeElement* Fake(const TAbsElement* e) {
    return reinterpret_cast<const FakeElement*>(e);
}

// Answers from the record behind the pointer. Null gets false, 0, an empty name or null in the
// methods that test for it; Params, CodeBeginsLoc, CodeEndsLoc, EnumMembers, EnumOrdinal and
// SetCalledAsFunc read the record at once and need a real element.
class FakeElementFacts : public TElementFacts {
public:
    std::map<TIntrinsicRoutineRole, const FakeElement*> Intrinsics;

    // The classes nest: a constructor is also a function, and both are subprograms, while a
    // FakeClass value names just the narrowest one.
    bool IsSubprog(const TAbsElement* e) const override {
        return e && (Is(e, FakeClass::Subprog) || IsFunction(e) || IsConstructor(e));
    }
    bool IsFunction(const TAbsElement* e) const override {
        return e && (Is(e, FakeClass::Function) || IsConstructor(e));
    }
    bool IsConstructor(const TAbsElement* e) const override { return Is(e, FakeClass::Constructor); }
    bool IsVariable(const TAbsElement* e) const override {
        return Is(e, FakeClass::Variable) || Is(e, FakeClass::Parameter) || Is(e, FakeClass::Constant);
    }
    bool IsParameter(const TAbsElement* e) const override { return Is(e, FakeClass::Parameter); }
    bool IsConstant(const TAbsElement* e) const override { return Is(e, FakeClass::Constant); }
    bool IsType(const TAbsElement* e) const override { return Is(e, FakeClass::Type); }
    bool IsRecord(const TAbsElement* e) const override { return e && Fake(e)->Record; }
    bool IsEnumType(const TAbsElement* e) const override { return e && Fake(e)->EnumType; }
    bool IsLocal(const TAbsElement* e) const override { return e && Fake(e)->Local; }
    bool IsAbsolute(const TAbsElement* e) const override { return e && Fake(e)->Absolute; }
    // One setting reference inside the range is enough; an element without a reference list has
    // none.
    bool IsSetBetween(const TAbsElement* e, TLoc lo, TLoc hi) const override {
        if (!e || !Fake(e)->Refs) return false;
        for (const TRef& r : *Fake(e)->Refs)
            if (r.IsSet() && LocBetween(r.Loc, lo, hi)) return true;
        return false;
    }
    bool AllFieldsSet(const TAbsElement* v, const TRefList&, TLoc) const override {
        return v && Fake(v)->AllFieldsSetAnswer;
    }
    const TAbsElement* Owner(const TAbsElement* e) const override { return e ? P(Fake(e)->Owner) : nullptr; }
    const TAbsElement* SubProgOwner(const TAbsElement* e) const override {
        return e ? P(Fake(e)->SubProgOwner) : nullptr;
    }
    const TAbsElement* PasType(const TAbsElement* e) const override {
        return e ? P(Fake(e)->PasType) : nullptr;
    }
    std::int32_t NameKey(const TAbsElement* e) const override { return e ? Fake(e)->NameKey : 0; }
    std::string Name(const TAbsElement* e) const override { return e ? Fake(e)->Name : std::string(); }
    std::string DebugName(const TAbsElement* e) const override { return e ? Fake(e)->Name : std::string(); }
    const TRefList* Refs(const TAbsElement* e) const override { return e ? Fake(e)->Refs.get() : nullptr; }
    std::vector<const TAbsElement*> Params(const TAbsElement* sub) const override {
        if (Fake(sub)->ParamsThrow) throw std::runtime_error("broken parameter list");
        std::vector<const TAbsElement*> out;
        for (const FakeElement* p : Fake(sub)->Params)
            out.push_back(P(p));
        return out;
    }
    TLoc CodeBeginsLoc(const TAbsElement* e) const override { return Fake(e)->CodeBegins; }
    TLoc CodeEndsLoc(const TAbsElement* e) const override { return Fake(e)->CodeEnds; }
    // Appends to the caller's vector without clearing it, and leaves it untouched on failure.
    bool EnumMembers(const TAbsElement* t, std::vector<const TAbsElement*>& members) const override {
        if (!Fake(t)->HasMemberList) return false;
        for (const FakeElement* m : Fake(t)->Members)
            members.push_back(P(m));
        return true;
    }
    std::uint16_t EnumOrdinal(const TAbsElement* e) const override { return Fake(e)->EnumOrdinal; }
    const TAbsElement* IntrinsicRoutine(TIntrinsicRoutineRole role) const override {
        const auto it = Intrinsics.find(role);
        return it == Intrinsics.end() ? nullptr : P(it->second);
    }
    void SetCalledAsFunc(TAbsElement* e) const override {
        // Fake returns a pointer to const, so the const is cast away to write. The record itself
        // must not be declared const, or the write is undefined behaviour.
        const_cast<FakeElement*>(Fake(e))->CalledAsFunc = true;
    }

private:
    static bool Is(const TAbsElement* e, FakeClass c) { return e && Fake(e)->Class == c; }
    static const TAbsElement* P(const FakeElement* f) { return f ? f->Ptr() : nullptr; }
};

struct FakeExpression {
    bool NilValue = false;
    const FakeElement* ChecksNil = nullptr;
    const FakeElement* ChecksNotNil = nullptr;
    bool HasResult = false;
    bool FirstChildNotNil = false;
    bool TrueBoolean = false;

    TBaseExpression* Ptr() { return reinterpret_cast<TBaseExpression*>(this); }
};

// Apart from ExpressionForStructure, which looks up a table by address, the methods read the
// record directly and must not be given a null expression.
class FakeExpressionFacts : public TExpressionFacts {
public:
    std::map<const TStructure*, const FakeExpression*> ForStructure;

    bool IsNilValue(const TBaseExpression* e) const override { return F(e)->NilValue; }
    bool ChecksObjectForNil(const TBaseExpression* e, const TAbsElement* obj) const override {
        // The first test matters for null: an expression without a check must not match, and Ptr
        // must not be called on a null pointer.
        return F(e)->ChecksNil && F(e)->ChecksNil->Ptr() == obj;
    }
    bool ChecksObjectForNotNil(const TBaseExpression* e, const TAbsElement* obj) const override {
        return F(e)->ChecksNotNil && F(e)->ChecksNotNil->Ptr() == obj;
    }
    bool HasResult(const TBaseExpression* e) const override { return F(e)->HasResult; }
    bool FirstChildIsNotNil(const TBaseExpression* e) const override { return F(e)->FirstChildNotNil; }
    const TBaseExpression* ExpressionForStructure(const TStructure* s) const override {
        const auto it = ForStructure.find(s);
        return it == ForStructure.end() ? nullptr : reinterpret_cast<const TBaseExpression*>(it->second);
    }
    bool IsTrueBoolean(const TBaseExpression* e) const override { return F(e)->TrueBoolean; }

private:
    static const FakeExpression* F(const TBaseExpression* e) {
        return reinterpret_cast<const FakeExpression*>(e);
    }
};

// Subprograms by code range; path lists handed out as given.
class FakeFlowQueries : public TFlowQueries {
public:
    // Searched in order, so with overlapping ranges the first entry wins. Null entries are not
    // allowed.
    std::vector<const FakeElement*> Subprogs;
    std::vector<IRefList> PathLists;
    bool UsedInSubAnswer = true;
    // Mutable because the interface reports crash contexts through a const method.
    mutable std::vector<std::string> CrashContexts;

    const TAbsElement* SubprogramAtLoc(TLoc loc) const override {
        for (const FakeElement* s : Subprogs)
            if (LocBetween(loc, s->CodeBegins, s->CodeEnds)) return s->Ptr();
        return nullptr;
    }
    void StoreCrashContext(std::string_view checkID, const TAbsElement*) const override {
        CrashContexts.emplace_back(checkID);
    }
    bool UsedInSub(TFlowPaths*, const TAbsElement*, const TAbsElement*, bool,
                   std::vector<IRefList>& lists) const override {
        // Replaces whatever the caller's vector held, also when the answer is false; PathLists
        // stays intact for the next call.
        lists = PathLists;
        return UsedInSubAnswer;
    }
};

class FakeRunQueries : public TRunQueries {
public:
    std::vector<TModuleIndex> UnreportedModules;
    void AppendLocText(std::string& Out, TLoc loc) const override {
        if (loc.IsUndefined()) return;
        Out += 'M';
        Out += std::to_string(loc.GetModule());
        Out += ".pas(";
        Out += std::to_string(loc.GetLine() + 1);
        Out += ')';
    }
    // Covered unless the location is undefined, lies in the predefined module or lies in one
    // listed in UnreportedModules.
    bool ReportingCoversLocation(TLoc loc) const override {
        if (loc.IsUndefined() || loc.GetModule() == kPredefinedModule) return false;
        for (TModuleIndex m : UnreportedModules)
            if (m == loc.GetModule()) return false;
        return true;
    }
};

// Installs all four fakes for the lifetime of a test.
struct FakeModel {
    // The fakes must stay declared ahead of the services that install them. Members are built in
    // declaration order and destroyed in reverse, so a fake exists before it is installed and
    // outlives its installation.
    FakeElementFacts Elements;
    FakeExpressionFacts Expressions;
    FakeFlowQueries Flow;
    FakeRunQueries Run;
    TScopedService<TElementFacts> E{ElementFactsSlot(), Elements};
    TScopedService<TExpressionFacts> X{ExpressionFactsSlot(), Expressions};
    TScopedService<TFlowQueries> F{FlowQueriesSlot(), Flow};
    TScopedService<TRunQueries> R{RunQueriesSlot(), Run};
};

// A small notation for reference lists: entries separated by blanks, each "<kinds>@<line>" or
// "<kinds>@<module>:<line>" with an optional "#<IndexInList>"; kinds are debug labels joined by "+",
// "R" and "S" standing for Read and Set, "InAnonymousCode" for the kind without label; "-" is no kind. The
// module is 2 unless given. Example: "R@10 S+VarP@12 R+SafeRead@3:4#7".
inline TRef ParseRef(std::string_view token) {
    TRef r;
    const auto at = token.find('@');
    // A malformed token throws, so a typo in a test fails loudly instead of producing a wrong
    // entry.
    if (at == std::string_view::npos) throw std::invalid_argument("no @ in " + std::string(token));
    std::string_view kinds = token.substr(0, at);
    std::string_view where = token.substr(at + 1);
    // Each pass takes the label up to the next plus: S+VarP@12 gives S, then VarP. Without a
    // further plus the label is the whole rest and kinds becomes empty, which ends the loop.
    while (!kinds.empty() && kinds != "-") {
        const auto plus = kinds.find('+');
        std::string_view label = kinds.substr(0, plus);
        if (label == "R") label = "Read";
        if (label == "S") label = "Set";
        const auto kind = label == "InAnonymousCode" ? TKindType::kfInAnonymousCode : KindOfLabel(label);
        if (!kind) throw std::invalid_argument("unknown kind " + std::string(label));
        r.Kind.Include(*kind);
        kinds = plus == std::string_view::npos ? std::string_view() : kinds.substr(plus + 1);
    }
    // Text that does not start with a number gives 0, since from_chars then leaves v alone.
    auto number = [](std::string_view text) {
        int v = 0;
        std::from_chars(text.data(), text.data() + text.size(), v);
        return v;
    };
    // The number after # is cut off first, so that the colon search and the line see only the
    // location: 3:4#7 sets IndexInList to 7 and leaves 3:4.
    if (const auto hash = where.find('#'); hash != std::string_view::npos) {
        r.IndexInList = static_cast<std::uint16_t>(number(where.substr(hash + 1)));
        where = where.substr(0, hash);
    }
    TModuleIndex module = 2;
    if (const auto colon = where.find(':'); colon != std::string_view::npos) {
        module = number(where.substr(0, colon));
        where = where.substr(colon + 1);
    }
    // OrgLoc and the tags keep their defaults; a test that needs them sets them on the result.
    r.Loc = BuildLoc(module, number(where));
    return r;
}

// Entries keep the order they are written in, with no sorting by line. Leading, repeated and
// trailing blanks are skipped, and an empty notation gives an empty list, not a null one.
inline IRefList Refs(std::string_view notation) {
    auto list = TRefList::Create();
    while (!notation.empty()) {
        const auto start = notation.find_first_not_of(' ');
        if (start == std::string_view::npos) break;
        notation = notation.substr(start);
        const auto end = notation.find(' ');
        list->Add(ParseRef(notation.substr(0, end)));
        notation = end == std::string_view::npos ? std::string_view() : notation.substr(end);
    }
    return list;
}

// The lines of a list's entries, for compact expectations.
inline std::vector<int> Lines(const TRefList& list) {
    std::vector<int> lines;
    for (const TRef& r : list)
        lines.push_back(r.Loc.GetLine());
    return lines;
}

} // namespace rux::test
