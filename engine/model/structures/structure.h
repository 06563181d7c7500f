// The code-structure tree (unit PStruct): one node per if, for, while, repeat and try statement (case
// statements in case_structure.h), with blocks for its branches and the location queries the checks
// and the flow analysis ask. Everything is line-grained; containment includes both ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/model/loc_list.h"
#include "engine/model/model_forward.h"
#include "engine/model/structures/code_block.h"
#include "foundation/parser_vocabulary.h"

namespace rux {

// What the flow analysis found about a branch setting the result.
enum class TResultMode : std::uint8_t {
    rmUnknown,
    rmSet,
    rmNotSet,
};

// The exact class of a structure; the Is...Structure tests compare it, so a descendant does not count.
enum class TStructureClass : std::uint8_t {
    scStructure,
    scCond,
    scIf,
    scLoop,
    scFor,
    scRepeat,
    scWhile,
    scTry,
    scCase,
    scCaseLabel,
};

class TStructure {
public:
    // The structure opens at Loc inside ParentStructure (nil at top level); its main block's parent block
    // is the parent's current block. The main block's bounds stay undefined for the parser to set.
    TStructure(TLoc loc, TStructure* parentStructure);
    virtual ~TStructure();
    TStructure(const TStructure&) = delete;
    TStructure& operator=(const TStructure&) = delete;

    virtual TStructureClass Class() const { return TStructureClass::scStructure; }
    std::string_view ClassName() const;

    std::uint64_t ID() const { return FMainBlock.ID(); }
    // Levels are 32-bit: the labels of a case statement nest, one level per label.
    std::int32_t Level() const { return FLevel; }
    void SetLevel(std::int32_t value) { FLevel = value; }
    TStrucBlock* MainBlock() const { return const_cast<TStrucBlock*>(&FMainBlock); }
    TModuleIndex Module() const { return FStartLoc.GetModule(); }
    TStrucBlock* ParentBlock() const { return FMainBlock.ParentBlock(); }
    TStructure* ParentStructure() const { return FParentStructure; }
    TLoc StartLoc() const { return FStartLoc; }
    void SetStartLoc(TLoc loc) { FStartLoc = loc; }
    TLoc StopLoc() const { return FStopLoc; }
    // Closes the structure: the end of the statement, which also bounds its blocks.
    virtual void SetStopLoc(TLoc value);

    // The block in which a structure opening now would lie.
    virtual TStrucBlock* CurrentBlock() const { return MainBlock(); }
    virtual void DebugDisplay(std::vector<std::string>& lines, int indent) const;
    virtual bool HasChildren() const { return FMainBlock.HasChildren(); }
    virtual bool HasElseBlock() const { return false; }
    virtual bool LocInMainBlock(TLoc loc) const = 0;
    // Obj is set in every branch of the structure.
    virtual bool ObjSetInEveryBranch(const TAbsElement* obj) const;

    bool IsCaseStructure() const { return Class() == TStructureClass::scCase; }
    bool IsForStructure() const { return Class() == TStructureClass::scFor; }
    bool IsIfStructure() const { return Class() == TStructureClass::scIf; }
    bool IsRepeatStructure() const { return Class() == TStructureClass::scRepeat; }
    bool IsWhileStructure() const { return Class() == TStructureClass::scWhile; }
    bool IsCaseLabel() const { return Class() == TStructureClass::scCaseLabel; }
    bool IsLeafStructure() const { return !HasChildren(); }
    bool IsTopStructure() const { return ParentBlock() == nullptr; }
    bool LocInStructure(TLoc loc) const { return LocBetween(loc, FStartLoc, FStopLoc); }

protected:
    // Writes the end alone, for closings that bound their blocks themselves.
    void AssignStopLoc(TLoc value) { FStopLoc = value; }
    std::string Indented(int indent, std::string_view text) const;
    // The identity line and "Level: " (skipped for case labels), the bounds and the main block.
    void DebugDisplayBase(std::vector<std::string>& lines, int indent) const;

private:
    std::int32_t FLevel;
    // Every structure has its main block, so it is part of the structure, not a block of its own.
    TStrucBlock FMainBlock;
    TStructure* FParentStructure;
    TLoc FStartLoc;
    TLoc FStopLoc;
};

// A structure with a condition: a main branch and possibly an else branch.
class TCondStructure : public TStructure {
public:
    using TStructure::TStructure;
    ~TCondStructure() override;

    TStructureClass Class() const override { return TStructureClass::scCond; }
    TStrucBlock* ElseBlock() const { return FElseBlock.get(); }
    TResultMode ResultMain() const { return FResultMain; }
    TResultMode ResultElse() const { return FResultElse; }
    void SetResultMain(TResultMode value) { FResultMain = value; }
    void SetResultElse(TResultMode value) { FResultElse = value; }
    // Without else block the main branch's result; with one, rmSet only when both branches set it.
    TResultMode ResultMode() const;

    void SetStopLoc(TLoc value) override;
    TStrucBlock* CurrentBlock() const override;
    void DebugDisplay(std::vector<std::string>& lines, int indent) const override;
    bool HasChildren() const override;
    bool HasElseBlock() const override { return FElseBlock != nullptr; }
    bool LocInMainBlock(TLoc loc) const override;

    // Opens the else branch at the else keyword; TokenStatus (where the keyword stands on its line)
    // decides where the main branch ends and the else branch starts.
    virtual void CreateElseBlock(TLoc loc, TTokenLineStatus tokenStatus);
    virtual bool CoversAllValues() const { return false; }
    virtual bool LocsInSameBlock(TLoc loc1, TLoc loc2) const;
    // Loc1 in the main branch and Loc2 in the else branch.
    bool LocsInMainAndElse(TLoc loc1, TLoc loc2) const;

protected:
    // Makes the else block (a second else of broken source keeps the first block, whose child
    // structures point to it) and returns it.
    TStrucBlock* EnsureElseBlock();
    bool LocInElse(TLoc loc) const;
    void DebugDisplayCond(std::vector<std::string>& lines, int indent) const;

private:
    TResultMode FResultMain = TResultMode::rmUnknown;
    TResultMode FResultElse = TResultMode::rmUnknown;
    std::unique_ptr<TStrucBlock> FElseBlock;
};

class TIfStructure : public TCondStructure {
public:
    using TCondStructure::TCondStructure;
    TStructureClass Class() const override { return TStructureClass::scIf; }
    bool ObjSetInEveryBranch(const TAbsElement* obj) const override;
    bool CoversAllValues() const override { return HasElseBlock(); }

    // The then branch (the else branch) is one simple statement, an assignment or a call: no block, no
    // structured statement.
    bool SimpleMain() const { return FSimpleMain; }
    void SetSimpleMain(bool value) { FSimpleMain = value; }
    bool SimpleElse() const { return FSimpleElse; }
    void SetSimpleElse(bool value) { FSimpleElse = value; }

private:
    bool FSimpleMain = false;
    bool FSimpleElse = false;
};

// A loop: its main block reaches to the end of the statement (a repeat's condition included).
class TLoopStructure : public TCondStructure {
public:
    using TCondStructure::TCondStructure;
    TStructureClass Class() const override { return TStructureClass::scLoop; }
    bool LocInMainBlock(TLoc loc) const override;
};

class TForStructure : public TLoopStructure {
public:
    using TLoopStructure::TLoopStructure;
    TStructureClass Class() const override { return TStructureClass::scFor; }

    TAbsElement* LoopVariable() const { return FLoopVariable; }
    void SetLoopVariable(TAbsElement* value) { FLoopVariable = value; }
    bool LoopVariableBadCondition() const { return FLoopVariableBadCondition; }
    void SetLoopVariableBadCondition(bool value) { FLoopVariableBadCondition = value; }

    // Where the loop variable gets its start value; undefined when unknown.
    TLoc LocForInit() const;
    // The start assignment inside the statement has an evaluated expression.
    bool LoopsAtLeastOnce() const;
    bool LoopVariableUsed() const;
    void DebugDisplay(std::vector<std::string>& lines, int indent) const override;

private:
    TAbsElement* FLoopVariable = nullptr;
    bool FLoopVariableBadCondition = false;
};

class TRepeatStructure : public TLoopStructure {
public:
    using TLoopStructure::TLoopStructure;
    TStructureClass Class() const override { return TStructureClass::scRepeat; }
    // The loop ends with "until False": only Break, Exit or raise leave it.
    bool LoopsForever() const { return FLoopsForever; }
    void SetLoopsForever(bool value) { FLoopsForever = value; }

private:
    bool FLoopsForever = false;
};

class TWhileStructure : public TLoopStructure {
public:
    using TLoopStructure::TLoopStructure;
    TStructureClass Class() const override { return TStructureClass::scWhile; }
    // The condition the expression manager keeps for this loop is known to be true.
    bool LoopsAtLeastOnce() const;
};

class TTryStructure : public TCondStructure {
public:
    TTryStructure(TLoc loc, TStructure* parentStructure);
    TStructureClass Class() const override { return TStructureClass::scTry; }

    TExpandedLine ExceptLine() const { return FExceptLine; }
    TExpandedLine FinallyLine() const { return FFinallyLine; }
    void SetExceptLine(TExpandedLine value) { FExceptLine = value; }
    void SetFinallyLine(TExpandedLine value) { FFinallyLine = value; }
    // The line in the structure's module; a missing line (-1) keeps the module with line -1.
    TLoc ExceptLoc() const { return LineLoc(FExceptLine); }
    TLoc FinallyLoc() const { return LineLoc(FFinallyLine); }
    // The exception class names of the on clauses, in order, and their locations, parallel.
    std::vector<std::string>& HandledExceptions() { return FHandledExceptions; }
    const std::vector<std::string>& HandledExceptions() const { return FHandledExceptions; }
    TLocList& HandledExceptionsLoc() { return FHandledExceptionsLoc; }
    const TLocList& HandledExceptionsLoc() const { return FHandledExceptionsLoc; }

    bool LocInExceptBranch(TLoc loc) const;
    bool LocInFinallyBranch(TLoc loc) const;
    void DebugDisplay(std::vector<std::string>& lines, int indent) const override;

private:
    TLoc LineLoc(TExpandedLine line) const;

    TExpandedLine FExceptLine = -1;
    TExpandedLine FFinallyLine = -1;
    std::vector<std::string> FHandledExceptions;
    TLocList FHandledExceptionsLoc{16, 16};
};

} // namespace rux
