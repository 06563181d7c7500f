#include "engine/checks/expression_comment_pass.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "engine/checks/check_identity.h"
#include "engine/checks/report_context.h"
#include "engine/model/analysis_globals.h"
#include "engine/model/expressions/expr_comment.h"
#include "engine/model/expressions/expr_manager.h"
#include "engine/model/services/run_queries.h"

namespace rux {

namespace {

// A check of the pass: the kind of remark it reports and the text before the quoted expression. Where
// the remark's detail tells two findings on one line apart (the operators mixed, the condition that
// was already checked), the finding shows it too.
struct TRemarkCheck {
    TCheckIdentity Check;
    std::int32_t Help;
    TExprCommentType Type;
    std::string_view Prefix;
    bool ShowsDetail;
};

// In the order in which the pass meets them; on one line the findings follow this order too.
constexpr TRemarkCheck kRemarkChecks[] = {
    {{TCheckPrefix::cpREDU, 19}, 2672, TExprCommentType::ctRedundantParens, "Redundant parentheses ", false},
    {{TCheckPrefix::cpREDU, 20},
     2673,
     TExprCommentType::ctCommonSubExpr,
     "Common subexpression, consider elimination ",
     false},
    {{TCheckPrefix::cpREDU, 21},
     2674,
     TExprCommentType::ctUnneededDefaultParams,
     "Default parameter values that can be omitted ",
     false},
    {{TCheckPrefix::cpREDU, 22},
     2675,
     TExprCommentType::ctInconsistentConditions,
     "Inconsistent conditions ",
     true},
    {{TCheckPrefix::cpWARN, 58},
     2669,
     TExprCommentType::ctMixedOps,
     "Mixed operator precedence levels ",
     true},
    {{TCheckPrefix::cpWARN, 59}, 2670, TExprCommentType::ctFloatCompare, "Explicit float comparison ", false},
    // WARN60 shares its help page with REDU18.
    {{TCheckPrefix::cpWARN, 60},
     2671,
     TExprCommentType::ctConstant,
     "Condition evaluates to constant value ",
     false},
};

struct TPendingRemark {
    TExprComment Remark;
    const TRemarkCheck* Check;
};

} // namespace

void ExpressionCommentPass(TReportContext& Context, TReportIndexes& /*Indexes*/) {
    const TAnalysisGlobals* globals = AnalysisGlobals();
    const IExprManager manager = globals ? globals->ExprManager() : nullptr;
    if (!manager) return;
    const TRuxAnalyzerOptions& options = Context.Options();
    const TCommentsBag bag = manager->CommentsBag();

    // The remarks of every selected check. The workers of the expression pass filed them in an order of
    // their own; they are reported by module, line and check, so that every run sends the same lines.
    std::vector<TPendingRemark> pending;
    for (const TRemarkCheck& check : kRemarkChecks) {
        if (!CategoryEnabled(options, check.Check.Prefix) || !SectionEnabled(options, check.Check)) continue;
        const TCommentList* list = bag.GetList(check.Type);
        if (!list) continue;
        for (TExprComment& remark : list->Snapshot())
            pending.push_back({std::move(remark), &check});
    }
    std::stable_sort(pending.begin(), pending.end(), [](const TPendingRemark& a, const TPendingRemark& b) {
        const TModuleIndex ma = a.Remark.Loc.GetModule();
        const TModuleIndex mb = b.Remark.Loc.GetModule();
        if (ma != mb) return ma < mb;
        const TExpandedLine la = a.Remark.Loc.GetLine();
        const TExpandedLine lb = b.Remark.Loc.GetLine();
        if (la != lb) return la < lb;
        return a.Check < b.Check;
    });

    const TRunQueries& run = RunQueries();
    for (const TPendingRemark& p : pending) {
        const TRemarkCheck& check = *p.Check;
        if (run.LineSilencedForSection(p.Remark.Loc, SuppressionReport(check.Check.Prefix),
                                       check.Check.Number))
            continue;
        std::string text(check.Prefix);
        text += '"';
        text += p.Remark.Msg;
        text += '"';
        Context.ReportLocationIssueWithDetail(
            p.Remark.Loc, CheckCodeText(check.Check), check.Help, IssueCategory(check.Check.Prefix), text,
            check.ShowsDetail ? std::string_view(p.Remark.Msg2) : std::string_view());
    }
}

} // namespace rux
