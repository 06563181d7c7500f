// Any bytes as a project file: the reader answers with settings or EProjectFileError, never a crash,
// a hang or a runaway allocation.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/run/project/project_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const auto target : {rux::TCompilerVersion::D12Win32, rux::TCompilerVersion::D2007Win,
                              rux::TCompilerVersion::D11Android64}) {
        try {
            rux::TDelphiProjectReader reader(target);
            std::vector<std::string> switches{"R-", "O+", "HINTS ON"};
            reader.SetSwitches(&switches);
            if (target == rux::TCompilerVersion::D2007Win) reader.SetConfigNewType("Release");
            reader.ParseText(bytes);
        } catch (const rux::EProjectFileError&) {
        }
    }
    (void)rux::MainSourceOfProjectText(bytes, "/p/Project1.dproj");
    return 0;
}
