// TSourceModule: reading the module file with its include files, reading the form file, and deciding
// whether the module's findings are reported.
#include <optional>

#include "engine/model/analysis_globals.h"
#include "engine/run/modules/duplicate_lines.h"
#include "engine/run/modules/searched_strings.h"
#include "engine/run/modules/source_module.h"
#include "engine/run/modules/source_module_list.h"
#include "engine/run/modules/source_text_reader.h"
#include "engine/run/preprocess/include_expander.h"
#include "engine/run/preprocess/include_file_cache.h"
#include "engine/run/project/report_folders.h"
#include "foundation/exceptions.h"
#include "foundation/file_utils.h"
#include "foundation/platform/host_files.h"
#include "foundation/platform/text_encoding.h"
#include "foundation/pointer_payload.h"

namespace rux {
namespace {

// The include cache knows a file by its one spelling on the host, so that the same file reached as
// Defs.inc and DEFS.INC is read once, while two files differing only in case stay two.
std::string CacheKeyOf(const std::string& path) {
    std::optional<std::string> host = ResolveHostPath(path);
    if (host) return std::move(*host);
    return path;
}

// UTF-16 or UTF-32: more than one byte to a character.
bool IsWide(TTextEncoding e) {
    return e == TTextEncoding::teUtf16LE || e == TTextEncoding::teUtf16BE || e == TTextEncoding::teUtf32LE ||
           e == TTextEncoding::teUtf32BE;
}

} // namespace

void TSourceModule::UpdateProgress(std::string_view Header, std::string_view Detail) const {
    if (!FRun.Globals) return;
    if (const TUpdateCaptionProc& proc = FRun.Globals->UpdateCaptionProc()) proc(Header, Detail);
}

void TSourceModule::SetReported(bool Value) {
    FReported = Value;
    if (FCodeParser) FCodeParser->SetReported(Value);
    if (FRun.DirHandler) FRun.DirHandler->SetReported(Value);
}

void TSourceModule::DecideReported() {
    bool reported = true;
    if (FLevel > 0 && FSourcePaths->Count() > 0 && FRun.Globals && FRun.Globals->ExcludedReportDirs()) {
        std::string folder = ExtractFileDir(FSourcePaths->Get(0));
        if (IsRelativePath(folder)) folder = CombineCanonical(FMainFileDir, folder);
        reported = !IsFolderExcludedFromReports(folder, *FRun.Globals->ExcludedReportDirs());
    }
    SetReported(reported);
}

std::int32_t TSourceModule::TakeFile(const std::string& Path, const TSourceText& Text) {
    UpdateProgress("Loading ", ExtractFileName(Path));
    const std::int32_t fileIndex = FNumFiles - 1;
    const auto rawLines = static_cast<std::int32_t>(Text.Lines.size());
    FSourcePaths->PutObject(fileIndex, IntToPtr(rawLines));
    FCurrLine += rawLines;
    // Its lines are expanded as views of its text, which the code lines keep until they have read them.
    FCodeLines.KeepText(Text.Text);

    // Every text is UTF-8 once read; what is kept is the encoding that the module counts as. UTF-16 and
    // UTF-32 count as UTF-8; the first file decides; an ANSI module that includes a UTF-8 file becomes
    // UTF-8.
    const TTextEncoding encoding = IsWide(Text.Encoding) ? TTextEncoding::teUtf8 : Text.Encoding;
    if (FCodeLines.Encoding() == TTextEncoding::teNone)
        FCodeLines.SetEncoding(encoding);
    else if (FCodeLines.Encoding() == TTextEncoding::teAnsi && encoding == TTextEncoding::teUtf8)
        FCodeLines.ConvertAnsiToUtf8();

    const TAnalysisGlobals* g = FRun.Globals;
    if (FReported && g && g->SearchedStringsRef() && g->SearchedStringsRef()->Count() > 0 &&
        g->StringsFound() && g->StringsNotFound())
        SearchStringsInLines(*g->SearchedStringsRef(), Text.Lines, ExtractFileName(Path), *g->StringsFound(),
                             *g->StringsNotFound());
    return fileIndex;
}

void TSourceModule::LoadSourceFile(const std::string& Path) {
    TSourceText text = ReadSourceText(Path);
    // Room for the file's own lines and a typical share of included ones: most modules then fill
    // their line arrays without moving them.
    FCodeLines.Reserve(FCodeLines.Count() + text.Lines.size() + text.Lines.size() / 4 + 256);
    const std::int32_t fileIndex = TakeFile(Path, text);
    const TAnalysisGlobals* g = FRun.Globals;
    MakeSearchLists();
    TIncludeExpansion settings;
    settings.ModuleName = QualifiedName();
    settings.SearchFolders = FSearchDirsList.get();
    settings.ExcludedFiles = FExcludedFilesList.get();
    if (g) {
        settings.Search.Compiler = g->Compiler();
        settings.Search.ExcludedSearchDirs = g->ExcludedSearchDirs().get();
    }
    TIncludeExpander expander(*this, std::move(settings));
    // The duplicate-line candidates come from the file's own lines, trimmed on the way to expanding them.
    const bool duplicates = FReported && g && g->DuplicateLines();
    std::vector<std::string_view> trimmed;
    const auto expansion =
        expander.ExpandOwnLines(text.Lines, text.Ascii, duplicates ? &trimmed : nullptr, text.Marks());
    if (duplicates) CollectDuplicateLines(trimmed, FModuleIndex, *g->DuplicateLines());
    expander.Splice(expansion, fileIndex, Path);
    FCodeLoaded = true;
}

void TSourceModule::AddExpandedLine(std::string Text, std::int32_t FileIndex, std::int32_t LineIndex) {
    FCodeLines.AddLine(std::move(Text), FileIndex, LineIndex);
}

const TSourceText& TSourceModule::OpenIncludeFile(const std::string& Path, TSourceText& Storage,
                                                  std::int32_t& FileIndex) {
    FSourcePaths->Add(PathAsOnHost(Path));
    ++FNumFiles;
    TIncludeFileCache* cache = FList.IncludeFileCache();
    const std::string key = CacheKeyOf(Path);
    // The cache's slots are neither freed nor replaced while the run lasts: its text can be expanded
    // in place, through any include files that it includes in turn.
    const TSourceText* text = cache ? cache->GetList(key) : nullptr;
    if (!text) {
        Storage = ReadSourceText(Path);
        // Expanded from the cache's copy where it is kept, so that its expansion can be kept with it.
        if (cache) {
            cache->AddToCache(key, Storage);
            text = cache->GetList(key);
        }
        if (!text) text = &Storage;
    }
    FileIndex = TakeFile(Path, *text);
    return *text;
}

void TSourceModule::AddExpansionLines(const std::shared_ptr<const TFileExpansion>& Expansion,
                                      std::size_t First, std::size_t Count, std::int32_t FileIndex) {
    FCodeLines.AddExpansionLines(Expansion, First, Count, FileIndex);
}

std::shared_ptr<const TFileExpansion>* TSourceModule::ExpansionSlot(const TSourceText& Text) {
    TIncludeFileCache* cache = FList.IncludeFileCache();
    return cache ? cache->ExpansionSlot(Text) : nullptr;
}

void TSourceModule::IncludeFileNotFound(const std::string& Name, std::int32_t IncludingFileIndex) {
    FFilesNotFound->AddObject(Name, IntToPtr(IncludingFileIndex));
}

void TSourceModule::LoadFormFile(const std::string& Path) {
    std::string bytes;
    try {
        bytes = LoadStreamWithRetry(Path);
    } catch (const ERuxError&) {
        throw EOwnHandledError("Error loading " + Path);
    }
    UpdateProgress("Loading ", ExtractFileName(Path));
    try {
        // Text forms are ANSI, or UTF-8, UTF-16 or UTF-32 behind their byte-order mark. A form in UTF-16
        // or UTF-32 is text by its mark; its characters, not its bytes, tell its start.
        const TBomInfo bom = DetectBom(bytes);
        std::optional<std::string> wide;
        if (IsWide(bom.Encoding)) wide = DecodeText(bytes).Text;
        const std::string_view body =
            wide ? std::string_view(*wide) : std::string_view(bytes).substr(bom.Length);
        const TFormFileFormat format =
            FRun.FormReader.TestFormat ? FRun.FormReader.TestFormat(body) : TFormFileFormat::ffText;
        if (format == TFormFileFormat::ffBinary && FRun.FormReader.ConvertBinaryToText && !wide) {
            FFormLines.LoadFromText(FRun.FormReader.ConvertBinaryToText(body));
            FFormBinary = true;
        } else if (format == TFormFileFormat::ffText) {
            if (wide)
                FFormLines.LoadFromText(*wide);
            else
                FFormLines.LoadFromText(DecodeText(bytes).Text);
        } else {
            throw EOwnHandledError("Error loading " + Path);
        }
        FFormLines.FixLineInfo(0);
    } catch (const ECancelled&) {
        throw;
    } catch (const ERuxError&) {
        throw EOwnHandledError("Error loading " + Path);
    }
    FFormLoaded = true;
}

} // namespace rux
