// Two runs of the corpus runner compared through their result tables (--out): every job of the one
// must be in the other with the same outcome, findings and digest, whatever the order of the lines,
// the times and the memory. This is how two runs, or runs with different thread counts, are shown to
// say the same on every input.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

namespace rux {

struct TRunComparison {
    std::size_t Jobs = 0; // of the first table
    std::size_t Same = 0;
    // One line per difference: "<path> [<checks>]: <what differs>", in the first table's order, then
    // the jobs of the second table alone.
    std::vector<std::string> Differences;
    // A table without the columns compared, or unreadable: the reason.
    std::string Error;
};

TRunComparison CompareResultTables(std::istream& First, std::istream& Second);

// The differences, then "<same> of <jobs> jobs the same".
void WriteRunComparison(std::ostream& Out, const TRunComparison& Comparison);

} // namespace rux
