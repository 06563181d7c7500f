#include "engine/checks/report_run.h"

#include <exception>

#include "engine/checks/check_identity.h"
#include "engine/checks/code_structure_pass.h"
#include "engine/checks/element_pass.h"
#include "engine/checks/element_texts.h"
#include "engine/checks/expression_comment_pass.h"
#include "engine/checks/form_control_pass.h"
#include "engine/checks/report_context.h"
#include "engine/checks/report_indexes.h"
#include "engine/model/analysis_globals.h"
#include "engine/model/frozen_model_index.h"
#include "engine/model/services/service_slot.h"
#include "foundation/crash_context.h"

namespace rux {

namespace {

const TIdentifierLists& RunIds() {
    static const TIdentifierLists kNone;
    const TAnalysisGlobals* g = AnalysisGlobals();
    return g && g->AllIds().Initialized() ? g->AllIds() : kNone;
}

} // namespace

TReportRun::TReportRun(TReportContext& Context)
    : FContext(Context), FFrozen(std::make_unique<TScopedFrozenModelIndex>(Context.NumModules())),
      FIndexes(std::make_unique<TReportIndexes>(RunIds())),
      FLookups(std::make_unique<TScopedService<TListLookups>>(ListLookupsSlot(), *FIndexes)) {
    if (SectionEnabled(Context.Options(), {TCheckPrefix::cpWARN, 52})) {
        FWarn52Locs = std::make_unique<TLocList>(100, 100);
        FWarn52Objs = std::make_unique<std::vector<const TAbsElement*>>();
        FWarn52Objs->reserve(100);
    }
    FElementPass = std::make_unique<TElementPass>(Context, *FIndexes, FWarn52Locs.get(), FWarn52Objs.get());
}

TReportRun::~TReportRun() {
    // A failure that leaves the passes keeps the text of the element under test in its crash context,
    // while the element still exists. Otherwise the context keeps the last check code only: the elements
    // go with the run, and a failure of a later run on this thread must not describe one of them.
    if (std::uncaught_exceptions() > 0)
        MaterializeCrashContext();
    else
        TakeThreadErrorSubject();
}

void TReportRun::ElementPass(TReportList List) {
    if (const TIdList* list = ReportListOf(FIndexes->AllIds(), List)) FElementPass->Run(*list);
}

void TReportRun::FormControlPass() {
    rux::FormControlPass(FContext, *FIndexes);
}

void TReportRun::CodeStructurePass() {
    rux::CodeStructurePass(FContext, *FIndexes);
}

void TReportRun::ExpressionCommentPass() {
    rux::ExpressionCommentPass(FContext, *FIndexes);
}

void TReportRun::RunStep(const TReportStep& Step) {
    switch (Step.Pass) {
    case TReportStep::TPass::ElementPass:
        ElementPass(Step.List);
        break;
    case TReportStep::TPass::FormControlPass:
        FormControlPass();
        break;
    case TReportStep::TPass::CodeStructurePass:
        CodeStructurePass();
        break;
    case TReportStep::TPass::ExpressionCommentPass:
        ExpressionCommentPass();
        break;
    }
}

} // namespace rux
