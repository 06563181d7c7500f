/*
 * Finds the configurations and the platform that a project file names, looking only at the
 * PropertyGroup elements directly below the root. ReadProjectFileFacts checks the size, loads the
 * bytes and hands them to ProjectFileFactsOfText, which parses them with libxml2. A group with a
 * condition gives names from that condition, one without gives them from its properties. Failures
 * come back as nullopt with the reason in Error, while a well-formed file that names nothing is
 * still a success.
 */
#include "host/project_file.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <mutex>

#include "foundation/ascii_case.h"
#include "foundation/exceptions.h"
#include "foundation/platform/host_files.h"

namespace rux {
namespace {

// A project file is a few kilobytes, seldom a megabyte; anything this large is not one.
constexpr std::uintmax_t kMaxProjectFileBytes = 64u << 20;

// Freeing the document frees its nodes as well, so node pointers and the views from NameOf are
// valid only while the TXmlDoc lives.
struct TDocDeleter {
    void operator()(xmlDoc* D) const { xmlFreeDoc(D); }
};
using TXmlDoc = std::unique_ptr<xmlDoc, TDocDeleter>;

std::string_view NameOf(const xmlNode* N) {
    return N->name ? std::string_view(reinterpret_cast<const char*>(N->name)) : std::string_view();
}

// The type is tested first because the blanks and comments between elements are sibling nodes too.
// The name is the local one, without a namespace prefix.
bool IsElement(const xmlNode* N, std::string_view Name) {
    return N->type == XML_ELEMENT_NODE && SameTextAscii(NameOf(N), Name);
}

// The element's own text; entity references are not followed.
std::string TextOf(const xmlNode* N) {
    std::string text;
    for (const xmlNode* c = N->children; c != nullptr; c = c->next)
        if ((c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) && c->content != nullptr)
            text += reinterpret_cast<const char*>(c->content);
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    // Cuts the blanks at both ends: in "  Win32 " the first kept index is 2 and the last 6, so 5
    // characters remain.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

// No Condition attribute gives nullopt, an empty one gives an empty string. Callers rely on the
// difference: an empty condition still makes a group a conditional one.
std::optional<std::string> ConditionOf(const xmlNode* N) {
    for (const xmlAttr* a = N->properties; a != nullptr; a = a->next) {
        if (a->name == nullptr || !SameTextAscii(reinterpret_cast<const char*>(a->name), "Condition"))
            continue;
        std::string text;
        for (const xmlNode* c = a->children; c != nullptr; c = c->next)
            if (c->type == XML_TEXT_NODE && c->content != nullptr)
                text += reinterpret_cast<const char*>(c->content);
        return text;
    }
    return std::nullopt;
}

std::string WithoutBlanks(std::string_view Text) {
    std::string out;
    for (const char c : Text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += c;
    return out;
}

// Whether a condition tests the property for being empty: "'$(Platform)'==''", blanks aside.
bool TestsForEmpty(const std::string& Condition, std::string_view Property) {
    return SameTextAscii(WithoutBlanks(Condition), "'$(" + std::string(Property) + ")'==''");
}

// Base, the root of every configuration, is not one that a project can be built in.
void AddOnce(std::vector<std::string>& Names, std::string Name) {
    // Names keep the order and spelling of their first appearance: after "Debug", a later "debug"
    // is not added.
    if (Name.empty() || SameTextAscii(Name, "Base")) return;
    if (std::none_of(Names.begin(), Names.end(),
                     [&](const std::string& N) { return SameTextAscii(N, Name); }))
        Names.push_back(std::move(Name));
}

// The configuration names that a group's condition compares with: every "'$(Config)'=='NAME'" (as the
// IDE writes it, which is also what the engine looks for), and "'$(Configuration)|$(Platform)' ==
// 'NAME|...'" or "'$(Configuration)' == 'NAME'" of the older files.
void CollectConfigurations(const std::string& Condition, std::vector<std::string>& Names) {
    // Searched in the condition as it is written, so blanks inside a name survive. In
    // "'$(Config)'=='Debug' or '$(Cfg_1)'!=''" the match ends after the opening quote, and the
    // text up to the next quote is "Debug".
    constexpr std::string_view newStyle = "$(Config)'=='";
    for (std::size_t at = Condition.find(newStyle); at != std::string::npos;
         at = Condition.find(newStyle, at + 1)) {
        const std::size_t start = at + newStyle.size();
        const std::size_t end = Condition.find('\'', start);
        if (end == std::string::npos) break;
        AddOnce(Names, Condition.substr(start, end - start));
    }
    const std::string compact = WithoutBlanks(Condition);
    // The first form found is the only one read. "'$(Configuration)|$(Platform)' ==
    // 'Debug|AnyCPU'" loses its blanks, and the name then ends at the bar: "Debug". In the form
    // without a platform it ends at the quote.
    for (const std::string_view oldStyle : {"'$(Configuration)|$(Platform)'=='", "'$(Configuration)'=='"}) {
        const std::size_t at = compact.find(oldStyle);
        if (at == std::string::npos) continue;
        const std::size_t start = at + oldStyle.size();
        const std::size_t end = compact.find_first_of("|'", start);
        if (end != std::string::npos) AddOnce(Names, compact.substr(start, end - start));
        break;
    }
}

} // namespace

std::optional<TProjectFileFacts> ProjectFileFactsOfText(std::string_view Bytes, std::string& Error) {
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
    // Tested here as well, since this function can be called without ReadProjectFileFacts. The
    // limit of 67,108,864 bytes also keeps the size within an int for the cast below.
    if (Bytes.size() > kMaxProjectFileBytes) {
        Error = "the project file is too large";
        return std::nullopt;
    }
    // No network, no DTD loading, no entity substitution, no messages on standard error.
    const int options = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING;
    const TXmlDoc doc(
        xmlReadMemory(Bytes.data(), static_cast<int>(Bytes.size()), "project.dproj", nullptr, options));
    // A failed parse leaves doc null, and it ends in the same message as a document without a
    // root.
    const xmlNode* root = doc ? xmlDocGetRootElement(doc.get()) : nullptr;
    if (root == nullptr) {
        Error = "the project file is not well-formed XML";
        return std::nullopt;
    }
    TProjectFileFacts facts;
    for (const xmlNode* group = root->children; group != nullptr; group = group->next) {
        if (!IsElement(group, "PropertyGroup")) continue;
        const std::optional<std::string> groupCondition = ConditionOf(group);
        // The properties inside such a group are passed over, because they hold only when its
        // condition does.
        if (groupCondition) {
            CollectConfigurations(*groupCondition, facts.Configurations);
            continue;
        }
        for (const xmlNode* p = group->children; p != nullptr; p = p->next) {
            const bool isPlatform = IsElement(p, "Platform");
            if (!isPlatform && !IsElement(p, "Config") && !IsElement(p, "Configuration")) continue;
            const std::optional<std::string> condition = ConditionOf(p);
            // The condition has to test the very property it stands on: a Config element that
            // tests $(Platform) for being empty is skipped.
            const std::string_view property = isPlatform ? "Platform" : NameOf(p);
            if (condition && !TestsForEmpty(*condition, property)) continue;
            // An unconditional Platform replaces what came before, while one that tests for empty
            // only fills a gap. A default of Win32 and a plain Win64 therefore give Win64 in
            // either order.
            if (!isPlatform)
                AddOnce(facts.Configurations, TextOf(p));
            else if (!condition || facts.Platform.empty())
                facts.Platform = TextOf(p);
        }
    }
    // Done after the loop, so that it acts on the platform that won there.
    if (SameTextAscii(facts.Platform, "AnyCPU")) facts.Platform = "Win32";
    return facts;
}

std::optional<TProjectFileFacts> ReadProjectFileFacts(const std::string& Path, std::string& Error) {
    std::error_code error;
    // Asked before reading, so that an oversized file is never loaded. A missing file ends here,
    // with the system's message.
    const std::uintmax_t size = std::filesystem::file_size(Path, error);
    if (error) {
        Error = error.message();
        return std::nullopt;
    }
    if (size > kMaxProjectFileBytes) {
        Error = "the project file is too large";
        return std::nullopt;
    }
    std::string bytes;
    try {
        bytes = ReadFileBytes(Path);
    } catch (const ERuxError& e) {
        Error = e.what();
        return std::nullopt;
    }
    return ProjectFileFactsOfText(bytes, Error);
}

// A .dproj is returned as it is, without a look at the disk. For "/w/App.dpr" or "/w/App.dpk" the
// answer is "/w/App.dproj" if that exists, and an empty string if not; any other extension gives
// an empty string too.
std::string SettingsFileOfProject(const std::string& Project) {
    const std::filesystem::path path(Project);
    const std::string extension = path.extension().string();
    if (SameTextAscii(extension, ".dproj")) return Project;
    if (!SameTextAscii(extension, ".dpr") && !SameTextAscii(extension, ".dpk")) return {};
    std::filesystem::path settings = path;
    settings.replace_extension(".dproj");
    return FileExists(settings.string()) ? settings.string() : std::string();
}

} // namespace rux
