/*
 * Numbers blocks as they are created and writes them as indented debug text, a branch followed by
 * the chain of blocks around it.
 */
#include "engine/model/structures/code_block.h"

#include <atomic>

#include "engine/model/services/run_queries.h"
#include "engine/model/structures/structure.h"

namespace rux {

namespace {
// Relaxed increments are enough: each block needs a number of its own, but no other data is
// published through the counter.
std::atomic<std::uint64_t> gNextBlockID{1};
} // namespace

TBlock::TBlock() : FID(gNextBlockID.fetch_add(1, std::memory_order_relaxed)) {}

void TBlock::DebugDisplay(std::vector<std::string>& lines, int indent) const {
    const std::string pad(static_cast<std::size_t>(indent), ' ');
    lines.push_back(pad + "ID=" + std::to_string(FID));
    const TRunQueries& run = RunQueries();
    if (FStartLoc.IsDefined()) lines.push_back(pad + "Start: " + run.LocToText(FStartLoc));
    if (FStopLoc.IsDefined()) lines.push_back(pad + "Stop: " + run.LocToText(FStopLoc));
}

TModuleIndex TStrucBlock::Module() const {
    return FStructure ? FStructure->Module() : StartLoc().GetModule();
}

void TStrucBlock::DebugDisplay(std::vector<std::string>& lines, int indent) const {
    TBlock::DebugDisplay(lines, indent);
    // The call below climbs one parent at a time, two blanks deeper each, and ends at a block
    // without a parent or at a case label's block.
    if (FParentBlock && !(FStructure && FStructure->IsCaseLabel())) {
        lines.push_back(std::string(static_cast<std::size_t>(indent), ' ') + "ParentBlock:");
        FParentBlock->DebugDisplay(lines, indent + 2);
    }
}

} // namespace rux
