// Blocks of the code-structure tree (units PBlock, PStruct): a numbered line range, and the branch of a
// structure with the structures that open directly inside it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/model/model_forward.h"
#include "engine/model/source_location.h"

namespace rux {

class TBlock {
public:
    // Takes the next number of a process-wide counter that starts at 1 and is never reset, so block
    // numbers keep growing across the runs of one process. 64 bits: a long-lived host never wraps it.
    TBlock();
    virtual ~TBlock() = default;
    TBlock(const TBlock&) = delete;
    TBlock& operator=(const TBlock&) = delete;

    std::uint64_t ID() const { return FID; }
    TLoc StartLoc() const { return FStartLoc; }
    TLoc StopLoc() const { return FStopLoc; }
    void SetStartLoc(TLoc loc) { FStartLoc = loc; }
    void SetStopLoc(TLoc loc) { FStopLoc = loc; }
    virtual TModuleIndex Module() const { return FStartLoc.GetModule(); }
    // Lines "ID=", "Start: " and "Stop: " (the last two when defined), each indented by Indent blanks.
    virtual void DebugDisplay(std::vector<std::string>& lines, int indent) const;

private:
    std::uint64_t FID;
    TLoc FStartLoc;
    TLoc FStopLoc;
};

// One branch of a structure: its main block, or its else block.
class TStrucBlock : public TBlock {
public:
    TStrucBlock(TStrucBlock* parentBlock, TStructure* structure, bool isMain)
        : FIsMain(isMain), FParentBlock(parentBlock), FStructure(structure) {}

    // The structures that open directly inside this block; the parser's structure stack appends them
    // (case labels excluded) when they become current.
    const std::vector<TStructure*>& ChildStructures() const { return FChildStructures; }
    void AddChildStructure(TStructure* child) { FChildStructures.push_back(child); }
    bool IsMain() const { return FIsMain; }
    void SetIsMain(bool value) { FIsMain = value; }
    bool IsElse() const { return !FIsMain; }
    bool IsLeaf() const { return FChildStructures.empty(); }
    bool HasChildren() const { return !FChildStructures.empty(); }
    // The block in which the structure opens; nil at top level.
    TStrucBlock* ParentBlock() const { return FParentBlock; }
    TStructure* Structure() const { return FStructure; }
    TModuleIndex Module() const override;
    // The block lines, then (except for case labels) "ParentBlock:" and the chain of parent blocks.
    void DebugDisplay(std::vector<std::string>& lines, int indent) const override;

private:
    std::vector<TStructure*> FChildStructures;
    bool FIsMain;
    TStrucBlock* FParentBlock;
    TStructure* FStructure;
};

} // namespace rux
