// TExpression (unit PExpression): a recorded expression that is not a plain literal. Five
// index-aligned arrays in one block (recorded texts as text keys, bound elements, raw tokens, and a
// processed copy of texts and tokens that substitution and folding rewrite), a tree of child expressions
// built from its argument lists, groups or comparison, and the folded value.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/expressions/base_expression.h"
#include "engine/model/expressions/expr_arrays.h"
#include "engine/model/expressions/expr_comment.h"

namespace rux {

class TExprManager;
struct TPathListsMemo;

// One token text as the parser records it, with the element its identifier resolved to (or nil).
struct TRecordedToken {
    // The text is made in place (a plain construction, cheaper than assigning to an empty string).
    explicit TRecordedToken(std::string_view AText, TAbsElement* AObj = nullptr) : Text(AText), Obj(AObj) {}

    std::string Text;
    TAbsElement* Obj = nullptr;
};

using TBaseExpressionArray = std::vector<std::unique_ptr<TBaseExpression>>;

class TExpression final : public TBaseExpression {
public:
    // A node with the given parent and flags; with recorded tokens, the arrays are filled from them and
    // classified.
    TExpression(TExpression* AParent, bool AnIsElement, bool AnIsParam, TLoc ALoc, bool AnIsReported,
                TExprType ATyp, std::int32_t AFirstParentIndex, std::int32_t ALastParentIndex,
                std::span<const TRecordedToken> SL = {});
    ~TExpression() override;

    static std::unique_ptr<TExpression> CreateRoot(std::span<const TRecordedToken> SL, TLoc ALoc,
                                                   bool AnIsReported, TExprType ATyp);
    // A new root with the role, location, flags, ObjBefore, Structure and copies of the five arrays of
    // RawCloned; no parent, no children, ParamIndex -1, no value.
    static std::unique_ptr<TExpression> CreateClone(const TExpression& RawCloned);
    // CreateClone with copies of the node's child trees below it (a value child needs none: its value is
    // in the processed arrays already). A value put in for an element with SubstituteInTree reaches every
    // node that holds the element, and FoldTree folds the copy from its leaves up as the recording did:
    // a flat copy holds a folded group's value where the group's first element stood, so a value put in
    // there would stand for the whole group ((I + 3) and 15 would read (20) and 15).
    static std::unique_ptr<TExpression> CreateTreeClone(const TExpression& Node);
    void SubstituteInTree(const TAbsElement* Obj, const TBaseExpression& SourceExpr);
    // True when the node folds to a value; a child that does not fold leaves its own tokens in the
    // node's arrays, so that no value folded before the substitution stands for it.
    bool FoldTree();

    // --- arrays (all five have the same length)
    std::int32_t Count() const { return static_cast<std::int32_t>(FArrays.Count()); }
    const TBaseExpressionArray& Children() const { return FChildren; }
    bool HasChildren() const { return !FChildren.empty(); }
    std::span<std::int32_t> ProcessedStringsKey() { return FArrays.ProcessedKeys(); }
    TStringKeyView ProcessedStringsKey() const { return FArrays.ProcessedKeys(); }
    std::span<TExprToken> ProcessedTokens() { return FArrays.ProcessedTokens(); }
    TExprTokenView ProcessedTokens() const { return FArrays.ProcessedTokens(); }
    TObjectView RawObjects() const { return FArrays.RawObjects(); }
    TStringKeyView RawStringsKey() const { return FArrays.RawKeys(); }
    TExprTokenView RawTokens() const { return FArrays.RawTokens(); }

    // --- value: written once in one step and read in one step, since workers read the values of
    // expressions that other workers fold: a reader sees no value (vtUnknown, key 0) or all of it.
    TExprValue FinalValue() const;
    void SetFinalValue(const TExprValue& Value);

    bool HasRawSymbol() const override;
    std::string DebugDisplayAsString() const override;
    std::string ShortDebugDisplayAsString() const override;
    // The VInt64 field of the value, whatever its type.
    std::int64_t ValueAsInt64() const override;
    std::int32_t ValueAsStringKey() const override;
    TExprToken ValueAsToken() const override;
    TExprValueType ValueType() const override;

    // --- processing
    // A constant declaration, on the analysis thread or the expression thread; sets IsFinished.
    void ProcessConst(std::int32_t MyIndex, const TCommentsBag& Comments);
    // Any other recorded expression, in the parallel pass, followed by its checks.
    // Paths are the code paths of the calling worker (TFlowQueries::NewFlowPaths).
    void ProcessAndAnalyze(std::int32_t MyIndex, const TCommentsBag& Comments, TExprManager& Manager,
                           TFlowPaths* Paths);
    void ResolveConstants();
    void ResolveFixedValues();
    void ResolveFunctions();
    // Every position whose raw object is Obj gets SourceExpr's value key and token.
    void SetExpressionValue(const TAbsElement* Obj, const TBaseExpression& SourceExpr);
    void SetExpressionEnumValue(const TAbsElement* Obj, std::uint32_t Value);
    // Folds the processed arrays into the value and, for a child, writes the value into the parent.
    bool ProduceResult();
    // The eHasRaw flags from the raw tokens.
    void SetFlags();
    // Binds an element that the parser resolved after recording: the last position without a raw
    // object whose text equals Obj's name ignoring case. With a manager, the name keys of the texts
    // come from its cache (the recording manager's, on the analysis thread).
    void LateSetObject(TAbsElement* Obj, TExprManager* Manager = nullptr);
    // Splits the node into children by argument lists, else groups, else comparison; false when a
    // child was refused.
    bool BuildChildren();
    bool IsEmptySetExpression() const;

    // --- texts
    std::string RawStringsToString() const;
    // RawStringsToString of the stretch First .. Last.
    static std::string JoinRawTexts(const TExpression& E, std::int32_t First, std::int32_t Last);
    std::string RawTokensToString() const;
    void AppendRawTokens(std::string& Out) const;
    std::string ProcessedTokensToString() const;
    std::string ProcessedStringsToString() const;
    std::string RawObjectsToString() const;

    // --- checks and queries on folded expressions
    void DoAnalyze(std::int32_t MyIndex, const TCommentsBag& Comments, TExprManager& Manager,
                   TFlowPaths* Paths);
    void CheckWARN60(const TCommentsBag& Comments, TFlowPaths* Paths);
    // The distinct values the expression takes on the code paths of its subprogram. Without Limits, the
    // node's own with those of its last child tree, searched the same way. Limits (pairs of root
    // positions, such as an index's brackets) ask for the values of the node that is all that lies
    // between the ends of one of them (StretchIsInsideOf), reached through the children that hold one.
    TExprValueArray GetPossibleResults(TFlowPaths* Paths, const TFirstLastArray& Limits) const;
    // Adds the source text of each common-subexpression candidate of the tree, with its node.
    void AddCseCandidate(std::vector<std::pair<std::string, const TExpression*>>& SL) const;
    bool IsPossibleCse() const;
    static bool ObjSetBetween(const TExpression& Expr1, const TExpression& Expr2);
    // An element the expression reads is set between From and To (both excluded), or an element of it
    // or a member written through it.
    bool PartSetBetween(TLoc From, TLoc To) const;
    // A call on a line between From and To may give the expression another value: it reads something
    // that a routine can reach (a field, a property, a global, a var parameter, a function's result, a
    // pointer's target, a name not resolved).
    bool CallMayChangeBetween(TLoc From, TLoc To) const;
    // The two places are in branches that exclude each other: then and else of one if, two branches of
    // one case.
    static bool InExclusiveBranches(TLoc A, TLoc B);
    // The condition, where it has the value WhenTrue, shows that Value is not nil: Value <> nil,
    // Assigned(Value), Value is T, in parentheses, negated, or as one operand of an "and" that is true (of an
    // "or" that is false) with no call of a routine in the operands after it.
    bool ShowsNotNil(const TExpression& Value, bool WhenTrue) const;
    // The condition, when it has the value WhenTrue, shows that the type test Obj is T held (an
    // operand "Obj is T" that must be true), which it cannot for nil.
    bool ShowsTypeTestHolds(const TAbsElement* Obj, bool WhenTrue) const;
    bool ChecksObjectForNil(const TAbsElement* Obj) const;
    bool ChecksObjectForNotNil(const TAbsElement* Obj) const;

    // Bracket (etLeftBracket, etRightBracket) strictly between two positions, either order.
    static bool IsBracketBetween(TExprTokenView Tokens, std::int32_t Idx1, std::int32_t Idx2);

private:
    // Classifies the raw tokens, which hold the readings of the recorded entries SL (one per position).
    void ClassifyRawTokens(std::span<const TRecordedToken> SL);
    void MarkEmptySets();
    void DropEmptyRawItems();
    // Adds a child made for the stretch First .. Last; false when it was refused.
    bool MakeAndAddChild(TAbsElement* ObjBefore, TExprType ChildTyp, std::int32_t ParamIndex,
                         std::int32_t First, std::int32_t Last, bool Highest);
    std::unique_ptr<TBaseExpression> MakeChild(TAbsElement* ObjBefore, TExprType ChildTyp,
                                               std::int32_t ParamIndex, std::int32_t First, std::int32_t Last,
                                               bool Highest);
    // Appends copies of the child trees of From (a node of the same stretch) below this node.
    // The flags, ObjBefore, Structure and the five arrays of From; role, location and links stay.
    void CopyNodeState(const TExpression& From);
    void CopyChildTrees(const TExpression& From);
    bool BuildChildrenBySubParens();
    bool BuildChildrenByGroups();
    bool BuildChildrenByComparison();
    // Empties positions From .. To of the processed arrays.
    void EmptyProcessed(std::int32_t From, std::int32_t To);
    void WriteInteger(std::int32_t Pos, std::int64_t Value);
    void ProcessTree(std::int32_t MyIndex, const TCommentsBag& Comments, TExprManager* Manager,
                     TFlowPaths* Paths, bool Analyze);
    // The checks that read values along the code paths.
    // Uses holds the path lists already made for an element during this search: the nodes of one tree
    // share most of their elements, and the lists of an element do not change while the pass runs.
    void CollectPossibleValues(const TAbsElement* Sub, TFlowPaths* Paths, const TFirstLastArray& Limits,
                               TExprValueArray& Answer, TPathListsMemo& Uses) const;
    void CheckRedundantParens(const TCommentsBag& Comments) const;
    void CheckMixedOperators(const TCommentsBag& Comments) const;
    void CheckFloatComparison(const TCommentsBag& Comments) const;
    void CheckRepeatedCondition(const TCommentsBag& Comments, TExprManager& Manager) const;
    void CheckLoopBoundCount(std::int32_t MyIndex, TExprManager& Manager) const;
    bool ChecksObjectAgainstNil(const TAbsElement* Obj, TExprToken Relation) const;

    TBaseExpressionArray FChildren;
    TExprArrays FArrays;
    // Key, type and a "produced" bit of the value, for lock-free readers of key and type; the whole
    // record is written and copied under a lock shared by a few nodes.
    std::atomic<std::uint64_t> FPublished{0};
    TExprValue FFinalValue;

    friend class TExprClassifier;
};

// The value of a folded text, as ProduceResult computes it; false when the text has no value.
bool FoldBooleanText(std::string_view Text, bool& Value);
bool EvaluateComparison(TExprToken Token, std::string_view Text);

// The stretch First .. Last of a root's positions is all that lies between the two ends of Limit (an
// index between its brackets), but for parentheses around it.
bool StretchIsInsideOf(TExprTokenView RootTokens, std::int32_t First, std::int32_t Last,
                       const TFirstLast& Limit);

} // namespace rux
