// A world in which expression tests run: the element world (string tables, analysis globals, element
// store, fake run and flow answers) plus what expressions need besides: the prepared texts and the
// evaluator's function names, the six folded intrinsic functions, silencing and source lines of the
// run, and helpers that record an expression from its token texts as the parser would.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/model/expressions/expr_manager.h"
#include "engine/model/expressions/expression.h"
#include "engine/model/expressions/value_expressions.h"
#include "engine/model/structures/code_structures.h"
#include "foundation/num_evaluator.h"
#include "tests/support/element_world.h"

namespace rux::test {

// Run answers: module parts by implementation line (element world), plus source lines, silencing
// and the run's code structures.
struct ExprRun : FakeRun {
    std::map<TLoc, std::string> Lines;
    std::map<std::pair<TLoc, int>, bool> SilencedSections; // (location, check number)
    const TCodeStructures* Structures = nullptr;

    std::string SourceTextAtLoc(TLoc loc, bool) const override {
        const auto it = Lines.find(loc);
        return it == Lines.end() ? "line " + std::to_string(loc.GetLine()) : it->second;
    }
    bool LineSilencedForAllReports(TLoc loc) const override { return loc.IsUndefined(); }
    bool LineSilencedForSection(TLoc loc, TDgxReport, std::int64_t section) const override {
        if (loc.IsUndefined()) return true;
        return SilencedSections.count({loc, static_cast<int>(section)}) > 0;
    }
    const TCodeStructures* CodeStructures() const override { return Structures; }
};

// Flow answers: subprograms by range (element world) and the reference lists per code path that the
// usage analyzer would make: by default one path holding the element's own references in Sub.
struct ExprFlow : FakeFlow {
    std::map<const TAbsElement*, std::vector<std::vector<TRef>>> Paths;
    std::set<const TAbsElement*> WithLabels;

    bool SubprogramDeclaresLabel(const TAbsElement* sub) const override { return WithLabels.count(sub) > 0; }
    bool UsedInSub(TFlowPaths*, const TAbsElement* obj, const TAbsElement*, bool,
                   std::vector<IRefList>& lists) const override {
        const auto it = Paths.find(obj);
        if (it == Paths.end()) return false;
        std::uint16_t id = 0;
        for (const auto& path : it->second) {
            IRefList l = TRefList::Create(8, id++);
            for (const TRef& r : path)
                l->Add(r);
            lists.push_back(l);
        }
        return true;
    }
};

// Predefined answers: the element world's pools plus the folded intrinsic functions and float types.
struct ExprPools : FakePools {
    std::map<TIntrinsicRoutineRole, const TAbsElement*> Intrinsics;
    std::set<const TAbsElement*> FloatTypes;
    std::set<const TAbsElement*> SafeReferences;

    const TAbsElement* IntrinsicRoutine(TIntrinsicRoutineRole role) const override {
        const auto it = Intrinsics.find(role);
        return it == Intrinsics.end() ? nullptr : it->second;
    }
    bool IsPredefinedFloatType(const TAbsElement* e) const override { return FloatTypes.count(e) > 0; }
    bool CountsAsSafeReference(const TAbsElement* e) const override { return SafeReferences.count(e) > 0; }
};

class ExprWorld : public ElementWorld {
public:
    ExprWorld() {
        InternPreparedTexts([](std::string_view s) { return InternText(s); });
        RegisterEvaluatorFunctionKeys();
        XPools.World = this;
        PrevRun = RunQueriesSlot().Install(&XRun);
        PrevFlow = FlowQueriesSlot().Install(&XFlow);
        PrevPools = PredefinedQueriesSlot().Install(&XPools);
        for (auto [role, name] :
             {std::pair{TIntrinsicRoutineRole::rrAssigned, "Assigned"},
              std::pair{TIntrinsicRoutineRole::rrHigh, "High"},
              std::pair{TIntrinsicRoutineRole::rrLength, "Length"},
              std::pair{TIntrinsicRoutineRole::rrLow, "Low"}, std::pair{TIntrinsicRoutineRole::rrOrd, "Ord"},
              std::pair{TIntrinsicRoutineRole::rrSizeOf, "SizeOf"}}) {
            auto* f =
                Make<TPascalFunction>(name, BuildLoc(kPredefinedModule, 0), TElementFlags::efSystem_Scope);
            XPools.Intrinsics[role] = f;
            Intrinsic[name] = f;
        }
    }
    ~ExprWorld() {
        PredefinedQueriesSlot().Install(PrevPools);
        FlowQueriesSlot().Install(PrevFlow);
        RunQueriesSlot().Install(PrevRun);
    }

    // Token texts as the parser records them, "" binding nothing.
    using Tokens = std::vector<std::pair<std::string, TAbsElement*>>;

    static std::vector<TRecordedToken> Recorded(const Tokens& tokens) {
        std::vector<TRecordedToken> out;
        for (const auto& [text, obj] : tokens)
            out.push_back(TRecordedToken{text, obj});
        return out;
    }
    // Splits a text at blanks into recorded tokens, binding the names in Binds.
    Tokens Split(std::string_view text, const std::map<std::string, TAbsElement*>& binds = {}) const {
        Tokens out;
        std::size_t i = 0;
        while (i < text.size()) {
            if (text[i] == ' ') {
                ++i;
                continue;
            }
            std::size_t j = text.find(' ', i);
            if (j == std::string_view::npos) j = text.size();
            std::string word(text.substr(i, j - i));
            TAbsElement* obj = nullptr;
            if (const auto it = binds.find(word); it != binds.end()) obj = it->second;
            if (const auto it = Intrinsic.find(word); it != Intrinsic.end() && !obj) obj = it->second;
            out.emplace_back(std::move(word), obj);
            i = j;
        }
        return out;
    }
    // A root expression of the text (split at blanks).
    std::unique_ptr<TExpression> Root(std::string_view text, TExprType typ = TExprType::exAssignment,
                                      const std::map<std::string, TAbsElement*>& binds = {},
                                      TLoc loc = L(10)) {
        return TExpression::CreateRoot(Recorded(Split(text, binds)), loc, true, typ);
    }
    // Records the text through the manager, as the parser does.
    TBaseExpression* Record(TExprManager& m, std::string_view text, TExprType typ, TLoc loc,
                            const std::map<std::string, TAbsElement*>& binds = {},
                            std::int32_t paramIndex = -1, TAbsElement* objBefore = nullptr) {
        for (const auto& [t, obj] : Split(text, binds)) {
            m.AddString(t);
            if (obj) m.SetObject(obj);
        }
        return m.MakeExpression(loc, typ, paramIndex, objBefore, true);
    }

    ExprRun XRun;
    ExprFlow XFlow;
    ExprPools XPools;
    std::map<std::string, TAbsElement*, std::less<>> Intrinsic;

private:
    TRunQueries* PrevRun = nullptr;
    TFlowQueries* PrevFlow = nullptr;
    TPredefinedQueries* PrevPools = nullptr;
};

// The folded value of an expression as text: "??" when none, else "<type>:<text>".
inline std::string ValueString(const TBaseExpression& e) {
    if (e.ValueType() == TExprValueType::vtUnknown) return "??";
    return std::string(ValueTypeText(e.ValueType())) + ":" + TextOfKey(e.ValueAsStringKey());
}

} // namespace rux::test
