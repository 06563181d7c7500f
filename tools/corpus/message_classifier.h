// Reads the message lines of one engine run as they arrive and tells how the run ended: with its end
// line, with a syntax error (file, line, text), or with another error; and which modules it parsed.
// Issue lines are only counted, so that a run with many findings costs no memory here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "tools/corpus/corpus_job.h"

namespace rux {

struct TMessageLine;

class TMessageClassifier {
public:
    void Take(std::string_view Line);
    // The same with the line already read by ReadMessageLine.
    void Take(std::string_view Line, const TMessageLine& Parsed);

    // The outcome, error place and message, parsed lines and issue count of the lines taken so far.
    // A run that sent no end line counts as failed.
    void Conclude(TCorpusResult& Result) const;

    // The names of the modules that the run announced, each once, in the order of their first
    // announcement.
    const std::vector<std::string>& Modules() const { return FModules; }

private:
    void NoteModule(std::string_view Line);

    enum class TEnd : std::uint8_t { None, Completed, Failed };
    TEnd FEnd = TEnd::None;
    bool FSyntaxError = false;
    std::string FErrorFile;
    std::int64_t FErrorLine = 0;
    // The first error line or other plain text before the end line: the reason of a failure.
    std::string FFailure;
    std::int64_t FParsedLines = -1;
    std::int64_t FIssues = 0;
    std::vector<std::string> FModules;
    std::unordered_set<std::string> FModuleKeys;
};

} // namespace rux
