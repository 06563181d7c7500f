/*
 * Turns the help text files into TCheckHelp and TOptionsPageHelp records and derives the variants
 * of an example from its marked lines. Load passes each file to Add, which has SectionsOf cut the
 * text into sections and lets the file's stem choose between CheckOf and PageOf. A record is
 * stored only once its whole text has passed, so an exception leaves an earlier entry of that stem
 * as it was. The example functions at the end work on copies of a record's files and rely on marks
 * that stand in comments at the ends of lines.
 */
#include "plugin/help_texts.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "plugin/report_sections.h"

namespace rux {
namespace {

// The blank belongs to the mark, and it must start the line: "==finds" or an indented "== finds"
// is no header but plain text.
constexpr std::string_view kHeader = "== ";
constexpr std::string_view kPageNames[] = {"General",       "Reports",     "Alerts", "Reductions",
                                           "Optimizations", "Conventions", "Index"};

// A section as cut from the text, its key not yet checked. Line is the number of its header line,
// from 1, for the messages.
struct TSection {
    std::string Key;
    std::string Argument;
    std::string Body;
    int Line = 0;
};

std::string Trimmed(std::string_view S) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!S.empty() && blank(S.front()))
        S.remove_prefix(1);
    while (!S.empty() && blank(S.back()))
        S.remove_suffix(1);
    return std::string(S);
}

// A line break at the end opens no further line: "a\nb\n" gives two lines, "a\n\nb" gives three,
// an empty text none. The section parser and MarkedLines both count with it.
std::vector<std::string> LinesOf(std::string_view Text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < Text.size()) {
        std::size_t end = Text.find('\n', start);
        if (end == std::string_view::npos) end = Text.size();
        std::string line(Text.substr(start, end - start));
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The sections of a file, each body without its leading and trailing blank lines and ending in a line
// break when not empty.
std::vector<TSection> SectionsOf(const std::string& Name, std::string_view Text) {
    std::vector<TSection> sections;
    const std::vector<std::string> lines = LinesOf(Text);
    std::vector<std::string> body;
    // Gives the lines gathered so far to the section pushed last. Only the outer blank lines go;
    // inner ones and the indentation stay, since a body may be source code.
    auto close = [&] {
        if (sections.empty()) return;
        std::size_t first = 0;
        std::size_t last = body.size();
        while (first < last && Trimmed(body[first]).empty())
            ++first;
        while (last > first && Trimmed(body[last - 1]).empty())
            --last;
        std::string text;
        for (std::size_t i = first; i < last; ++i)
            text += body[i] + "\n";
        sections.back().Body = std::move(text);
        body.clear();
    };
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.starts_with(kHeader)) {
            // Must come before the push below: close writes to sections.back(), so afterwards the
            // old body would land in the new section.
            close();
            const std::string rest = Trimmed(std::string_view(line).substr(kHeader.size()));
            const std::size_t blank = rest.find(' ');
            TSection s;
            // Only the first blank splits, so an argument may hold more of them: "== control Show
            // hints" gives the key "control" and the argument "Show hints". Without a blank the
            // whole rest is the key.
            s.Key = rest.substr(0, blank);
            s.Argument = blank == std::string::npos ? std::string() : Trimmed(rest.substr(blank + 1));
            s.Line = static_cast<int>(i + 1);
            if (s.Key.empty())
                throw EHelpTextError(Name + ":" + std::to_string(i + 1) + ": a section without a key");
            sections.push_back(std::move(s));
            continue;
        }
        if (sections.empty()) {
            if (!Trimmed(line).empty())
                throw EHelpTextError(Name + ":" + std::to_string(i + 1) + ": text before the first section");
            continue;
        }
        body.push_back(line);
    }
    // No header follows the last section, so without this call its body would be lost.
    close();
    return sections;
}

// Names the line of the section's header, also when the trouble lies in its body.
[[noreturn]] void Fail(const std::string& Name, const TSection& S, const std::string& Text) {
    throw EHelpTextError(Name + ":" + std::to_string(S.Line) + ": " + Text);
}

// A file name of an example: a plain name with an extension, no folder.
bool IsPlainFileName(std::string_view Name) {
    if (Name.empty() || Name.find_first_of("/\\: ") != std::string_view::npos) return false;
    if (Name.front() == '.') return false;
    return Name.find('.') != std::string_view::npos;
}

// Keeps the files in the order of their sections. Names are compared within one list only, so a
// clean file may repeat the name of a reported one, which is how CleanExample knows what to
// replace.
void AddFile(const std::string& Name, const TSection& S, std::vector<THelpSourceFile>& Files) {
    if (!IsPlainFileName(S.Argument)) Fail(Name, S, "\"" + S.Argument + "\" is no plain file name");
    for (const THelpSourceFile& f : Files)
        if (f.Name == S.Argument) Fail(Name, S, "the file " + S.Argument + " is given twice");
    if (S.Body.empty()) Fail(Name, S, "the file " + S.Argument + " is empty");
    Files.push_back({S.Argument, S.Body});
}

// A filled field is the sign of an earlier section; that works because an empty body is refused.
void SetOnce(const std::string& Name, const TSection& S, std::string& Field) {
    if (!Field.empty()) Fail(Name, S, "a second " + S.Key + " section");
    if (S.Body.empty()) Fail(Name, S, "an empty " + S.Key + " section");
    Field = S.Body;
}

// The sections may come in any order, so the rules that tie them together are checked after the
// loop.
TCheckHelp CheckOf(const std::string& Name, const std::string& Code, const std::vector<TSection>& Sections) {
    TCheckHelp h;
    h.Code = Code;
    for (const TSection& s : Sections) {
        if (s.Key == "finds") {
            SetOnce(Name, s, h.Finds);
        } else if (s.Key == "matters") {
            SetOnce(Name, s, h.Matters);
        } else if (s.Key == "options") {
            SetOnce(Name, s, h.Options);
        } else if (s.Key == "notes") {
            SetOnce(Name, s, h.Notes);
        } else if (s.Key == "unreported") {
            SetOnce(Name, s, h.Unreported);
        } else if (s.Key == "twin") {
            if (ReportSectionByCode(s.Argument) == nullptr) Fail(Name, s, "the twin needs a check code");
            h.TwinCode = s.Argument;
            SetOnce(Name, s, h.Twin);
        } else if (s.Key == "reported") {
            AddFile(Name, s, h.Reported);
        } else if (s.Key == "clean") {
            AddFile(Name, s, h.Clean);
        } else if (s.Key == "named") {
            std::istringstream words(s.Argument);
            for (std::string w; words >> w;) {
                const std::size_t colon = w.rfind(':');
                // The 0 is needed: for "Main.dpr:" and for a number too large for int, from_chars
                // leaves line untouched while its ptr still reaches the end, so only the test for
                // line <= 0 refuses them. "Main.dpr:12a" fails earlier, as ptr stops at the "a".
                int line = 0;
                const char* end = w.data() + w.size();
                if (colon == std::string::npos || colon == 0 ||
                    std::from_chars(w.data() + colon + 1, end, line).ptr != end || line <= 0)
                    Fail(Name, s, "the named line " + w + " is no FILE:LINE");
                h.Named.emplace_back(w.substr(0, colon), line);
            }
            if (h.Named.empty() || !s.Body.empty())
                Fail(Name, s, "a named section lists FILE:LINE and has no body");
        } else if (s.Key == "run") {
            std::istringstream words(s.Argument);
            for (std::string w; words >> w;) {
                // The first "=" splits, so "A=b=c" gives the key "A" and the value "b=c". A value
                // can be empty but cannot hold blanks, which separate the options.
                const std::size_t eq = w.find('=');
                if (eq == std::string::npos || eq == 0)
                    Fail(Name, s, "the run option " + w + " is no KEY=VALUE");
                h.RunOptions.emplace_back(w.substr(0, eq), w.substr(eq + 1));
            }
            if (!s.Body.empty()) Fail(Name, s, "a run section has no body");
        } else {
            Fail(Name, s, "unknown section " + s.Key);
        }
    }
    if (h.Finds.empty()) throw EHelpTextError(Name + ": no finds section");
    if (!h.Unreported.empty() && (!h.Reported.empty() || !h.Clean.empty()))
        throw EHelpTextError(Name + ": a check that is not reported has no examples");
    // Both lists or neither: a check without any example passes.
    if (h.Reported.empty() != h.Clean.empty())
        throw EHelpTextError(Name + ": a reported example needs its clean one, and the other way round");
    // A named section does not replace the marks, because SilencedExample finds the lines for its
    // marker by them.
    if (!h.Reported.empty() && MarkedLines(h.Reported).empty())
        throw EHelpTextError(Name + ": the reported example marks no line with " +
                             std::string(kReportedLineMark));
    return h;
}

TOptionsPageHelp PageOf(const std::string& Name, const std::string& Page,
                        const std::vector<TSection>& Sections) {
    TOptionsPageHelp p;
    p.Name = Page;
    for (const TSection& s : Sections) {
        if (s.Key == "intro") {
            SetOnce(Name, s, p.Intro);
        } else if (s.Key == "control") {
            if (s.Argument.empty()) Fail(Name, s, "a control needs its caption");
            if (s.Body.empty()) Fail(Name, s, "the control " + s.Argument + " says nothing");
            p.Controls.emplace_back(s.Argument, s.Body);
        } else {
            Fail(Name, s, "unknown section " + s.Key);
        }
    }
    return p;
}

} // namespace

bool IsOptionsPageTextName(std::string_view Name) {
    return std::find(std::begin(kPageNames), std::end(kPageNames), Name) != std::end(kPageNames);
}

THelpTexts THelpTexts::Load(const std::string& Folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_directory(Folder, error))
        throw EHelpTextError("the help texts folder " + Folder + " does not exist");
    std::vector<fs::path> files;
    for (const fs::directory_entry& e : fs::directory_iterator(Folder, error))
        if (e.is_regular_file() && e.path().extension() == ".txt") files.push_back(e.path());
    // The directory iterator promises no order; sorted, the same faulty file is reported first on
    // each run.
    std::sort(files.begin(), files.end());
    THelpTexts texts;
    for (const fs::path& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        // Catches a file that could not be opened. An empty file gets through as an empty text,
        // which for a check then fails on the missing finds section.
        if (!in) throw EHelpTextError("cannot read " + path.string());
        texts.Add(path.filename().string(), s.str());
    }
    return texts;
}

void THelpTexts::Add(const std::string& Name, std::string_view Text) {
    const std::string stem = Name.ends_with(".txt") ? Name.substr(0, Name.size() - 4) : Name;
    const std::vector<TSection> sections = SectionsOf(Name, Text);
    if (IsOptionsPageTextName(stem)) {
        FPages[stem] = PageOf(Name, stem, sections);
        return;
    }
    const TReportSection* section = ReportSectionByCode(stem);
    // The stem becomes the key that Check looks up, so it must equal the section's Code exactly;
    // finding a section is not enough.
    if (section == nullptr || section->Code != stem)
        throw EHelpTextError(Name + ": named after neither a check nor a page of the options");
    FChecks[stem] = CheckOf(Name, stem, sections);
}

// The pointer leads into the map: adding other texts leaves it valid, while adding the same stem
// again overwrites the record behind it.
const TCheckHelp* THelpTexts::Check(std::string_view Code) const {
    const auto it = FChecks.find(std::string(Code));
    return it == FChecks.end() ? nullptr : &it->second;
}

const TOptionsPageHelp* THelpTexts::Page(std::string_view Name) const {
    const auto it = FPages.find(std::string(Name));
    return it == FPages.end() ? nullptr : &it->second;
}

// With Main.dpr and A.pas reported and A.pas and B.pas clean, the result is Main.dpr as reported,
// the clean A.pas, then B.pas. Main.dpr keeps its marks.
std::vector<THelpSourceFile> CleanExample(const TCheckHelp& Help) {
    std::vector<THelpSourceFile> files = Help.Reported;
    for (const THelpSourceFile& clean : Help.Clean) {
        const auto same = std::find_if(files.begin(), files.end(),
                                       [&](const THelpSourceFile& f) { return f.Name == clean.Name; });
        if (same != files.end())
            same->Text = clean.Text;
        else
            files.push_back(clean);
    }
    return files;
}

// With the mark "// <-", "X := 1; // <- here" becomes "X := 1; // DGXOFF WARN7": the text after
// the mark goes, the blank before it stays.
std::string SilencedLine(std::string_view Line, std::string_view Mark, std::string_view Marker,
                         std::string_view Code) {
    const std::size_t mark = Line.find(Mark);
    if (mark == std::string_view::npos) return std::string(Line);
    return std::string(Line.substr(0, mark)) + "// " + std::string(Marker) + " " + std::string(Code);
}

std::string UnmarkedLine(std::string_view Line, std::string_view Mark) {
    const std::size_t mark = Line.find(Mark);
    if (mark == std::string_view::npos) return std::string(Line);
    std::string_view code = Line.substr(0, mark);
    while (!code.empty() && (code.back() == ' ' || code.back() == '\t'))
        code.remove_suffix(1);
    return std::string(code);
}

std::vector<THelpSourceFile> SilencedExample(const TCheckHelp& Help, std::string_view Marker) {
    // Decided for the whole example: one kSilenceLineMark in any file sends the marker to such
    // lines alone, and the kReportedLineMark lines merely lose their marks.
    const bool elsewhere = !MarkedLines(Help.Reported, kSilenceLineMark).empty();
    const std::string_view silenced = elsewhere ? kSilenceLineMark : kReportedLineMark;
    const std::string_view dropped = elsewhere ? kReportedLineMark : kSilenceLineMark;
    std::vector<THelpSourceFile> files = Help.Reported;
    for (THelpSourceFile& f : files) {
        std::string text;
        // Each line yields exactly one line, even when only a mark stood on it, so the line
        // numbers match those of the reported example.
        for (const std::string& line : LinesOf(f.Text))
            text += UnmarkedLine(SilencedLine(line, silenced, Marker, Help.Code), dropped) + "\n";
        f.Text = std::move(text);
    }
    return files;
}

// Counts lines within each example file, not within the help text that holds it, and lists a line
// once however many marks it has.
std::vector<std::pair<std::string, int>> MarkedLines(const std::vector<THelpSourceFile>& Files,
                                                     std::string_view Mark) {
    std::vector<std::pair<std::string, int>> marked;
    for (const THelpSourceFile& f : Files) {
        const std::vector<std::string> lines = LinesOf(f.Text);
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i].find(Mark) != std::string::npos)
                marked.emplace_back(f.Name, static_cast<int>(i + 1));
    }
    return marked;
}

} // namespace rux
