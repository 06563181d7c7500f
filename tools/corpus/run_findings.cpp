#include "tools/corpus/run_findings.h"


namespace rux {

namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

void WriteField(std::ostream& Out, std::string_view Text) {
    for (const char c : Text)
        Out.put(c == '\t' || c == '\n' || c == '\r' ? ' ' : c);
}

// "file:line: CODE text [element]", the element part only when there is one.
std::string ExampleText(const TMessageLine& Finding) {
    std::string text = Finding.File + ':' + std::to_string(Finding.Line) + ": " + Finding.Code + ' ' + Finding.Text;
    if (!Finding.Element.empty()) text += " [" + Finding.Element + ']';
    return text;
}

bool AnnouncesModule(std::string_view Line) {
    for (std::size_t i = 0; i < kModuleProgressHeaders; ++i)
        if (Line.starts_with(kProgressHeaders[i])) return true;
    return false;
}

} // namespace

void TRunFindings::Digest(std::string_view Text) {
    if (!FAnyLine) FDigest = kFnvOffset;
    FAnyLine = true;
    for (const char c : Text) {
        FDigest ^= static_cast<unsigned char>(c);
        FDigest *= kFnvPrime;
    }
    FDigest ^= '\n';
    FDigest *= kFnvPrime;
}

void TRunFindings::Take(std::string_view Raw, const TMessageLine& Line) {
    switch (Line.Kind) {
    case TMessageLine::TKind::Finding: {
        Digest(Raw);
        auto [it, added] = FIndexOfCode.try_emplace(Line.Code, FFindings.size());
        if (added) {
            std::string example = ExampleText(Line);
            if (example.size() > kMaxFindingExample) example.resize(kMaxFindingExample);
            FFindings.push_back({Line.Code, 0, std::move(example)});
        }
        ++FFindings[it->second].Count;
        if (FTable) WriteFindingRow(*FTable, FProject, Line);
        return;
    }
    case TMessageLine::TKind::Statistics: {
        // "Parsed N lines in T seconds (R lines/sec)": the times differ from run to run.
        const std::size_t in = Line.Text.find(" in ");
        Digest(std::string_view(Line.Text).substr(0, in));
        return;
    }
    case TMessageLine::TKind::Progress:
        // The modules are announced by the analysis thread in parse order; the other captions come
        // from whichever thread is at work.
        if (AnnouncesModule(Raw)) Digest(Raw);
        return;
    case TMessageLine::TKind::Busy:
        return;
    case TMessageLine::TKind::Error:
    case TMessageLine::TKind::End:
    case TMessageLine::TKind::Status:
        Digest(Raw);
        return;
    }
}

void TRunFindings::WriteTo(std::ostream* Table, std::string Project) {
    FTable = Table;
    FProject = std::move(Project);
}

void TRunFindings::Conclude(TCorpusResult& Result) const {
    Result.Findings = FFindings;
    Result.Digest = FAnyLine ? FDigest : 0;
}

void WriteFindingRow(std::ostream& Out, std::string_view Project, const TMessageLine& Finding) {
    WriteField(Out, Project);
    Out.put('\t');
    WriteField(Out, Finding.File);
    Out << '\t' << Finding.Line << '\t';
    WriteField(Out, Finding.Code);
    Out.put('\t');
    WriteField(Out, Finding.Text);
    Out.put('\t');
    WriteField(Out, Finding.Element);
    Out.put('\n');
}

} // namespace rux
