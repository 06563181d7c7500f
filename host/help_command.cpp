/*
 * Finds the help page for a name, or the contents page without one, and tries to show it on the
 * desktop. The name is resolved before the help folder is checked, so a wrong name is reported
 * even where the pages are missing. Opening is only an attempt: without a display, or when the
 * opener fails, the path goes to Out and the command still succeeds.
 */
#include "host/help_command.h"

#include <chrono>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string_view>

#include "foundation/ascii_case.h"
#include "host/host_output.h"
#include "plugin/help_contexts.h"
#include "plugin/help_folder.h"
#include "plugin/report_sections.h"

namespace rux {
namespace {

// The position links a name to its entry in kOptionsPageHelpContexts, so both must keep the same
// order.
constexpr std::string_view kOptionsPageNames[kOptionsPageCount] = {
    "General", "Reports", "Alerts", "Reductions", "Optimizations", "Conventions"};

// How long the opener may take to say that it found nothing to show the page with.
constexpr std::chrono::milliseconds kOpenerPatience{2000};

// The help number of a check's code or an options page's name; nothing, with Error set, for another
// name.
std::optional<std::int32_t> ContextOfName(const std::string& Name, std::string& Error) {
    if (const TReportSection* section = ReportSectionByCode(Name)) {
        // A check that exists but has no positive help number gets its own message; the search
        // does not go on to the page names.
        if (const std::int32_t context = SectionHelpContext(*section); context > 0) return context;
        Error = std::string(section->Code) + " has no help page: no check reports it";
        return std::nullopt;
    }
    for (int page = 0; page < kOptionsPageCount; ++page)
        if (SameTextAscii(kOptionsPageNames[page], Name)) return kOptionsPageHelpContexts[page];
    Error = "no help page for " + Name +
            ": name a check (WARN7; rux --list-checks lists them) or a page of the options dialog (General, "
            "Reports, Alerts, Reductions, Optimizations, Conventions)";
    return std::nullopt;
}

bool HasDisplay() {
    // A variable that is set but empty counts as no display.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"})
        if (const char* value = std::getenv(name); value != nullptr && *value != '\0') return true;
    return false;
}

} // namespace

int RunHelpCommand(const THostArguments& Args, const std::string& Folder, TShellOpener& Opener,
                   std::ostream& Out, std::ostream& Err) {
    std::int32_t context = kHelpContentsContext;
    if (!Args.CommandArgs.empty()) {
        std::string error;
        const std::optional<std::int32_t> named = ContextOfName(Args.CommandArgs[0], error);
        // ContextOfName returns nothing only after filling error, so the message has its reason.
        if (!named) {
            Err << "rux: " << error << '\n';
            return kExitFailure;
        }
        context = *named;
    }
    const std::string helpFolder = HelpFolderOf(Folder);
    try {
        CheckHelpFolder(helpFolder);
    } catch (const std::exception&) {
        Err << "rux: the help pages are missing: there is no " << helpFolder << kHelpIndexName << '\n';
        return kExitFailure;
    }
    const std::string page = HelpPagePath(helpFolder, context);
    bool opened = false;
    if (HasDisplay()) {
        try {
            // An opener that throws is treated like one that found no program: the path is printed
            // below.
            opened = Opener.OpenAndWatch(page, kOpenerPatience);
        } catch (const std::exception&) {
            opened = false;
        }
    }
    if (!opened) Out << page << '\n';
    return kExitNoFindings;
}

} // namespace rux
