#include "plugin/help_pages.h"

#include <algorithm>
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
    if (S.Category == kSectionCategoryAlerts && S.AlertKind < std::size(kKinds))
        text += " (" + std::string(kKinds[S.AlertKind]) + ")";
    return text;
}

std::string Document(std::string_view Title, const std::string& Body) {
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>";
    page += Escaped(Title);
    page += "</title>\n</head>\n<body>\n";
    page += Body;
    page += "</body>\n</html>\n";
    return page;
}

std::string BackLink() {
    return "<p><a href=\"" + std::string(kHelpIndexName) + "\">" + std::string(kHelpTitle) + "</a></p>\n";
}

// A list of sections, each linked to its page (a section without a help number stands unlinked).
std::string SectionList(const std::vector<const TReportSection*>& Sections) {
    std::string list = "<ul>\n";
    for (const TReportSection* s : Sections) {
        const std::int32_t context = SectionHelpContext(*s);
        std::string item = Escaped(s->Code) + ": " + Escaped(Title(*s));
        if (context != 0) item = "<a href=\"" + std::to_string(context) + ".html\">" + item + "</a>";
        if (!IsSectionReportedByEngine(*s)) item += " (not reported by the engine)";
        list += "<li>" + item + "</li>\n";
    }
    return list + "</ul>\n";
}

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

std::string OptionsPage(int Page) {
    static constexpr std::string_view kNames[] = {"General", "Reports"};
    if (Page < 2) {
        const std::string title = "Options: " + std::string(kNames[Page]);
        return Document(title, BackLink() + "<h1>" + Escaped(title) + "</h1>\n");
    }
    const std::uint8_t category = kCategoriesInPageOrder[Page - 2];
    const std::string title = "Options: " + std::string(CategoryName(category));
    return Document(title,
                    BackLink() + "<h1>" + Escaped(title) + "</h1>\n" + SectionList(CategoryList(category)));
}

} // namespace

std::vector<std::int32_t> HelpPageContexts() {
    std::vector<std::int32_t> contexts = SectionHelpContexts();
    contexts.insert(contexts.end(), std::begin(kOptionsPageHelpContexts), std::end(kOptionsPageHelpContexts));
    std::sort(contexts.begin(), contexts.end());
    contexts.erase(std::unique(contexts.begin(), contexts.end()), contexts.end());
    return contexts;
}

std::string HelpPage(std::int32_t Context) {
    if (const int page = OptionsPageOf(Context); page >= 0) return OptionsPage(page);
    const std::vector<const TReportSection*> sections = SectionsOfHelpContext(Context);
    if (sections.empty()) return {};
    std::string title;
    std::string body = BackLink();
    for (const TReportSection* s : sections) {
        if (!title.empty()) title += ", ";
        title += s->Code;
        body += "<h1>" + Escaped(s->Code) + ": " + Escaped(Title(*s)) + "</h1>\n";
        body += "<p>Category: " + Escaped(CategoryText(*s)) + "</p>\n";
    }
    return Document(title + " - " + std::string(kHelpTitle), body);
}

std::string HelpIndexPage() {
    std::string body = "<h1>" + std::string(kHelpTitle) + "</h1>\n";
    body += "<h2>Options</h2>\n<ul>\n";
    static constexpr std::string_view kPages[] = {"General",    "Reports",       "Alerts",
                                                  "Reductions", "Optimizations", "Conventions"};
    for (int page = 0; page < kOptionsPageCount; ++page)
        body += "<li><a href=\"" + std::to_string(kOptionsPageHelpContexts[page]) + ".html\">" +
                std::string(kPages[page]) + "</a></li>\n";
    body += "</ul>\n";
    for (std::uint8_t category = 0; category <= kSectionCategoryReductions; ++category)
        body +=
            "<h2>" + std::string(CategoryName(category)) + "</h2>\n" + SectionList(CategoryList(category));
    return Document(kHelpTitle, body);
}

void WriteHelpPages(const std::string& Folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    fs::create_directories(Folder, error);
    if (fs::is_directory(Folder, error))
        for (const fs::directory_entry& entry : fs::directory_iterator(Folder, error))
            if (entry.is_regular_file() && entry.path().extension() == ".html")
                fs::remove(entry.path(), error);
    auto write = [&](const std::string& Name, const std::string& Text) {
        const fs::path path = fs::path(Folder) / Name;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << Text;
        out.close();
        if (!out) throw EFileError("cannot write the help page " + path.string());
    };
    write(std::string(kHelpIndexName), HelpIndexPage());
    for (const std::int32_t context : HelpPageContexts())
        write(std::to_string(context) + ".html", HelpPage(context));
}

} // namespace rux
