#include "tools/corpus/run_findings.h"

#include <charconv>
#include <cstring>

namespace rux {

namespace {

constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;

char Blanked(char C) {
    return C == '\t' || C == '\n' || C == '\r' ? ' ' : C;
}

// Appends the field with its tabs and line breaks made blanks.
void AppendField(std::string& Row, std::string_view Text) {
    const std::size_t start = Row.size();
    Row += Text;
    char* const p = Row.data() + start;
    const std::size_t n = Text.size();
    std::size_t i = 0;
    // Such characters are rare: eight bytes are passed over at once while none of them is below 14,
    // one more than '\r' (a byte-wise "less than" test on the word; bytes of 0x80 and up never match).
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    for (; i + 8 <= n; i += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + i, sizeof w);
        if (((w - kOnes * 14) & ~w & kOnes * 0x80) == 0) continue;
        for (std::size_t k = i; k < i + 8; ++k)
            p[k] = Blanked(p[k]);
    }
    for (; i < n; ++i)
        p[i] = Blanked(p[i]);
}

// "file:line: CODE text [element]", the element part only when there is one.
std::string ExampleText(const TMessageLine& Finding) {
    std::string text =
        Finding.File + ':' + std::to_string(Finding.Line) + ": " + Finding.Code + ' ' + Finding.Text;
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
    // FNV-1a, byte by byte, in a local that the loop keeps in a register.
    std::uint64_t h = FDigest;
    for (const char c : Text) {
        h ^= static_cast<unsigned char>(c);
        h *= kFnvPrime;
    }
    h ^= '\n';
    h *= kFnvPrime;
    FDigest = h;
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
        if (FTable) {
            // One row buffer for the run: it keeps its storage from one finding to the next.
            FRow.clear();
            AppendFindingRow(FRow, FProject, Line);
            FTable->write(FRow.data(), static_cast<std::streamsize>(FRow.size()));
        }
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

void AppendFindingRow(std::string& Row, std::string_view Project, const TMessageLine& Finding) {
    AppendField(Row, Project);
    Row += '\t';
    AppendField(Row, Finding.File);
    Row += '\t';
    char number[16];
    const auto [end, error] = std::to_chars(number, number + sizeof number, Finding.Line);
    Row.append(number, error == std::errc() ? end : number);
    Row += '\t';
    AppendField(Row, Finding.Code);
    Row += '\t';
    AppendField(Row, Finding.Text);
    Row += '\t';
    AppendField(Row, Finding.Element);
    Row += '\n';
}

void WriteFindingRow(std::ostream& Out, std::string_view Project, const TMessageLine& Finding) {
    std::string row;
    AppendFindingRow(row, Project, Finding);
    Out.write(row.data(), static_cast<std::streamsize>(row.size()));
}

} // namespace rux
