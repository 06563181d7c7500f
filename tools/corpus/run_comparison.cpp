/*
 * Reads two tab-separated tables into rows of a key and the values to compare, pairs the rows by
 * key and lists what differs. Columns are found by their header names, so their order may differ
 * between the tables. An error in either table ends the comparison before any row is paired.
 * Otherwise the second table is indexed, the first is walked against it, and what stays unpaired
 * in the second is reported last.
 */
#include "tools/corpus/run_comparison.h"

#include <istream>
#include <map>
#include <ostream>

namespace rux {

namespace {

// Empty fields are kept, since a field is found by its position: "a", two tabs and "b" give three
// fields, the middle one empty.
std::vector<std::string> SplitTabs(const std::string& Line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = Line.find('\t', start);
        fields.push_back(Line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

// The columns that must agree; a table of an older runner without "checks" compares without it.
constexpr const char* kCompared[] = {"outcome", "error_file", "error_line", "message", "findings", "digest"};

// Values has one entry for each name in kCompared, empty where the line was too short, so two rows
// can be compared index by index.
struct TRow {
    std::string Key;
    std::vector<std::string> Values; // in the order of kCompared
};

struct TTable {
    std::vector<TRow> Rows;
    std::string Error;
};

TTable ReadTable(std::istream& In, const char* Name) {
    TTable table;
    std::string line;
    if (!std::getline(In, line)) {
        table.Error = std::string("the ") + Name + " table is empty";
        return table;
    }
    const std::vector<std::string> header = SplitTabs(line);
    auto column = [&header](std::string_view Name) -> std::ptrdiff_t {
        for (std::size_t i = 0; i < header.size(); ++i)
            if (header[i] == Name) return static_cast<std::ptrdiff_t>(i);
        return -1;
    };
    const std::ptrdiff_t path = column("path");
    const std::ptrdiff_t checks = column("checks");
    std::vector<std::ptrdiff_t> compared;
    for (const char* name : kCompared) {
        compared.push_back(column(name));
        // A missing "path" is reported ahead of any compared column, already in the first pass.
        if (compared.back() < 0 || path < 0) {
            table.Error = std::string("the ") + Name + " table has no column " + (path < 0 ? "path" : name);
            return table;
        }
    }
    while (std::getline(In, line)) {
        if (line.empty()) continue;
        const std::vector<std::string> fields = SplitTabs(line);
        // Gives an empty text for a column the table lacks (-1) and for a line with fewer fields
        // than the header.
        auto at = [&fields](std::ptrdiff_t Column) {
            return Column >= 0 && static_cast<std::size_t>(Column) < fields.size()
                       ? fields[static_cast<std::size_t>(Column)]
                       : std::string();
        };
        TRow row;
        row.Key = at(path);
        // The selection is part of the key, so one file run with different checks makes separate
        // jobs: "a.pas" with "X" becomes "a.pas [X]".
        if (const std::string selection = at(checks); !selection.empty()) row.Key += " [" + selection + "]";
        for (const std::ptrdiff_t c : compared)
            row.Values.push_back(at(c));
        table.Rows.push_back(std::move(row));
    }
    return table;
}

} // namespace

TRunComparison CompareResultTables(std::istream& First, std::istream& Second) {
    TRunComparison result;
    const TTable a = ReadTable(First, "first");
    const TTable b = ReadTable(Second, "second");
    if (!a.Error.empty() || !b.Error.empty()) {
        result.Error = a.Error.empty() ? b.Error : a.Error;
        return result;
    }
    // A key twice in one table (the same file given twice) pairs its rows in their order.
    std::map<std::string, std::vector<const TRow*>> others;
    for (const TRow& row : b.Rows)
        others[row.Key].push_back(&row);
    std::map<std::string, std::size_t> used;
    for (const TRow& row : a.Rows) {
        ++result.Jobs;
        const auto it = others.find(row.Key);
        // Counts the second table's rows already paired under this key. With three rows here and
        // two there, the third finds n at 2 and is reported as only in the first run.
        std::size_t& n = used[row.Key];
        if (it == others.end() || n >= it->second.size()) {
            result.Differences.push_back(row.Key + ": only in the first run");
            continue;
        }
        const TRow& other = *it->second[n++];
        std::string what;
        for (std::size_t i = 0; i < row.Values.size(); ++i)
            if (row.Values[i] != other.Values[i])
                what += std::string(what.empty() ? "" : ", ") + kCompared[i] + " " + row.Values[i] + " / " +
                        other.Values[i];
        if (what.empty())
            ++result.Same;
        else
            result.Differences.push_back(row.Key + ": " + what);
    }
    // Starts behind the rows already paired: of two rows with one used, only the second is
    // reported. The map gives these lines in key order, not in table order.
    for (const auto& [key, rows] : others) {
        const auto it = used.find(key);
        for (std::size_t i = it == used.end() ? 0 : it->second; i < rows.size(); ++i)
            result.Differences.push_back(key + ": only in the second run");
    }
    return result;
}

void WriteRunComparison(std::ostream& Out, const TRunComparison& C) {
    if (!C.Error.empty()) {
        Out << C.Error << '\n';
        return;
    }
    for (const std::string& line : C.Differences)
        Out << line << '\n';
    // The total counts the first table's jobs, so jobs found only in the second appear above but
    // not in these numbers.
    Out << C.Same << " of " << C.Jobs << " jobs the same\n";
}

} // namespace rux
