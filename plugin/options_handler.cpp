#include "plugin/options_handler.h"

#include <exception>

#include "foundation/error_report.h"
#include "foundation/folder_utils.h"
#include "foundation/platform/host_files.h"
#include "foundation/platform/windows_path.h"
#include "plugin/analyzer_option_defaults.h"

namespace rux {

TRuxOptionsHandler::TRuxOptionsHandler(const TIdeBuild& Build) {
    try {
        PrepareUserFolders(kMakerFolderName, kProductFolderName, "");
    } catch (const std::exception&) {
        // A folder that cannot be created shows when the options are stored.
    }
    FPath = OptionsFilePath(Build);
    FDefaults = DefaultOptions(Build);
    Load();
}

TRuxOptionsHandler::TRuxOptionsHandler(const TIdeBuild& Build, std::string Path) : FPath(std::move(Path)) {
    FDefaults = DefaultOptions(Build);
    Load();
}

TRuxOptionsHandler::~TRuxOptionsHandler() {
    if (!FIsDirty) return;
    try {
        SaveOptions();
    } catch (...) {
    }
}

void TRuxOptionsHandler::Load() {
    FOptions = FDefaults;
    if (!FileExists(FPath)) return;
    try {
        FReadReport = ReadOptions(FPath, FOptions, FDefaults);
        FFileRead = true;
    } catch (const std::exception& e) {
        FReadError = e.what();
    }
}

bool TRuxOptionsHandler::AnyRunnableItems() const {
    return rux::AnyRunnableItems(FOptions);
}

std::string TRuxOptionsHandler::GetFolder() const {
    return ExcludeTrailingPathDelimiter(ExtractFilePath(FPath));
}

std::string TRuxOptionsHandler::GetFileName() const {
    return std::string(ExtractFileName(FPath));
}

void TRuxOptionsHandler::SetOptions(const TRuxOptions& Value) {
    FOptions = Value;
    FIsDirty = true;
}

void TRuxOptionsHandler::SaveOptions() {
    StoreOptions(FPath, FOptions);
    FIsDirty = false;
}

} // namespace rux
