/*
 * Folds the findings of many jobs into one ranking per check code and prints it. SummarizeFindings
 * walks jobs and results side by side, asks CodeBaseOf for the folder name each job is booked
 * under, and sums into one entry per code. The entries are sorted only after the last job, and
 * WriteFindingsSummary prints them in the order it receives, so the ranking is settled before
 * printing.
 */
#include "tools/corpus/findings_summary.h"

#include <algorithm>
#include <map>
#include <ostream>
#include <unordered_map>

#include "tools/corpus/corpus_format.h"

namespace rux {

namespace {

// A root given as "/src/" must equal "/src", because the prefix test below expects the slash right
// after the root. "/" itself is kept, so the result is empty only for empty input.
std::string WithoutTrailingSlashes(std::string Path) {
    while (Path.size() > 1 && Path.back() == '/')
        Path.pop_back();
    return Path;
}

std::string LastComponent(const std::string& Path) {
    const std::size_t slash = Path.rfind('/');
    return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

} // namespace

std::string CodeBaseOf(const std::string& Path, const std::vector<std::string>& Roots) {
    std::string best;
    for (const std::string& given : Roots) {
        const std::string root = WithoutTrailingSlashes(given);
        // The root is the job itself, as when a single file was given; no longer root can hold it,
        // so the search ends here.
        if (Path == root) return LastComponent(root);
        // The longest root wins, so that nested roots name the inner code base.
        if (root.size() > best.size() && Path.size() > root.size() &&
            Path.compare(0, root.size(), root) == 0 && (Path[root.size()] == '/' || root == "/"))
            best = root;
    }
    // Without a root "/x/y/a.pas" gives "y" and "/a.pas" gives "/". For a bare "a.pas" npos + 1
    // wraps to 0, so the name is empty.
    if (best.empty()) {
        const std::size_t slash = Path.rfind('/');
        return slash == std::string::npos || slash == 0 ? Path.substr(0, slash + 1)
                                                        : LastComponent(Path.substr(0, slash));
    }
    // Skips the root and its slash; "/" is already its own slash. With root "/src",
    // "/src/lib/a.pas" gives "lib", while "/src/a.pas" has no further slash and gives "src".
    const std::size_t start = best == "/" ? 1 : best.size() + 1;
    const std::size_t slash = Path.find('/', start);
    if (slash == std::string::npos) return LastComponent(best);
    return Path.substr(start, slash - start);
}

TFindingsSummary SummarizeFindings(const std::vector<TCorpusJob>& Jobs,
                                   const std::vector<TCorpusResult>& Results, std::size_t Selection,
                                   const std::vector<std::string>& Roots) {
    TFindingsSummary s;
    struct TCode {
        TCodeSummary Summary;
        std::map<std::string, std::int64_t> CodeBases;
    };
    std::vector<TCode> codes;
    // Holds positions rather than pointers, since codes moves its entries when it grows.
    std::unordered_map<std::string, std::size_t> indexOf;
    for (std::size_t i = 0; i < Jobs.size() && i < Results.size(); ++i) {
        if (Jobs[i].Selection != Selection) continue;
        ++s.Jobs;
        const TCorpusResult& r = Results[i];
        if (r.Findings.empty()) continue;
        ++s.JobsWithFindings;
        const std::string codeBase = CodeBaseOf(Jobs[i].Path, Roots);
        for (const TCodeFindings& f : r.Findings) {
            auto [it, added] = indexOf.try_emplace(f.Code, codes.size());
            if (added) codes.push_back({{f.Code, 0, 0, {}, {}}, {}});
            TCode& code = codes[it->second];
            code.Summary.Count += f.Count;
            // Counts a job once per code as long as its result lists each code only once.
            ++code.Summary.Jobs;
            code.CodeBases[codeBase] += f.Count;
            if (code.Summary.Examples.size() < kFindingExamples && !f.Example.empty())
                code.Summary.Examples.push_back(f.Example);
            s.Findings += f.Count;
        }
    }
    for (TCode& code : codes) {
        for (const auto& [name, count] : code.CodeBases)
            code.Summary.CodeBases.push_back({name, count});
        // The map delivers the names in ascending order, and the stable sort keeps that order
        // among equal counts.
        std::stable_sort(code.Summary.CodeBases.begin(), code.Summary.CodeBases.end(),
                         [](const TCodeBaseCount& A, const TCodeBaseCount& B) { return A.Count > B.Count; });
        s.Codes.push_back(std::move(code.Summary));
    }
    // Each code occurs once here, so the tie-break leaves no two entries equal and the output is
    // the same on every run.
    std::sort(s.Codes.begin(), s.Codes.end(), [](const TCodeSummary& A, const TCodeSummary& B) {
        return A.Count != B.Count ? A.Count > B.Count : A.Code < B.Code;
    });
    return s;
}

void WriteFindingsSummary(std::ostream& Out, const TFindingsSummary& S, const std::string& Label) {
    Out << "\nfindings with " << Label << ": " << Grouped(S.Findings) << " in " << S.JobsWithFindings
        << " of " << S.Jobs << " jobs, " << S.Codes.size() << " codes\n";
    for (const TCodeSummary& code : S.Codes) {
        Out << "  " << code.Code << "  " << Grouped(code.Count) << " in " << code.Jobs
            << (code.Jobs == 1 ? " job:" : " jobs:");
        for (std::size_t i = 0; i < code.CodeBases.size(); ++i)
            Out << (i == 0 ? " " : ", ") << code.CodeBases[i].CodeBase << ' '
                << Grouped(code.CodeBases[i].Count);
        Out << '\n';
        for (const std::string& example : code.Examples)
            Out << "      " << example << '\n';
    }
}

} // namespace rux
