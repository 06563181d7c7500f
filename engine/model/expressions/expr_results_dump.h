// A debug dump of what the expression analysis produced, for comparing two builds: with
// RUX_EXPR_RESULTS_DUMP=<file> set, every run that processed its expressions appends one block to the
// file: the main module's name, every remark (kind, location, texts) in sorted order, and per module the
// number of recorded expressions with a hash of their debug texts (values, tokens, flags, children).
// RUX_EXPR_RESULTS_DUMP_ALL=1 writes each expression's debug text instead of the hashes. A block is
// written in one append, so parallel runs of the corpus runner do not interleave lines.
#pragma once

namespace rux {

class TExprManager;

void DumpExpressionResultsIfAsked(const TExprManager& Manager);

} // namespace rux
