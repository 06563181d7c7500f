/*
 * Carries out the commands that show or change the stored options and the selection of checks. A
 * changing command takes a lock, opens the options, changes a copy, hands it back to the handler
 * and saves; a reading command goes without the lock. The copy is handed back only when the whole
 * change has succeeded, so a refused value or check leaves the file as it was. Messages about
 * failures go to Err and the results to Out, which keeps the output usable in scripts.
 */
#include "host/host_commands.h"

#include <algorithm>
#include <exception>
#include <iomanip>

#include "foundation/ascii_case.h"
#include "foundation/platform/file_change_lock.h"
#include "foundation/platform/host_files.h"
#include "host/host_options.h"
#include "host/host_output.h"
#include "host/options_edit.h"
#include "plugin/check_selection.h"
#include "plugin/option_keys.h"
#include "plugin/options_file.h"
#include "plugin/report_sections.h"
#include "plugin/section_lists.h"

namespace rux {
namespace {

// Key is the position in OptionKeys(), which also indexes the arrays of the read report. Without a
// file the report is not consulted and each value is a default.
std::string OriginText(const TRuxOptionsHandler& Handler, std::size_t Key) {
    if (!Handler.FileRead()) return "default";
    const TOptionsReadReport& report = Handler.ReadReport();
    std::string origin = report.Origins[Key] == TOptionOrigin::ooFile ? "file"
                         : report.Origins[Key] == TOptionOrigin::ooInvalid
                             ? "default, the file's value is not valid"
                             : "default";
    // Added to either origin: the migration can change a value that came from the file as well as
    // a default.
    if (report.ChangedByMigration[Key]) origin += ", with sections of newer versions switched on";
    return origin;
}

// A value as "show" prints it: texts in quotes, so that blanks show; the names of the two enumerations.
std::string ShownValue(const TRuxOptions& Options, const TOptionKey& Key) {
    std::string text = OptionValueText(Options, Key);
    switch (Key.Kind) {
    case TOptionKind::okText:
        return "\"" + text + "\"";
    case TOptionKind::okRunningMode:
        return text + " " + std::string(RunningModeName(Options.RunningMode));
    case TOptionKind::okThreadPriority:
        return text + " " + std::string(ThreadPriorityName(Options.ThreadPriority));
    default:
        return text;
    }
}

void ShowOptions(const TRuxOptionsHandler& Handler, std::ostream& Out) {
    Out << "# " << Handler.GetPath();
    if (!Handler.FileRead())
        Out << " (no file: the factory settings)";
    else if (!Handler.ReadReport().HasVersion)
        Out << " (without RUXVersion: written by an older version)";
    else
        Out << " (RUXVersion " << Handler.ReadReport().StoredVersion << ")";
    Out << '\n';
    const TRuxOptions options = Handler.GetOptions();
    std::string_view section;
    const std::span<const TOptionKey> keys = OptionKeys();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // A heading is printed when the section differs from that of the key before, so the keys
        // of one section must stand together or its heading appears twice.
        if (keys[i].Section != section) {
            section = keys[i].Section;
            Out << '[' << section << "]\n";
        }
        Out << keys[i].Key << " = " << ShownValue(options, keys[i]) << "  (" << OriginText(Handler, i)
            << ")\n";
    }
}

// A command that changes the file holds this from before it reads the file until it has written it, so
// that the changes of commands run in parallel all stay: each reads what the one before it wrote. Null,
// after a message, when the lock cannot be had.
std::unique_ptr<TFileChangeLock> LockForChange(const THostArguments& Args, std::ostream& Err) {
    const std::string path = HostOptionsPath(Args);
    // Making the folder is inside the try as well, so a folder that cannot be made gives the same
    // message as a lock that cannot be had.
    try {
        // The plug-in's start-up makes the user's folder of the maker and product; a named file's folder
        // must exist.
        if (Args.OptionsFile.empty() && !OptionsFolder().empty()) ForceDirectories(OptionsFolder());
        return std::make_unique<TFileChangeLock>(HostPathOf(path).value_or(path));
    } catch (const std::exception& e) {
        Err << "rux: cannot write the options file " << path << ": " << e.what() << '\n';
        return nullptr;
    }
}

// Writes the handler's options after a change; a failure is reported.
int Save(TRuxOptionsHandler& Handler, std::ostream& Err) {
    try {
        Handler.SaveOptions();
        return kExitNoFindings;
    } catch (const std::exception& e) {
        // The dirty mark is cleared after a failed write as well; the failure is reported once,
        // and the exit status tells the caller.
        Handler.SetIsDirty(false);
        Err << "rux: cannot write the options file " << Handler.GetPath() << ": " << e.what() << '\n';
        return kExitFailure;
    }
}

} // namespace

// Prints one block per category, the last being the reductions. The marks come from the Options
// passed in, so the caller decides whether the --checks lists of this run are included.
void WriteCheckListing(const TRuxOptions& Options, std::ostream& Out) {
    for (std::uint8_t category = 0; category <= kSectionCategoryReductions; ++category) {
        TSectionList list(category);
        list.Fill(Options);
        list.Relabel(false, Options.SubprogramDisplay);
        Out << CategoryTreeLabel(category, CategoryEnabled(Options, category)) << ": " << list.CountLabel()
            << '\n';
        for (int i = 0; i < list.Count(); ++i) {
            const TReportSection& s = list.ItemSection(i);
            // The width of 7 holds for the code alone and lines up the titles behind it, while
            // std::left stays set on Out.
            Out << "  [" << (list.Checked(i) ? 'x' : ' ') << "] " << std::left << std::setw(7) << s.Code
                << ' ' << list.ItemText(i);
            if (!IsSectionReportedByEngine(s)) Out << " (not reported by the engine)";
            Out << '\n';
        }
    }
}

int ListChecks(const THostArguments& Args, std::ostream& Out, std::ostream& Err) {
    const auto handler = OpenHostOptions(Args, TOptionsUse::ouRead, Err);
    if (!handler) return kExitFailure;
    // The --checks lists go into the options printed here; nothing is saved.
    WriteCheckListing(OptionsWithChecks(*handler, Args), Out);
    return kExitNoFindings;
}

int RunOptionsCommand(const THostArguments& Args, std::ostream& Out, std::ostream& Err) {
    // The parser has made sure that the word and its operands are there; at() would throw for
    // arguments built in another way.
    const std::string& command = Args.CommandArgs.at(0);
    const bool writes = command == "set" || command == "defaults";
    // Answered before the options are opened, so the path can be had even when the file cannot be
    // read.
    if (command == "path") {
        Out << HostOptionsPath(Args) << '\n';
        return kExitNoFindings;
    }
    if (command == "edit") return EditOptionsInTerminal(Args, Err);
    // Declared before the handler, so it is destroyed after it: the lock is held until the handler
    // is gone.
    std::unique_ptr<TFileChangeLock> lock;
    // The lock must come before the file is opened. Taken later, two "set" commands could read the
    // same state and the second would write over the change of the first.
    if (writes && !(lock = LockForChange(Args, Err))) return kExitFailure;
    const auto handler = OpenHostOptions(Args, writes ? TOptionsUse::ouWrite : TOptionsUse::ouRead, Err);
    if (!handler) return kExitFailure;
    if (command == "show") {
        ShowOptions(*handler, Out);
        return kExitNoFindings;
    }
    if (command == "defaults") {
        handler->SetOptions(handler->Defaults());
        return Save(*handler, Err);
    }
    const std::string& name = Args.CommandArgs.at(1);
    // The version key is handled before the lookup of ordinary options: it can be read, but "set"
    // is refused.
    if (SameTextAscii(name, kRuxVersionKey)) {
        if (command == "get") {
            Out << handler->ReadReport().StoredVersion << '\n';
            return kExitNoFindings;
        }
        Err << "rux: " << kRuxVersionKey << " is written by rux itself\n";
        return kExitFailure;
    }
    const TOptionKey* key = OptionKeyByName(name);
    if (key == nullptr) {
        Err << "rux: unknown option " << name << " (rux options show lists them)\n";
        return kExitFailure;
    }
    // A copy: if SetOptionFromUser refuses the value, the handler still holds the options as read.
    TRuxOptions options = handler->GetOptions();
    if (command == "get") {
        // The bare value, without the quotes and names that "show" adds, so that a script can use
        // it.
        Out << OptionValueText(options, *key) << '\n';
        return kExitNoFindings;
    }
    std::string problem;
    if (!SetOptionFromUser(options, *key, Args.CommandArgs.at(2), problem)) {
        Err << "rux: cannot set " << key->Key << ": " << problem << "; nothing was written\n";
        return kExitFailure;
    }
    handler->SetOptions(options);
    return Save(*handler, Err);
}

int RunChecksCommand(const THostArguments& Args, std::ostream& Out, std::ostream& Err) {
    const std::string& command = Args.CommandArgs.at(0);
    // Each command but "list" changes the file and so takes the lock before reading.
    const bool writes = command != "list";
    std::unique_ptr<TFileChangeLock> lock;
    if (writes && !(lock = LockForChange(Args, Err))) return kExitFailure;
    const auto handler = OpenHostOptions(Args, writes ? TOptionsUse::ouWrite : TOptionsUse::ouRead, Err);
    if (!handler) return kExitFailure;
    if (command == "list") {
        WriteCheckListing(OptionsWithChecks(*handler, Args), Out);
        return kExitNoFindings;
    }
    TRuxOptions options = handler->GetOptions();
    if (command == "defaults") {
        // Works on the options as read, whereas "options defaults" replaces them all.
        SelectDefaultSections(options);
    } else {
        for (std::size_t i = 1; i < Args.CommandArgs.size(); ++i) {
            // Rebuilt for each operand, with a comma before every item: "disable CONV,WARN7" gives
            // ",-CONV,-WARN7".
            std::string list;
            const std::string& items = Args.CommandArgs[i];
            // Each operand may itself be a comma-separated list; "disable" takes every item out.
            for (std::size_t start = 0; start <= items.size();) {
                // Without another comma the item runs to the end of the text; start then becomes
                // size + 1 and ends the loop. Empty items, as in "CONV,,WARN7", are left out.
                const std::size_t comma = std::min(items.find(',', start), items.size());
                const std::string item = items.substr(start, comma - start);
                if (!item.empty()) list += (command == "disable" ? ",-" : ",") + item;
                start = comma + 1;
            }
            std::string error;
            // Operands are applied in order to the same copy, so a later one can undo an earlier
            // one. An error in the third operand also drops the first two, as nothing has been
            // handed to the handler yet.
            if (!ApplyCheckSelection(list, options, error)) {
                Err << "rux: " << error << "; nothing was written\n";
                return kExitFailure;
            }
        }
    }
    handler->SetOptions(options);
    return Save(*handler, Err);
}

} // namespace rux
