#include "plugin/options_file.h"

#include "foundation/error_report.h"
#include "foundation/extended_ini_file.h"
#include "foundation/folder_utils.h"
#include "foundation/platform/windows_path.h"
#include "foundation/product_version.h"
#include "plugin/option_keys.h"
#include "plugin/section_migration.h"

namespace rux {

TOptionsReadReport ReadOptions(const std::string& Path, TRuxOptions& Options, const TRuxOptions& Defaults) {
    const TExtendedIniFile ini(Path, TIniValues::ivKept);
    TOptionsReadReport report;
    TRuxOptions read = Defaults;
    const std::span<const TOptionKey> keys = OptionKeys();
    report.Origins.assign(keys.size(), TOptionOrigin::ooDefault);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const TOptionKey& key = keys[i];
        if (!ini.ValueExists(key.Section, key.Key)) continue;
        const std::string text = ini.ReadString(key.Section, key.Key, "");
        std::string problem;
        if (ReadOptionValue(read, key, text, problem)) {
            report.Origins[i] = TOptionOrigin::ooFile;
        } else {
            report.Origins[i] = TOptionOrigin::ooInvalid;
            std::string text = "[";
            text.append(key.Section).append("] ").append(key.Key).append(": ").append(problem);
            report.Problems.push_back(text.append("; the default is used"));
        }
    }
    report.HasVersion = ini.ValueExists(kGeneralSection, kRuxVersionKey);
    report.StoredVersion = ini.ReadString(kGeneralSection, kRuxVersionKey, "");
    const TRuxOptions unmigrated = read;
    report.Migrated = MigrateSectionSets(report.StoredVersion, read);
    report.ChangedByMigration.assign(keys.size(), false);
    for (std::size_t i = 0; i < keys.size(); ++i)
        report.ChangedByMigration[i] = OptionValueText(read, keys[i]) != OptionValueText(unmigrated, keys[i]);
    Options = std::move(read);
    return report;
}

void StoreOptions(const std::string& Path, const TRuxOptions& Options) {
    const std::span<const TOptionKey> keys = OptionKeys();
    for (const TOptionKey& key : keys)
        if (key.Kind == TOptionKind::okText && HoldsLineBreak(OptionValueText(Options, key)))
            throw EIniValueError("The value of " + key.Key +
                                 " holds a line break; the options were not stored");
    TExtendedIniFile ini(Path, TIniValues::ivKept);
    for (const TOptionKey& key : keys) {
        ini.WriteString(key.Section, key.Key, OptionValueText(Options, key));
        if (key.Key == "ThreadPriority") ini.WriteString(kGeneralSection, kRuxVersionKey, kRuxProductVersion);
    }
    ini.UpdateFile();
}

std::string OptionsFolder() {
    const std::string appData = SpecialFolderPath(CSIDL_APPDATA);
    if (appData.empty()) return {};
    const char sep = PreferredSeparator(appData);
    return IncludeTrailingPathDelimiter(appData) + std::string(kMakerFolderName) + sep +
           std::string(kProductFolderName) + sep;
}

std::string OptionsFilePath(const TIdeBuild& Build) {
    return OptionsFolder() + OptionsFileName(Build);
}

} // namespace rux
