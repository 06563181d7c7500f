// The expression manager of the current analysis globals as the parser's expression recorder asks for
// it (the TExpressionRecording seam, expression_recording.h). The run manager installs it for its whole
// life; every call looks up the globals' current manager, so the answers follow the manager's release
// after the reports (no globals or no manager: nothing is recorded).
#pragma once

#include "engine/model/services/expression_recording.h"

namespace rux {

class TExprManager;

class TExprManagerRecording final : public TExpressionRecording {
public:
    bool HasManager() const override;
    bool AnySelectedReports() const override;
    void AddString(std::string_view Text) override;
    void AddNamelessString(std::string_view Text) override;
    void SetObject(TAbsBaseElement* Obj) override;
    void DeleteLastAdded() override;
    std::int32_t NumAddedStrings() const override;
    TAbsBaseElement* AddedObject(std::int32_t Index) const override;
    void SetAddedObject(std::int32_t Index, TAbsBaseElement* Obj) override;
    TBaseExpression* MakeExpression(TLoc Loc, TExprType Typ, std::int32_t ParamIndex,
                                    TAbsBaseElement* ObjBefore, bool IsReported) override;
    void SetStructure(TBaseExpression* Expr, TStructure* Structure) override;
    TLoc ExpressionLoc(const TBaseExpression* Expr) const override;
    bool IsTreeExpression(const TBaseExpression* Expr) const override;
    void RawObjects(const TBaseExpression* Expr, std::vector<TAbsBaseElement*>& Objs) const override;
    void LateSetObject(TBaseExpression* Expr, TAbsBaseElement* Obj) override;
    const TRefExpressions* InternRefExpressions(const TRefExpressions& E) override;

private:
    TExprManager* Manager() const;
};

// The process-wide instance; it holds no state of its own.
TExprManagerRecording& ExprManagerRecording();

} // namespace rux
