#include "tools/corpus/message_classifier.h"

#include <charconv>

namespace rux {

namespace {

constexpr std::string_view kErrorLinePrefix = "@0;";
constexpr std::string_view kSyntaxErrorText = "Syntax error type #";
constexpr std::string_view kStatisticsPrefix = "===Parsed ";
// The longest failure text kept: the reason is for people, and a hostile unit must not make it grow.
constexpr std::size_t kMaxFailureText = 2000;

bool StartsWith(std::string_view Text, std::string_view Prefix) {
    return Text.substr(0, Prefix.size()) == Prefix;
}

std::int64_t ParseNumber(std::string_view Text) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
    if (error != std::errc() || end == Text.data()) return -1;
    return value;
}

// "@0;;" + file + ";;" + text + ";" + line + ";0 for " + compiler: the parser's error line. The token in
// the text may itself hold ";" (a string literal), so the line is found from the end.
bool SplitSyntaxErrorLine(std::string_view Line, std::string& File, std::int64_t& ErrorLine,
                          std::string& Text) {
    const std::size_t textStart = Line.find(kSyntaxErrorText);
    if (textStart == std::string_view::npos || textStart < 6) return false;
    // Between "@0;;" and ";;" + text.
    File.assign(Line.substr(4, textStart - 6));
    std::string_view rest = Line.substr(textStart);
    const std::size_t tail = rest.rfind(";0 for ");
    if (tail != std::string_view::npos) rest = rest.substr(0, tail);
    const std::size_t lineMark = rest.rfind(';');
    if (lineMark == std::string_view::npos) {
        Text.assign(rest);
        ErrorLine = 0;
        return true;
    }
    ErrorLine = std::max<std::int64_t>(0, ParseNumber(rest.substr(lineMark + 1)));
    Text.assign(rest.substr(0, lineMark));
    return true;
}

} // namespace

bool IsProgressLine(std::string_view Line) {
    static constexpr std::string_view kHeaders[] = {
        "Parsing main module:",  "Parsing unit interface:",        "Parsing unit implementation:",
        "Parsing form file:",    "Preparing for reports..",        "Analyzing expressions",
        "Processing expression", "Processing constant expression",
    };
    for (const std::string_view header : kHeaders)
        if (StartsWith(Line, header)) return true;
    return false;
}

void TMessageClassifier::NoteModule(std::string_view Line) {
    static constexpr std::string_view kModuleHeaders[] = {
        "Parsing main module:", "Parsing unit interface:", "Parsing unit implementation:"};
    for (const std::string_view header : kModuleHeaders) {
        if (!StartsWith(Line, header)) continue;
        std::string_view name = Line.substr(header.size());
        while (!name.empty() && name.front() == ' ')
            name.remove_prefix(1);
        while (!name.empty() && name.back() == ' ')
            name.remove_suffix(1);
        if (name.empty()) return;
        std::string key(name);
        for (char& c : key)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (FModuleKeys.insert(std::move(key)).second) FModules.emplace_back(name);
        return;
    }
}

void TMessageClassifier::Take(std::string_view Line) {
    if (FEnd != TEnd::None) return;
    if (!Line.empty() && Line[0] == '#') {
        const std::string_view count = Line.substr(1);
        if (!count.empty() && ParseNumber(count) >= 0) {
            FEnd = TEnd::Completed;
        } else {
            FEnd = TEnd::Failed;
        }
        return;
    }
    if (StartsWith(Line, kStatisticsPrefix)) {
        const std::string_view rest = Line.substr(kStatisticsPrefix.size());
        FParsedLines = ParseNumber(rest.substr(0, rest.find(' ')));
        return;
    }
    if (StartsWith(Line, kErrorLinePrefix)) {
        if (FSyntaxError) return;
        std::string text;
        if (SplitSyntaxErrorLine(Line, FErrorFile, FErrorLine, text)) {
            FSyntaxError = true;
            FFailure = std::move(text);
        } else if (FFailure.empty()) {
            // "@0;;;;" + message + ";0;0": the worker's error line.
            std::string_view message = Line.substr(kErrorLinePrefix.size());
            while (!message.empty() && message.front() == ';')
                message.remove_prefix(1);
            if (message.size() >= 4 && message.substr(message.size() - 4) == ";0;0") message.remove_suffix(4);
            FFailure.assign(message.substr(0, kMaxFailureText));
        }
        // An error line ends the run for the host.
        if (FEnd == TEnd::None && !FSyntaxError) FEnd = TEnd::Failed;
        return;
    }
    if (!Line.empty() && Line[0] == '@') {
        ++FIssues;
        return;
    }
    if (IsProgressLine(Line)) {
        NoteModule(Line);
        return;
    }
    if (FFailure.empty()) FFailure.assign(Line.substr(0, kMaxFailureText));
}

void TMessageClassifier::Conclude(TCorpusResult& Result) const {
    Result.ParsedLines = FParsedLines;
    Result.Issues = FIssues;
    Result.ErrorFile.clear();
    Result.ErrorLine = 0;
    Result.Message.clear();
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
