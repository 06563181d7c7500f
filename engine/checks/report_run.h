// One run of the report passes, from the first element pass to the expression-comment pass: what the
// passes share for the run (the lookups over the identifier lists, WARN52's run-wide lists, the model's
// frozen indexes). The run's report driver makes one and calls its passes in the order of kReportSteps.
#pragma once

#include <memory>
#include <vector>

#include "engine/checks/report_steps.h"
#include "engine/model/loc_list.h"

namespace rux {

class TAbsElement;
class TElementPass;
class TReportContext;
class TReportIndexes;
class TListLookups;
class TScopedFrozenModelIndex;
template <class T> class TScopedService;

class TReportRun {
public:
    explicit TReportRun(TReportContext& Context);
    ~TReportRun();
    TReportRun(const TReportRun&) = delete;
    TReportRun& operator=(const TReportRun&) = delete;

    // The element pass over one identifier list of the run (nothing when the list does not exist).
    void ElementPass(TReportList List);
    void FormControlPass();
    void CodeStructurePass();
    void ExpressionCommentPass();
    // The step's pass.
    void RunStep(const TReportStep& Step);

private:
    TReportContext& FContext;
    std::unique_ptr<TScopedFrozenModelIndex> FFrozen;
    std::unique_ptr<TReportIndexes> FIndexes;
    // The indexes answer the model's list lookups while the passes run.
    std::unique_ptr<TScopedService<TListLookups>> FLookups;
    // WARN52's run-wide lists; nil unless WARN52 is selected.
    std::unique_ptr<TLocList> FWarn52Locs;
    std::unique_ptr<std::vector<const TAbsElement*>> FWarn52Objs;
    std::unique_ptr<TElementPass> FElementPass;
};

} // namespace rux
