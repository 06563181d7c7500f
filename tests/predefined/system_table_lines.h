// What the tests of the System tables read of the embedded tables: a parsed table by name, the entry lines
// of its text, and the walk over a longest common subsequence of two tables' lines, by which the tests hold
// a table against another one and a stated list of changes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/predefined/embedded_tables.h"
#include "engine/predefined/predefined_table.h"

namespace rux::testing {

inline const TPredefTable& SystemTable(std::string_view name) {
    const TPredefTable* t = FindPredefTable(name);
    if (!t) throw std::runtime_error("no table " + std::string(name));
    return *t;
}

// The entry lines of an embedded table, comments and blank lines left out.
inline std::vector<std::string> EntryLines(std::string_view name) {
    std::string_view text;
    for (const TEmbeddedTable& t : EmbeddedTables())
        if (t.Name == name) text = t.Text;
    std::vector<std::string> lines;
    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    return lines;
}

enum class TLineStep { Common, Removed, Added };

// Walks A and B along a longest common subsequence of their lines and calls Step(kind, line) for every
// line in order: common lines once, a line of A only as removed, a line of B only as added (the added
// lines of a hunk before its removed ones).
template <class TStep>
void WalkLineDifferences(const std::vector<std::string>& a, const std::vector<std::string>& b, TStep&& Step) {
    const std::size_t n = a.size(), m = b.size();
    std::vector<std::vector<uint16_t>> lcs(n + 1, std::vector<uint16_t>(m + 1, 0));
    for (std::size_t i = n; i-- > 0;)
        for (std::size_t j = m; j-- > 0;)
            lcs[i][j] = a[i] == b[j] ? static_cast<uint16_t>(lcs[i + 1][j + 1] + 1)
                                     : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    std::size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && a[i] == b[j]) {
            Step(TLineStep::Common, a[i]);
            ++i;
            ++j;
        } else if (j < m && (i == n || lcs[i][j + 1] >= lcs[i + 1][j])) {
            Step(TLineStep::Added, b[j++]);
        } else {
            Step(TLineStep::Removed, a[i++]);
        }
    }
}

} // namespace rux::testing
