// TIncludeExpander (unit PSrcMod, the expansion step of loading a module file): every raw line of a
// file, its tabs widened to two blanks and trimmed, becomes an expanded line of the module, and the
// lines of each include file are spliced in where its directive stood, recursively. A file's own lines
// are cut once (file_expansion.h); the run keeps that for the include files whose texts it keeps.
//
// The expander keeps the stack of files being expanded: a file that includes itself, directly or in a
// longer cycle (a.inc includes b.inc, which includes a.inc), is reported as a circular reference, as
// units whose interfaces use each other are, instead of recursing without end.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/run/preprocess/file_expansion.h"
#include "engine/run/preprocess/include_file_cache.h"
#include "engine/run/project/source_paths.h"

namespace rux {

// What the expander needs of the source module that it fills.
class IIncludeHost {
public:
    virtual ~IIncludeHost() = default;
    // One expanded line: its text, the number of the file it came from and its line in that file.
    virtual void AddExpandedLine(std::string Text, std::int32_t FileIndex, std::int32_t LineIndex) = 0;
    // Lines First .. First + Count - 1 of Expansion, which is one of file FileIndex: a host that holds
    // Expansion and the texts of the files it took may keep their views instead of copies.
    virtual void AddExpansionLines(const std::shared_ptr<const TFileExpansion>& Expansion, std::size_t First,
                                   std::size_t Count, std::int32_t FileIndex) {
        for (std::size_t i = First; i < First + Count; ++i)
            AddExpandedLine(std::string(Expansion->Lines[i]), FileIndex, Expansion->LineIndexes[i]);
    }
    // An include file was found at Path: read it (from the run's include cache or from disk), record it
    // among the module's source paths, and answer its file number (in FileIndex) and raw lines: the
    // run's cached text, which stays unchanged while the run lasts, or Storage filled from disk. An
    // include file of a hundred units is then not copied a hundred times. May raise (a file that
    // cannot be read or decoded); the error passes on unchanged.
    virtual const TSourceText& OpenIncludeFile(const std::string& Path, TSourceText& Storage,
                                               std::int32_t& FileIndex) = 0;
    // An include directive named a file that was not found; its directive stays as a line of its own.
    virtual void IncludeFileNotFound(const std::string& Name, std::int32_t IncludingFileIndex) = 0;
    // Where the expansion of a file may be kept while the run lasts: a slot next to a text that
    // OpenIncludeFile answered from the run's cache; null for any other text.
    virtual std::shared_ptr<const TFileExpansion>* ExpansionSlot(const TSourceText& Text) {
        (void)Text;
        return nullptr;
    }
};

struct TIncludeExpansion {
    std::string ModuleName;               // "*" at the start of an include name stands for it
    TStringList* SearchFolders = nullptr; // the module's search folders
    const TStringList* ExcludedFiles = nullptr;
    TSourceSearchContext Search;
};

class TIncludeExpander {
public:
    // Includes nest at most this deep; real code stays far below.
    static constexpr std::size_t kMaxDepth = 64;

    TIncludeExpander(IIncludeHost& Host, TIncludeExpansion Settings);

    // Expands the raw lines of file FileIndex, which lies at Path. Raises EOwnHandledError for an
    // include directive without a file name ("$I-directive broken at line N in PATH"), for an include
    // cycle and for nesting deeper than kMaxDepth. Ascii tells that the lines are known to be ASCII.
    void Expand(TRawLines RawLines, std::int32_t FileIndex, const std::string& Path, bool Ascii = false);
    // The same in two steps, for a caller that reads the file's trimmed lines in between: the
    // expansion of RawLines (Trimmed as ExpandFileLines fills it), then its lines handed to the host
    // with the files that it includes spliced in.
    std::shared_ptr<const TFileExpansion>
    ExpandOwnLines(TRawLines RawLines, bool Ascii, std::vector<std::string_view>* Trimmed,
                   const std::vector<std::size_t>* MarkedLines = nullptr) const;
    void Splice(const std::shared_ptr<const TFileExpansion>& Expansion, std::int32_t FileIndex,
                const std::string& Path);

private:
    IIncludeHost& FHost;
    TIncludeExpansion FSettings;
    bool FLineComments;
    std::vector<std::string> FStack; // one identity per file being expanded, outermost first
    std::vector<std::string> FNames; // their paths, for messages
};

} // namespace rux
