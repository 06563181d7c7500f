// What one engine run found, as the corpus runner keeps it: the number of findings of each check with
// the first of them as an example, a digest of every line of the run that must be the same in two runs
// of one input, and, when asked, every finding as one tab-separated line of the findings table.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/api/message_lines.h"
#include "tools/corpus/corpus_job.h"

namespace rux {

// The longest example text kept: a finding's text and element come from the input.
inline constexpr std::size_t kMaxFindingExample = 400;

class TRunFindings {
public:
    // Every line of the run, with what ReadMessageLine made of it.
    void Take(std::string_view Raw, const TMessageLine& Line);

    // Each finding also goes to Table (one line of the findings table, its first field Project).
    void WriteTo(std::ostream* Table, std::string Project);

    // Fills Findings and Digest.
    void Conclude(TCorpusResult& Result) const;

private:
    void Digest(std::string_view Text);

    std::vector<TCodeFindings> FFindings;
    std::unordered_map<std::string, std::size_t> FIndexOfCode;
    std::uint64_t FDigest = 0;
    bool FAnyLine = false;
    std::ostream* FTable = nullptr;
    std::string FProject;
    std::string FRow;
};

// The columns of the findings table: project, file, line, code, text, element.
inline constexpr std::string_view kFindingsTableHeader = "project\tfile\tline\tcode\ttext\telement\n";

// One finding as a line of the findings table; tabs and line breaks inside fields become blanks.
void WriteFindingRow(std::ostream& Out, std::string_view Project, const TMessageLine& Finding);
// The same row appended to Row.
void AppendFindingRow(std::string& Row, std::string_view Project, const TMessageLine& Finding);

} // namespace rux
