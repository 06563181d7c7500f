// Any bytes as the plug-in's options file: reading gives a record (or the file's read error), never a
// crash; the record goes into the engine's record, and what is stored of it reads back as the same
// record.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/platform/host_files.h"
#include "foundation/platform/text_encoding.h"
#include "plugin/analyzer_option_defaults.h"
#include "plugin/fill_analyzer_options.h"
#include "plugin/options_file.h"

namespace {

const std::string& Folder() {
    static const std::string folder = [] {
        const auto path =
            std::filesystem::temp_directory_path() / ("rux-options-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(path);
        return path.string();
    }();
    return folder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = Folder() + "/in.ini";
    const std::string stored = Folder() + "/stored.ini";
    std::ofstream(input, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    std::filesystem::remove(stored);
    static const rux::TRuxOptions defaults = rux::DefaultOptions(rux::DefaultIdeBuild());
    rux::TRuxOptions options = defaults;
    try {
        rux::ReadOptions(input, options, defaults);
    } catch (const rux::EFileError&) {
        return 0;
    } catch (const rux::EEncodingError&) {
        return 0;
    }
    rux::TRuxAnalyzerOptions record;
    rux::FillAnalyzerOptions(options, record);
    rux::StoreOptions(stored, options);
    rux::TRuxOptions again = defaults;
    const rux::TOptionsReadReport report = rux::ReadOptions(stored, again, defaults);
    if (!(again == options) || !report.Problems.empty() || report.Migrated) std::abort();
    return 0;
}
