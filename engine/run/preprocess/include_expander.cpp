/*
 * Hands a file's lines to the host in order and, at each include directive, locates and opens the
 * named file and splices its lines in before going on. ExpandFileLines does the cutting, and
 * Splice walks the result and calls itself for every include file found. FStack and FNames are
 * shared by these nested calls and grow and shrink together, which is how cycles and excessive
 * depth are noticed. Errors are thrown as EOwnHandledError, and lines handed over before that stay
 * with the host.
 */
#include "engine/run/preprocess/include_expander.h"

#include <algorithm>

#include "foundation/exceptions.h"
#include "foundation/platform/host_files.h"
#include "foundation/platform/windows_path.h"
#include "foundation/string_utils.h"

namespace rux {
namespace {

// One spelling per file on the host: two names of one file (differing in case, or through "..")
// resolve to the same host path.
std::string Identity(const std::string& path) {
    // A path that does not resolve stands for itself, so it then matches only an equal spelling.
    const auto host = ResolveHostPath(path);
    return host ? *host : path;
}

} // namespace

// FLineComments reads FSettings, not Settings, which has been moved from by then; FSettings must
// therefore stay declared before FLineComments.
TIncludeExpander::TIncludeExpander(IIncludeHost& Host, TIncludeExpansion Settings)
    : FHost(Host), FSettings(std::move(Settings)),
      FLineComments(FSettings.Search.Compiler != TCompilerVersion::BP7 &&
                    FSettings.Search.Compiler != TCompilerVersion::D1) {}

void TIncludeExpander::Expand(TRawLines RawLines, std::int32_t FileIndex, const std::string& Path,
                              bool Ascii) {
    Splice(ExpandOwnLines(RawLines, Ascii, nullptr), FileIndex, Path);
}

std::shared_ptr<const TFileExpansion>
TIncludeExpander::ExpandOwnLines(TRawLines RawLines, bool Ascii, std::vector<std::string_view>* Trimmed,
                                 const std::vector<std::size_t>* MarkedLines) const {
    return std::make_shared<const TFileExpansion>(
        ExpandFileLines(RawLines, FSettings.ModuleName, FLineComments, Ascii, Trimmed, MarkedLines));
}

// Expansion must have been cut from the file at Path: the search for its includes starts in that
// folder, and the messages name that file.
void TIncludeExpander::Splice(const std::shared_ptr<const TFileExpansion>& Expansion, std::int32_t FileIndex,
                              const std::string& Path) {
    const TFileExpansion& e = *Expansion;
    std::size_t added = 0;
    const auto addLines = [&](std::size_t upTo) {
        if (upTo <= added) return;
        FHost.AddExpansionLines(Expansion, added, upTo - added, FileIndex);
        added = upTo;
    };
    // A file without includes cannot be part of a cycle, so it is neither resolved nor put on the
    // stacks.
    if (!e.Includes.empty()) {
        const std::string self = Identity(Path);
        FStack.push_back(self);
        FNames.push_back(Path);
        // Runs on an exception too, so both stacks are back at the caller's depth however this
        // call ends.
        struct TPop {
            TIncludeExpander& E;
            ~TPop() {
                E.FStack.pop_back();
                E.FNames.pop_back();
            }
        } pop{*this};

        TStringList noFolders;
        TStringList& searchFolders = FSettings.SearchFolders ? *FSettings.SearchFolders : noFolders;
        const std::string folder = ExcludeTrailingPathDelimiter(ExtractFilePath(Path));
        for (const TFileExpansion::TInclude& include : e.Includes) {
            // The lines in front of the directive must reach the host before those of the included
            // file, or the module's order would be wrong.
            addLines(include.Line);
            // "\" and "/" are one separator to the path layer, so the name is taken as written.
            const bool addPas = ExtractFileExt(include.FileName).empty();
            std::string includePath;
            if (!LocateSourceFile(include.FileName, folder, searchFolders, addPas, false, includePath,
                                  FSettings.ExcludedFiles, FSettings.Search)) {
                // The directive's own line is handed over as well, so the line scanner still meets
                // it.
                addLines(include.Line + 1);
                FHost.IncludeFileNotFound(include.FileName, FileIndex);
                continue;
            }
            // Moves past the directive's line without handing it over, since the file's lines take
            // its place.
            added = include.Line + 1;
            const std::string identity = Identity(includePath);
            // A file that includes itself, directly or through others, would be expanded without end;
            // the compiler refuses it as it refuses units whose interfaces use each other.
            const auto cycle = std::find(FStack.begin(), FStack.end(), identity);
            // FStack and FNames have the same indexes, so a position found by identity gives the
            // path to show. If a.inc includes b.inc, which includes a.inc again, the chain reads
            // "a.inc -> b.inc -> a.inc".
            if (cycle != FStack.end()) {
                std::string chain;
                for (auto it = cycle; it != FStack.end(); ++it)
                    chain +=
                        std::string(ExtractFileName(FNames[static_cast<std::size_t>(it - FStack.begin())])) +
                        " -> ";
                chain += std::string(ExtractFileName(includePath));
                throw EOwnHandledError("Circular reference between " + std::string(ExtractFileName(Path)) +
                                       " and " + include.FileName + " at line " +
                                       std::to_string(include.RawLine + 1) + " in " + Path + ": " + chain);
            }
            // The stack includes the outermost file and the present one, so with kMaxDepth files
            // on it the next is refused before it is opened, even if it has no includes itself.
            if (FStack.size() >= kMaxDepth)
                throw EOwnHandledError("Include files nested too deeply at line " +
                                       std::to_string(include.RawLine + 1) + " in " + Path);
            // Lives until the end of this round, so a text read into it outlasts the nested
            // Splice.
            TSourceText storage;
            std::int32_t includeIndex = 0;
            const TSourceText& included = FHost.OpenIncludeFile(includePath, storage, includeIndex);
            // A text that the run keeps is cut into its lines once for the run.
            std::shared_ptr<const TFileExpansion>* kept =
                &included == &storage ? nullptr : FHost.ExpansionSlot(included);
            // The name behind "*" and the treatment of "//" both affect the cut, so a kept
            // expansion serves only a module that agrees on them.
            if (kept && *kept && (*kept)->Fits(FSettings.ModuleName, FLineComments)) {
                Splice(*kept, includeIndex, includePath);
                continue;
            }
            auto expansion = std::make_shared<TFileExpansion>(
                ExpandFileLines(included.Lines, FSettings.ModuleName, FLineComments, included.Ascii, nullptr,
                                included.Marks()));
            // A slot that holds an expansion for other settings is left alone; the new one then
            // serves this splice only.
            if (kept && !*kept) {
                // Must happen before the expansion goes into the slot, which gives access to it
                // only as const.
                expansion->CountChars();
                *kept = expansion;
            }
            Splice(expansion, includeIndex, includePath);
        }
    }
    // Hands over what follows the last include, or the whole file when it has none. A broken
    // directive is reported only after this, so an error inside an earlier include file comes
    // first.
    addLines(e.Lines.size());
    if (e.BrokenLine >= 0)
        throw EOwnHandledError("$I-directive broken at line " + std::to_string(e.BrokenLine + 1) + " in " +
                               Path);
}

} // namespace rux
