/*
 * Folds the message lines of a run into a few fields and turns them into one outcome. Take sorts a
 * line by its kind: an end line or a plain error closes the run, a syntax error fills place and
 * text, and a progress line goes through NoteModule into the module list. Once FEnd is set, later
 * lines change nothing. Conclude only reads the fields, so the result covers just the lines taken
 * before it.
 */
#include "tools/corpus/message_classifier.h"

#include <charconv>
#include <optional>

#include "engine/api/message_lines.h"

namespace rux {

namespace {

// The longest failure text kept: the reason is for people, and a hostile unit must not make it grow.
constexpr std::size_t kMaxFailureText = 2000;
constexpr std::string_view kParsedPrefix = "Parsed ";

// The digits at the start count and what follows them is ignored; text that starts with no number,
// or one too large, gives -1, the value FParsedLines has before any statistics line.
std::int64_t LeadingNumber(std::string_view Text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
    if (error != std::errc() || end == Text.data()) return -1;
    return value;
}

} // namespace

void TMessageClassifier::NoteModule(std::string_view Line) {
    for (std::size_t i = 0; i < kModuleProgressHeaders; ++i) {
        const std::string_view header = kProgressHeaders[i];
        if (!Line.starts_with(header)) continue;
        std::string_view name = Line.substr(header.size());
        while (!name.empty() && name.front() == ' ')
            name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        if (name.empty()) return;
        std::string key(name);
        for (char& c : key)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        // The set holds the lower-case key, the list the spelling seen first: "SysUtils" followed
        // by "SYSUTILS" leaves only "SysUtils".
        if (FModuleKeys.insert(std::move(key)).second) FModules.emplace_back(name);
        return;
    }
}

void TMessageClassifier::Take(std::string_view Line) {
    if (FEnd != TEnd::None) return;
    Take(Line, ReadMessageLine(Line));
}

void TMessageClassifier::Take(std::string_view Line, const TMessageLine& Parsed) {
    if (FEnd != TEnd::None) return;
    const TMessageLine& line = Parsed;
    switch (line.Kind) {
    case TMessageLine::TKind::End:
        // An end line without an issue count, or with a negative one, means failure; a count of 0
        // is a completed run.
        FEnd = line.IssueCount && *line.IssueCount >= 0 ? TEnd::Completed : TEnd::Failed;
        return;
    case TMessageLine::TKind::Statistics:
        // Other statistics text leaves the switch and can become the failure reason, like plain
        // text.
        if (!line.Text.starts_with(kParsedPrefix)) break;
        {
            const std::string_view rest = std::string_view(line.Text).substr(kParsedPrefix.size());
            // For "Parsed 1200 lines" the rest is "1200 lines", cut at its first blank to "1200".
            FParsedLines = LeadingNumber(rest.substr(0, rest.find(' ')));
        }
        return;
    case TMessageLine::TKind::Error:
        if (FSyntaxError) return;
        // A syntax error replaces a reason noted earlier and leaves FEnd open, so the lines after
        // it are still taken.
        if (std::optional<TSyntaxErrorLine> error = ReadSyntaxErrorLine(Line)) {
            FSyntaxError = true;
            FErrorFile = std::move(error->File);
            FErrorLine = error->Line;
            FFailure = std::move(error->Text);
        } else if (FFailure.empty()) {
            // The worker's error line.
            FFailure.assign(std::string_view(line.Text).substr(0, kMaxFailureText));
        }
        // An error line ends the run for the host.
        if (FEnd == TEnd::None && !FSyntaxError) FEnd = TEnd::Failed;
        return;
    case TMessageLine::TKind::Finding:
        ++FIssues;
        return;
    case TMessageLine::TKind::Progress:
        NoteModule(Line);
        return;
    case TMessageLine::TKind::Busy:
    case TMessageLine::TKind::Status:
        break;
    }
    if (FFailure.empty()) FFailure.assign(Line.substr(0, kMaxFailureText));
}

void TMessageClassifier::Conclude(TCorpusResult& Result) const {
    Result.ParsedLines = FParsedLines;
    Result.Issues = FIssues;
    Result.ErrorFile.clear();
    Result.ErrorLine = 0;
    Result.Message.clear();
    // Tested first, because a syntax error outranks whatever the end line said.
    if (FSyntaxError) {
        Result.Outcome = TCorpusOutcome::SyntaxError;
        Result.ErrorFile = FErrorFile;
        Result.ErrorLine = FErrorLine;
        Result.Message = FFailure;
        return;
    }
    if (FEnd == TEnd::Completed) {
        Result.Outcome = TCorpusOutcome::Ok;
        return;
    }
    Result.Outcome = TCorpusOutcome::Failed;
    Result.Message = FEnd == TEnd::None && FFailure.empty() ? "the run sent no end line" : FFailure;
    if (Result.Message.empty()) Result.Message = "the run ended without a reason";
}

} // namespace rux
