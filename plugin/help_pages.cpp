/*
 * Turns the section catalogue, the help numbers and the loaded help texts into HTML pages and
 * writes them to a folder. WriteHelpPages removes old pages, then writes the index and one page
 * for each number from HelpPageContexts. HelpPage chooses between an options page and a page of
 * checks; both build a body string and wrap it with Document. Marked-up prose runs through Prose,
 * InlineText and LinkedCodes, which escape it themselves, so they must be given plain text and
 * their result must not be escaped again.
 */
#include "plugin/help_pages.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "foundation/exceptions.h"
#include "foundation/platform/host_files.h"
#include "plugin/help_contexts.h"
#include "plugin/help_folder.h"
#include "plugin/report_sections.h"
#include "plugin/section_lists.h"

namespace rux {
namespace {

constexpr std::string_view kHelpTitle = "Ruleguard Help";
// Indexed by the same page number as kOptionsPageHelpContexts, so the order of the two must match.
// The names are also the keys with which OptionsPage asks for a page's text.
constexpr std::string_view kPageNames[] = {"General",    "Reports",       "Alerts",
                                           "Reductions", "Optimizations", "Conventions"};

// The selectors belong to markup written below: p.file and the mark inside pre come from Code, dt
// from PageText.
const char* const kStyle =
    "<style>\n"
    "body { font-family: sans-serif; max-width: 60em; margin: 1em auto; padding: 0 1em; }\n"
    "pre { background: #f4f4f4; padding: 0.5em; overflow-x: auto; }\n"
    "pre mark { background: #ffe08a; }\n"
    "p.file { margin-bottom: 0; font-weight: bold; }\n"
    "dt { font-weight: bold; margin-top: 0.6em; }\n"
    "</style>\n";

// Works byte by byte; the four replaced characters are ASCII, so multi-byte UTF-8 passes through
// whole. Escaping twice would show: "<" becomes "&lt;" and then "&amp;lt;".
std::string Escaped(std::string_view Text) {
    std::string out;
    for (char c : Text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string Title(const TReportSection& S) {
    return SectionTitle(S.Category, S.Index, false, "subprogram");
}

std::string CategoryText(const TReportSection& S) {
    static constexpr std::string_view kKinds[] = {"", "strong warnings", "warnings", "memory",
                                                  "form-control warnings"};
    std::string text(CategoryName(S.Category));
    // The size test keeps AlertKind inside the table before it is used as an index.
    if (S.Category == kSectionCategoryAlerts && S.AlertKind < std::size(kKinds))
        text += " (" + std::string(kKinds[S.AlertKind]) + ")";
    return text;
}

// Html goes in as it stands, so the caller escapes it first.
std::string PageLink(std::int32_t Context, const std::string& Html) {
    return "<a href=\"" + std::to_string(Context) + ".html\">" + Html + "</a>";
}

// The cast is needed because std::isalnum is undefined for negative values, which bytes of UTF-8
// text can be where char is signed.
bool IsWordChar(char C) {
    return std::isalnum(static_cast<unsigned char>(C)) != 0 || C == '_';
}

// Escaped text in which every check code that has a page ("WARN8") links to it.
std::string LinkedCodes(std::string_view Text, const TReportSection* Self) {
    std::string out;
    std::size_t i = 0;
    while (i < Text.size()) {
        // A code starts at a word boundary and has four prefix letters and at least one digit,
        // hence the five characters. The length test stands before the reads that rely on it.
        if ((i == 0 || !IsWordChar(Text[i - 1])) && i + 5 <= Text.size() &&
            IsReportSectionPrefix(Text.substr(i, 4)) &&
            std::isdigit(static_cast<unsigned char>(Text[i + 4])) != 0) {
            std::size_t end = i + 4;
            // Takes all the digits, so "WARN12" is looked up as a whole and never as WARN1
            // followed by a 2.
            while (end < Text.size() && std::isdigit(static_cast<unsigned char>(Text[end])) != 0)
                ++end;
            const std::string_view code = Text.substr(i, end - i);
            const TReportSection* s = ReportSectionByCode(code);
            // Text such as "WARN8x" stays unlinked because a word character follows the digits.
            // Self is left out so that a page does not link to itself, and a section with number 0
            // has no page to link to.
            if (s != nullptr && s->Code == code && (end == Text.size() || !IsWordChar(Text[end])) &&
                s != Self && SectionHelpContext(*s) != 0) {
                out += PageLink(SectionHelpContext(*s), Escaped(code));
                i = end;
                continue;
            }
        }
        // Moves on by one byte after a failed match; the word-boundary test then keeps the rest of
        // the same word from matching.
        out += Escaped(Text.substr(i, 1));
        ++i;
    }
    return out;
}

// One line of prose: `code` in backticks as code, check codes as links.
std::string InlineText(std::string_view Text, const TReportSection* Self) {
    std::string out;
    std::size_t i = 0;
    while (i < Text.size()) {
        const std::size_t open = Text.find('`', i);
        if (open == std::string_view::npos) {
            out += LinkedCodes(Text.substr(i), Self);
            break;
        }
        const std::size_t close = Text.find('`', open + 1);
        // A backtick without a partner is ordinary text and is printed along with what follows it.
        if (close == std::string_view::npos) {
            out += LinkedCodes(Text.substr(i), Self);
            break;
        }
        out += LinkedCodes(Text.substr(i, open - i), Self);
        // Code spans are only escaped, so check codes inside them do not become links.
        out += "<code>" + Escaped(Text.substr(open + 1, close - open - 1)) + "</code>";
        i = close + 1;
    }
    return out;
}

// The views point into Text, which must outlive them. A final newline adds no empty line:
// "a\n\nb\n" gives "a", "" and "b".
std::vector<std::string_view> LinesOf(std::string_view Text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    while (start < Text.size()) {
        std::size_t end = Text.find('\n', start);
        if (end == std::string_view::npos) end = Text.size();
        lines.push_back(Text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool IsBlank(std::string_view Line) {
    return Line.find_first_not_of(" \t") == std::string_view::npos;
}

// Prose: paragraphs parted by blank lines, "- " items as a list, lines indented by four blanks as code.
std::string Prose(std::string_view Text, const TReportSection* Self = nullptr) {
    std::string out;
    const std::vector<std::string_view> lines = LinesOf(Text);
    std::size_t i = 0;
    while (i < lines.size()) {
        if (IsBlank(lines[i])) {
            ++i;
            continue;
        }
        if (lines[i].starts_with("    ")) {
            out += "<pre>";
            while (i < lines.size() && (lines[i].starts_with("    ") || IsBlank(lines[i]))) {
                // An empty line stays in the block only when the next line is indented again;
                // otherwise it ends the block, which keeps trailing blank lines out of the output.
                if (IsBlank(lines[i]) && (i + 1 >= lines.size() || !lines[i + 1].starts_with("    "))) break;
                // A blank line inside the block may be shorter than four characters, where
                // substr(4) would throw.
                out += Escaped(lines[i].size() >= 4 ? lines[i].substr(4) : std::string_view()) + "\n";
                ++i;
            }
            out += "</pre>\n";
            continue;
        }
        if (lines[i].starts_with("- ")) {
            out += "<ul>\n";
            while (i < lines.size() && lines[i].starts_with("- ")) {
                std::string item(lines[i].substr(2));
                ++i;
                // Lines indented by two or more blanks continue the item, so "- one" followed by "
                // two" gives "one two". This also holds for four blanks: directly after an item
                // they do not start a code block.
                while (i < lines.size() && !IsBlank(lines[i]) && !lines[i].starts_with("- ") &&
                       lines[i].starts_with("  ")) {
                    item += " " + std::string(lines[i].substr(lines[i].find_first_not_of(' ')));
                    ++i;
                }
                out += "<li>" + InlineText(item, Self) + "</li>\n";
            }
            out += "</ul>\n";
            continue;
        }
        std::string paragraph;
        // Takes at least one line, because the cases above have ruled out each of the stop
        // conditions for the current one; the outer loop therefore always advances.
        while (i < lines.size() && !IsBlank(lines[i]) && !lines[i].starts_with("- ") &&
               !lines[i].starts_with("    ")) {
            if (!paragraph.empty()) paragraph += " ";
            paragraph += std::string(lines[i]);
            ++i;
        }
        // The lines are joined before the inline pass, so a backtick pair may span a line break.
        out += "<p>" + InlineText(paragraph, Self) + "</p>\n";
    }
    return out;
}

// An example's files as code, the lines that a finding names highlighted.
std::string Code(const std::vector<THelpSourceFile>& Files) {
    std::string out;
    for (const THelpSourceFile& f : Files) {
        out += "<p class=\"file\">" + Escaped(f.Name) + "</p>\n<pre>";
        for (std::string_view line : LinesOf(f.Text)) {
            // Either mark highlights the line; the mark itself stays in the printed text.
            const bool marked = line.find(kReportedLineMark) != std::string_view::npos ||
                                line.find(kSilenceLineMark) != std::string_view::npos;
            out += marked ? "<mark>" + Escaped(line) + "</mark>\n" : Escaped(line) + "\n";
        }
        out += "</pre>\n";
    }
    return out;
}

// Title is escaped here and must arrive plain, while Body is inserted as it stands and must be
// finished HTML.
std::string Document(std::string_view Title, const std::string& Body) {
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    page += Escaped(Title);
    page += "</title>\n";
    page += kStyle;
    page += "</head>\n<body>\n";
    page += Body;
    page += "</body>\n</html>\n";
    return page;
}

std::string BackLink() {
    return "<p><a href=\"" + std::string(kHelpIndexName) + "\">" + std::string(kHelpTitle) + "</a></p>\n";
}

// The options page of a category: 2 Alerts ... 5 Conventions.
int OptionsPageOfCategory(std::uint8_t Category) {
    // The four categories fill the pages after General and Reports, so index 0 is page 2 and index
    // 3 is page 5. A category that is not in the table falls back to page 2.
    for (int page = 0; page < 4; ++page)
        if (kCategoriesInPageOrder[page] == Category) return page + 2;
    return 2;
}

// Page indexes both tables without a check, so it must lie between 0 and kOptionsPageCount - 1.
std::string OptionsPageLink(int Page) {
    return PageLink(kOptionsPageHelpContexts[Page], std::string(kPageNames[Page]));
}

std::string ExampleSection(const TReportSection& S, const TCheckHelp& H) {
    std::string out = "<h2>Example</h2>\n";
    if (!H.RunOptions.empty()) {
        std::string settings;
        for (const auto& [key, value] : H.RunOptions)
            settings += (settings.empty() ? "" : ", ") + std::string("<code>") + Escaped(key) + " = " +
                        Escaped(value) + "</code>";
        out += "<p>With the options " + settings + ":</p>\n";
    }
    out += "<p>" + Escaped(S.Code) +
           " reports this code; the highlighted line is the one that the finding names.</p>\n";
    out += Code(H.Reported);
    out += "<p>Written so that " + Escaped(S.Code) + " does not report it:</p>\n";
    out += Code(H.Clean);
    return out;
}

std::string SilencingSection(const TReportSection& S, const TCheckHelp& H) {
    // One line with the silence mark anywhere in the example switches the whole section: which
    // lines are shown below and which sentence explains where the marker goes.
    const bool elsewhere = !MarkedLines(H.Reported, kSilenceLineMark).empty();
    const std::string_view mark = elsewhere ? kSilenceLineMark : kReportedLineMark;
    std::string lines;
    for (const THelpSourceFile& f : H.Reported)
        for (std::string_view line : LinesOf(f.Text))
            if (line.find(mark) != std::string_view::npos)
                lines += Escaped(SilencedLine(line, mark, kDefaultSuppressionMarker, S.Code)) + "\n";
    const std::string code(S.Code);
    const std::string group(S.Prefix());
    std::string out = "<h2>Silencing one finding</h2>\n";
    out +=
        "<p>Check <em>Activate line suppression</em> on the " + OptionsPageLink(1) +
        " page of the options (it is off in the factory settings). A comment at the end of a line that holds "
        "the marker (<code>" +
        std::string(kDefaultSuppressionMarker) +
        "</code>, or the text of <em>Marker for suppressed lines</em>), a blank and the code then keeps "
        "that line out of " +
        Escaped(code) + ". ";
    out += elsewhere
               ? "The marker goes on the line of the declaration that the finding belongs to, which is not "
                 "the line the finding names (with <em>Show implementation line numbers</em> on, the "
                 "finding of a method names its implementation):</p>\n"
               : "The marker goes on the line that the finding names:</p>\n";
    out += "<pre>" + lines + "</pre>\n";
    out +=
        "<p>The marker alone (<code>// " + std::string(kDefaultSuppressionMarker) +
        "</code>) silences every check on its line, the marker and a group (<code>// " +
        std::string(kDefaultSuppressionMarker) + " " + Escaped(group) +
        "</code>) every check of that group, and several codes or groups are parted by semicolons "
        "(<code>// " +
        std::string(kDefaultSuppressionMarker) + " " + Escaped(code) +
        ";CONV</code>). A brace comment at the end of the line (<code>{" +
        std::string(kDefaultSuppressionMarker) + " " + Escaped(code) +
        "}</code>) works as well. The marker is compared with its letter case, and a marker on a line that "
        "declares several identifiers covers them all.</p>\n";
    return out;
}

std::string OptionsSection(const TReportSection& S, const TCheckHelp* H) {
    const int page = OptionsPageOfCategory(S.Category);
    std::string out = "<h2>Options</h2>\n";
    out += "<p>" + Escaped(S.Code) + " is " + (S.Default ? "on" : "off") +
           " in the factory selection. Its box in the list of the " + OptionsPageLink(page) +
           " page of the options selects it; that page's <em>Enabled for reporting</em> turns the whole "
           "category on or off. On the command line: <code>rux checks enable " +
           Escaped(S.Code) + "</code>, or <code>--checks " + Escaped(S.Code) + "</code> for one run.</p>\n";
    // H is null for a check without help texts; the general paragraph above does not need it.
    if (H != nullptr && !H->Options.empty()) out += Prose(H->Options, &S);
    return out;
}

std::string TwinSection(const TReportSection& S, const TCheckHelp& H) {
    const TReportSection* twin = ReportSectionByCode(H.TwinCode);
    // An unknown twin code drops the whole section, its prose included.
    if (twin == nullptr) return {};
    std::string name = Escaped(twin->Code) + ": " + Escaped(Title(*twin));
    // The name is already escaped, as PageLink requires; a twin with number 0 is named without a
    // link.
    if (const std::int32_t context = SectionHelpContext(*twin); context != 0) name = PageLink(context, name);
    return "<h2>Its twin</h2>\n<p>" + name + "</p>\n" + Prose(H.Twin, &S);
}

std::string CheckSection(const TReportSection& S, const THelpTexts& Texts) {
    std::string body = "<h1>" + Escaped(S.Code) + ": " + Escaped(Title(S)) + "</h1>\n";
    body += "<p>Category: " + Escaped(CategoryText(S)) + "</p>\n";
    const TCheckHelp* h = Texts.Check(S.Code);
    // A check without texts still gets a page, with its heading, category and options.
    if (h == nullptr) return body + OptionsSection(S, nullptr);
    body += "<h2>What it finds</h2>\n" + Prose(h->Finds, &S);
    if (!h->Matters.empty()) body += "<h2>Why it matters</h2>\n" + Prose(h->Matters, &S);
    if (!h->Unreported.empty()) body += "<h2>Not reported</h2>\n" + Prose(h->Unreported, &S);
    // Both sections draw on the reported example, since the silencing lines are taken from it, so
    // they appear or vanish together.
    if (!h->Reported.empty()) body += ExampleSection(S, *h) + SilencingSection(S, *h);
    body += OptionsSection(S, h);
    if (!h->TwinCode.empty()) body += TwinSection(S, *h);
    if (!h->Notes.empty()) body += "<h2>Notes</h2>\n" + Prose(h->Notes, &S);
    return body;
}

// A list of sections, each linked to its page (a section without a help number stands unlinked, with
// what its text says about it).
std::string SectionList(const std::vector<const TReportSection*>& Sections, const THelpTexts& Texts) {
    std::string list = "<ul>\n";
    for (const TReportSection* s : Sections) {
        const std::int32_t context = SectionHelpContext(*s);
        std::string item = Escaped(s->Code) + ": " + Escaped(Title(*s));
        if (context != 0) item = PageLink(context, item);
        if (!IsSectionReportedByEngine(*s)) {
            // Added after the link has been closed: the prose can contain links of its own, and
            // HTML does not allow one anchor inside another.
            item += " (not reported by the engine)";
            if (const TCheckHelp* h = Texts.Check(s->Code); h != nullptr && !h->Unreported.empty())
                item += Prose(h->Unreported, s);
        }
        list += "<li>" + item + "</li>\n";
    }
    return list + "</ul>\n";
}

// SectionHelpContext finds a section by its address, so the list has to hold pointers to the
// catalogue's elements; pointers to copies would lose their help numbers.
std::vector<const TReportSection*> CategoryList(std::uint8_t Category) {
    std::vector<const TReportSection*> sections;
    for (const TReportSection& s : CategorySections(Category))
        sections.push_back(&s);
    return sections;
}

// The options dialog's page of Context: 0 General ... 5 Conventions; -1 for any other context.
int OptionsPageOf(std::int32_t Context) {
    for (int page = 0; page < kOptionsPageCount; ++page)
        if (kOptionsPageHelpContexts[page] == Context) return page;
    return -1;
}

std::string PageText(const TOptionsPageHelp* P) {
    // An empty string for a missing text lets callers append the result without testing for null.
    if (P == nullptr) return {};
    std::string out = Prose(P->Intro);
    if (P->Controls.empty()) return out;
    out += "<dl>\n";
    for (const auto& [caption, text] : P->Controls)
        out += "<dt>" + Escaped(caption) + "</dt>\n<dd>" + Prose(text) + "</dd>\n";
    return out + "</dl>\n";
}

std::string OptionsPage(int Page, const THelpTexts& Texts) {
    const std::string title = "Options: " + std::string(kPageNames[Page]);
    std::string body =
        BackLink() + "<h1>" + Escaped(title) + "</h1>\n" + PageText(Texts.Page(kPageNames[Page]));
    // Pages 0 and 1 belong to no category; from page 2 on, Page - 2 is the index into the category
    // table.
    if (Page >= 2) {
        const std::uint8_t category = kCategoriesInPageOrder[Page - 2];
        body += "<h2>Its checks</h2>\n" + SectionList(CategoryList(category), Texts);
    }
    return Document(title, body);
}

} // namespace

// One empty set, made on first use and kept until the program ends, so the reference may be held.
const THelpTexts& NoHelpTexts() {
    static const THelpTexts none;
    return none;
}

std::vector<std::int32_t> HelpPageContexts() {
    std::vector<std::int32_t> contexts = SectionHelpContexts();
    contexts.insert(contexts.end(), std::begin(kOptionsPageHelpContexts), std::end(kOptionsPageHelpContexts));
    // Sorted first because std::unique compares neighbours only. Each number then stands once, and
    // WriteHelpPages writes each page file once.
    std::sort(contexts.begin(), contexts.end());
    contexts.erase(std::unique(contexts.begin(), contexts.end()), contexts.end());
    return contexts;
}

std::string HelpPage(std::int32_t Context, const THelpTexts& Texts) {
    // Options pages are tried first, so they win if a section ever has the same number.
    if (const int page = OptionsPageOf(Context); page >= 0) return OptionsPage(page, Texts);
    const std::vector<const TReportSection*> sections = SectionsOfHelpContext(Context);
    // An unknown context gives an empty string and no document; WriteHelpPages avoids this by
    // asking only for numbers from HelpPageContexts.
    if (sections.empty()) return {};
    std::string title;
    std::string body = BackLink();
    // Checks that share a number share a page: 1900 yields WARN40 and WARN41 below each other,
    // under the title "WARN40, WARN41 - Ruleguard Help".
    for (const TReportSection* s : sections) {
        if (!title.empty()) title += ", ";
        title += s->Code;
        body += CheckSection(*s, Texts);
    }
    return Document(title + " - " + std::string(kHelpTitle), body);
}

std::string HelpIndexPage(const THelpTexts& Texts) {
    std::string body = "<h1>" + std::string(kHelpTitle) + "</h1>\n" + PageText(Texts.Page("Index"));
    body += "<h2>Options</h2>\n<ul>\n";
    for (int page = 0; page < kOptionsPageCount; ++page)
        body += "<li>" + OptionsPageLink(page) + "</li>\n";
    body += "</ul>\n";
    // The bound is inclusive and relies on kSectionCategoryReductions being the highest category
    // number; a category numbered above it would be absent from the index.
    for (std::uint8_t category = 0; category <= kSectionCategoryReductions; ++category)
        body += "<h2>" + std::string(CategoryName(category)) + "</h2>\n" +
                SectionList(CategoryList(category), Texts);
    return Document(kHelpTitle, body);
}

void WriteHelpPages(const std::string& Folder, const THelpTexts& Texts) {
    namespace fs = std::filesystem;
    std::error_code error;
    // The error is not read here: a folder that could not be made comes to light as an EFileError
    // when the index is written.
    fs::create_directories(Folder, error);
    // Old pages go first, because HelpPagePath opens any page file that exists, even one whose
    // number no section has any more. Only .html files directly in Folder are removed; other files
    // and subfolders stay.
    if (fs::is_directory(Folder, error))
        for (const fs::directory_entry& entry : fs::directory_iterator(Folder, error))
            if (entry.is_regular_file() && entry.path().extension() == ".html")
                fs::remove(entry.path(), error);
    auto write = [&](const std::string& Name, const std::string& Text) {
        const fs::path path = fs::path(Folder) / Name;
        // Binary mode keeps line ends as written on every platform.
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << Text;
        out.close();
        // Tested after close, because buffered output may fail only when it is flushed. A file
        // that could not be opened ends up here too, since its stream is already in a failed
        // state.
        if (!out) throw EFileError("cannot write the help page " + path.string());
    };
    write(std::string(kHelpIndexName), HelpIndexPage(Texts));
    for (const std::int32_t context : HelpPageContexts())
        write(std::to_string(context) + ".html", HelpPage(context, Texts));
}

} // namespace rux
