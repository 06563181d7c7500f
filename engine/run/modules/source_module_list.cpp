/*
 * Keeps the modules of a run in creation order and finds them by position, name or first source
 * file. CreateModule gives a new module its position and enters its name; NoteFirstSourcePath
 * enters its file, by which PathAlreadyExamined recognises a file reached a second time. Names,
 * modules and indexes refer to one another by position, so entries must not be removed or
 * reordered while the list lives. Totals are worked out afresh at each call.
 */
#include "engine/run/modules/source_module_list.h"

#include <array>
#include <cmath>
#include <unordered_set>

#include "engine/parser/binary_form_converter.h"
#include "engine/run/modules/source_module.h"
#include "engine/run/preprocess/include_file_cache.h"
#include "foundation/ascii_case.h"
#include "foundation/platform/host_files.h"
#include "foundation/pointer_payload.h"

namespace rux {
namespace {

// Gives the key of FIndexByFile. A path that cannot be resolved on the host stands for itself, so
// storing and looking up must both go through here to agree.
std::string FileIdentity(std::string_view path) {
    std::optional<std::string> host = ResolveHostPath(path);
    return host ? std::move(*host) : std::string(path);
}

} // namespace

TSourceModuleList::TSourceModuleList(TModuleRunContext Context)
    : FContext(std::move(Context)), FIncludeFileCache(std::make_unique<TIncludeFileCache>()),
      FAllowedList(NewAutoStringList()) {
    // Only a missing function is filled in, so a reader supplied with the context keeps its own.
    if (!FContext.FormReader.TestFormat)
        FContext.FormReader.TestFormat = [](std::string_view Bytes) {
            switch (TestFormStreamFormat(Bytes)) {
            case TFormStreamFormat::sfBinary:
                return TFormFileFormat::ffBinary;
            case TFormStreamFormat::sfText:
                return TFormFileFormat::ffText;
            case TFormStreamFormat::sfUnknown:
                break;
            }
            return TFormFileFormat::ffUnknown;
        };
    if (!FContext.FormReader.ConvertBinaryToText)
        FContext.FormReader.ConvertBinaryToText = [](std::string_view Bytes) {
            return ConvertBinaryFormToText(Bytes);
        };
}

TSourceModuleList::~TSourceModuleList() {
    // Popping from the back fixes the order of destruction, which the vector's own destructor does
    // not promise. The names, indexes and context still exist while the modules go.
    while (!FModules.empty())
        FModules.pop_back();
}

void TSourceModuleList::ReleaseIncludeFileCache() {
    FIncludeFileCache.reset();
}

TSourceModule& TSourceModuleList::CreateModule(std::int32_t Level, TDelphiSourceFileType SourceType,
                                               std::string_view Name, std::string_view Path) {
    auto module = std::make_unique<TSourceModule>(*this, Level, SourceType, Name, Path);
    TSourceModule& m = *module;
    // Taken before the append, so the size is the position the module is about to get: the first
    // one gets 0.
    const auto index = static_cast<std::int32_t>(FModules.size());
    m.FModuleIndex = index;
    m.FListIndex = index;
    FNames.emplace_back(Name);
    // An existing name keeps its index. If "Utils" is created at 2 and "UTILS" at 5, both
    // spellings find 2, and the later module is reached by its index alone.
    FIndexByName.try_emplace(AsciiLowerCase(Name), index);
    // The reference m stays valid here and when the vector grows later, because the module lives
    // on the heap and only its pointer moves.
    FModules.push_back(std::move(module));
    if (FContext.AllSourceObjects) m.FSourceRefs = FContext.AllSourceObjects->AddCodeModule(Name, index);
    return m;
}

std::int32_t TSourceModuleList::IndexOf(std::string_view Name) const {
    // Asked for every candidate name of every unit search: a short name is lower-cased on the stack.
    std::array<char, 128> lower{};
    // A name of exactly 128 bytes still fits the buffer; a longer one takes the allocating path.
    if (Name.size() > lower.size()) {
        const auto it = FIndexByName.find(AsciiLowerCase(Name));
        return it == FIndexByName.end() ? -1 : it->second;
    }
    for (std::size_t i = 0; i < Name.size(); ++i)
        lower[i] = AsciiLower(Name[i]);
    const auto it = FIndexByName.find(std::string_view(lower.data(), Name.size()));
    return it == FIndexByName.end() ? -1 : it->second;
}

TModuleIndex TSourceModuleList::ModuleIndexOfName(std::string_view Name) const {
    const std::string key = AsciiLowerCase(Name);
    // The listed name wins over a qualified one. The answer is the entry's ModuleIndex and not its
    // position: CreateModule sets them equal, but a module whose file was already listed takes the
    // index of the earlier module.
    if (const auto it = FIndexByName.find(key); it != FIndexByName.end())
        return FModules[static_cast<std::size_t>(it->second)]->ModuleIndex();
    if (const auto it = FIndexByQualifiedName.find(key); it != FIndexByQualifiedName.end()) return it->second;
    return kNoModule;
}

TSourceModule* TSourceModuleList::GetSrcModule(std::int32_t Index) const {
    if (Index < 0 || Index >= Count()) return nullptr;
    return FModules[static_cast<std::size_t>(Index)].get();
}

const std::string& TSourceModuleList::GetCodeName(std::int32_t Index) const {
    // Static, so that a reference can be returned for an index outside the list.
    static const std::string kNone;
    if (Index < 0 || Index >= Count()) return kNone;
    return FNames[static_cast<std::size_t>(Index)];
}

std::string TSourceModuleList::GetMainPath(std::int32_t Index) const {
    const TSourceModule* m = GetSrcModule(Index);
    return m ? m->FirstSourcePath() : std::string();
}

bool TSourceModuleList::GetSrcModuleLoaded(std::int32_t Index) const {
    const TSourceModule* m = GetSrcModule(Index);
    return m && m->CodeLoaded();
}

void TSourceModuleList::NoteFirstSourcePath(const TSourceModule& Module) {
    // Get(0) below needs at least one path. System is left out, so its file is never reported as
    // already examined.
    if (Module.IsSystem() || Module.SourcePaths()->Count() == 0) return;
    FIndexByFile.try_emplace(FileIdentity(Module.SourcePaths()->Get(0)), Module.ModuleIndex());
}

// ModIndex is left untouched when the answer is false.
bool TSourceModuleList::PathAlreadyExamined(std::string_view Path, TModuleIndex& ModIndex) const {
    const auto it = FIndexByFile.find(FileIdentity(Path));
    if (it == FIndexByFile.end()) return false;
    ModIndex = it->second;
    return true;
}

std::int64_t TSourceModuleList::NumTotSourceLines() const {
    std::int64_t total = 0;
    for (const auto& m : FModules)
        if (m->Reported() && m->CodeLoaded()) total += m->NumTotSourceLines();
    return total;
}

std::int32_t TSourceModuleList::NumLoaded() const {
    std::int32_t n = 0;
    for (const auto& m : FModules)
        if (m->CodeLoaded()) ++n;
    return n;
}

std::int32_t TSourceModuleList::NumLoadedIncFiles() const {
    std::unordered_set<std::string> paths;
    // Starts at 1 because entry 0 is the module's own source. Lower-casing makes "Defs.inc" and
    // "DEFS.INC" count once, also across modules; modules that are not reported count too.
    for (const auto& m : FModules)
        for (std::int32_t i = 1; i < m->SourcePaths()->Count(); ++i)
            paths.insert(AsciiLowerCase(m->SourcePaths()->Get(i)));
    return static_cast<std::int32_t>(paths.size());
}

namespace {

// Calls f with the code lines of modules that are both reported and loaded; the others add
// nothing.
template <class F>
std::int64_t SumOverReported(const std::vector<std::unique_ptr<TSourceModule>>& modules, F f) {
    std::int64_t total = 0;
    for (const auto& m : modules)
        if (m->Reported() && m->CodeLoaded()) total += f(m->CodeLines());
    return total;
}

} // namespace

std::int64_t TSourceModuleList::GrandTotalChars() const {
    return SumOverReported(FModules, [](const TCodeLines& l) { return l.GetChars(0, l.Count() - 1); });
}

std::int64_t TSourceModuleList::GrandTotalCommentLines() const {
    return SumOverReported(FModules,
                           [](const TCodeLines& l) { return l.GetNumCommentLines(0, l.Count() - 1); });
}

std::int64_t TSourceModuleList::GrandTotalLOC() const {
    return SumOverReported(FModules, [](const TCodeLines& l) { return l.GetLOC(0, l.Count() - 1); });
}

std::int64_t TSourceModuleList::GrandTotalCommentChars() const {
    return SumOverReported(FModules,
                           [](const TCodeLines& l) { return l.GetNumCommentChars(0, l.Count() - 1); });
}

std::int64_t TSourceModuleList::GrandTotalCharsPerLOC() const {
    const std::int64_t loc = GrandTotalLOC();
    // Guards the division; -1 cannot be mistaken for a real average.
    if (loc == 0) return -1;
    // Under the default rounding mode a half goes to the even neighbour: 5 characters over 2 lines
    // give 2, and 7 over 2 give 4.
    return std::llrint(static_cast<double>(GrandTotalChars()) / static_cast<double>(loc));
}

} // namespace rux
