// TSourceModuleList (unit PSrcMod): every source module of a run by the name under which it was created;
// an entry's position is the module's index, the module half of every source location. It owns its
// modules and frees them from the last to the first. It also carries what all modules of the run share
// (TModuleRunContext) and the stack of interface waits that finds circular interface references.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/model/source_location.h"
#include "engine/run/modules/module_parser.h"
#include "engine/run/modules/source_objects.h"
#include "engine/run/preprocess/directive_handler.h"
#include "engine/run/project/namespace_handler.h"
#include "foundation/auto_string_list.h"

namespace rux {

class TAnalysisGlobals;
class TCodeStructures;
class TIncludeFileCache;
class TSourceModule;

// The format of a form file's bytes (a byte-order mark already skipped), and the conversion of a form
// in the binary resource format to its text form; the form-file converter of the parser unless a test
// gives others.
enum class TFormFileFormat : std::uint8_t { ffUnknown, ffBinary, ffText };
struct TFormFileReader {
    std::function<TFormFileFormat(std::string_view Bytes)> TestFormat;
    // Raises for data that is not a well-formed binary form.
    std::function<std::string(std::string_view Bytes)> ConvertBinaryToText;
};

// What every source module of a run shares.
struct TModuleRunContext {
    TAnalysisGlobals* Globals = nullptr;
    // The folder of the run's main source: the first search folder of every module, and the folder
    // against which relative "uses ... in" files are taken.
    std::string MainFileDir;
    IDirectiveHandler DirHandler;
    // The run's unit scope names and the rules by which a unit name takes them; nil: names are taken as
    // they stand.
    INamespaceHandler NamespaceHandler;
    TCodeStructures* Structures = nullptr;
    IAllSourceObjects AllSourceObjects;
    TModuleParserFactory ParserFactory;
    TFormFileReader FormReader;
};

class TSourceModuleList {
public:
    // A module that is waiting for the interfaces that its interface uses, or (a barrier) a module whose
    // implementation is being brought up to date.
    struct TInterfaceWait {
        const TSourceModule* Module;
        bool Implementation;
    };

    explicit TSourceModuleList(TModuleRunContext Context);
    ~TSourceModuleList();
    TSourceModuleList(const TSourceModuleList&) = delete;
    TSourceModuleList& operator=(const TSourceModuleList&) = delete;

    const TModuleRunContext& Context() const { return FContext; }

    std::int32_t Count() const { return static_cast<std::int32_t>(FModules.size()); }
    // The first entry named Name (ignoring case); -1 when none.
    std::int32_t IndexOf(std::string_view Name) const;
    // The module index of the unit named Name (ignoring case): by the name it was listed under, else by
    // the qualified name under which it was found; the index of the module that holds its code. -1
    // when none.
    TModuleIndex ModuleIndexOfName(std::string_view Name) const;
    // Nil for an index outside the list.
    TSourceModule* GetSrcModule(std::int32_t Index) const;
    const std::string& GetCodeName(std::int32_t Index) const;
    // The module's first source path; empty when it has none.
    std::string GetMainPath(std::int32_t Index) const;
    bool GetSrcModuleLoaded(std::int32_t Index) const;
    // Whether a module other than System already has Path as its first source path (ignoring case);
    // ModIndex receives its index.
    bool PathAlreadyExamined(std::string_view Path, TModuleIndex& ModIndex) const;

    // The unit names that may be parsed when only the main file and the units it names are parsed.
    const IAutoStringList& AllowedList() const { return FAllowedList; }

    // The text of up to ten include files for the parse, shared by the modules; nil once released
    // (after the parse), when the modules read include files afresh.
    TIncludeFileCache* IncludeFileCache() const { return FIncludeFileCache.get(); }
    void ReleaseIncludeFileCache();

    // --- totals over the modules (the reported ones, unless said otherwise)
    std::int64_t NumTotSourceLines() const;
    // Modules whose code is loaded, reported or not.
    std::int32_t NumLoaded() const;
    // Distinct include-file paths over all modules.
    std::int32_t NumLoadedIncFiles() const;
    std::int64_t GrandTotalChars() const;
    std::int64_t GrandTotalCommentLines() const;
    std::int64_t GrandTotalLOC() const;
    std::int64_t GrandTotalCommentChars() const;
    // Characters per code line, rounded; -1 without code lines.
    std::int64_t GrandTotalCharsPerLOC() const;

    // Creates a module, appends it under Name and gives it its index (the start module is made so by the
    // run, every other module by the examination of the modules that use it).
    TSourceModule& CreateModule(std::int32_t Level, TDelphiSourceFileType SourceType, std::string_view Name,
                                std::string_view Path);

private:
    friend class TSourceModule;

    // A module's first source path is known: later modules that find the same file take its index.
    void NoteFirstSourcePath(const TSourceModule& Module);

    TModuleRunContext FContext;
    std::unique_ptr<TIncludeFileCache> FIncludeFileCache;
    std::vector<std::unique_ptr<TSourceModule>> FModules;
    std::vector<std::string> FNames;
    // Hashes names and their views alike, so that a name can be looked up without a string of its own.
    struct TNameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view S) const { return std::hash<std::string_view>()(S); }
    };
    // First index per name in ASCII lower case.
    std::unordered_map<std::string, std::int32_t, TNameHash, std::equal_to<>> FIndexByName;
    // Module index per qualified name that a module took when it was found under it (lower case).
    std::unordered_map<std::string, TModuleIndex> FIndexByQualifiedName;
    // Module index per first source path, by the file's one spelling on the host.
    std::unordered_map<std::string, TModuleIndex> FIndexByFile;
    IAutoStringList FAllowedList;
    std::vector<TInterfaceWait> FWaits;
};

} // namespace rux
