// The entry points in the engine's own process, where a test can make the host's callback fail the way
// no C host can: whatever escapes a run, the run ends with one error line and the engine is free again.
#include "engine/run/analysis/engine_entry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/run/analysis/message_text.h"
#include "foundation/compiler_version.h"
#include "foundation/platform/temp_folder.h"
#include "foundation/platform/text_encoding.h"

namespace rux {
namespace {

using testing::TTempFolder;

struct TThrowingHost {
    std::vector<std::string> Lines;
    int ThrowAt = -1;

    static void Callback(void* Data, const char16_t* P) {
        auto* host = static_cast<TThrowingHost*>(Data);
        host->Lines.push_back(Utf16ToUtf8(std::u16string_view(P)));
        EngineFreeString(const_cast<char16_t*>(P));
        if (static_cast<int>(host->Lines.size()) == host->ThrowAt) throw std::runtime_error("host failure");
    }
};

TEST(EngineEntry, AForeignExceptionEndsTheRunAndLeavesTheEngineFree) {
    TTempFolder data;
    setenv("XDG_DATA_HOME", data.Str().c_str(), 1);
    TTempFolder files;
    const std::u16string unit =
        Utf8ToUtf16(files.Write("Unit1.pas", "unit Unit1;\ninterface\nimplementation\nend.\n"));
    TRuxAnalyzerOptions options;
    std::memset(&options, 0, sizeof(options));
    options.ThreadPriority = static_cast<TRuxThreadPriority>(9); // names no priority: ignored
    const auto d12 = static_cast<std::uint8_t>(TCompilerVersion::D12Win64);

    TThrowingHost host;
    host.ThrowAt = 1;
    EngineAnalyze(&options, {&TThrowingHost::Callback, &host}, d12, nullptr, unit.c_str(), nullptr, 0);
    EXPECT_EQ(host.Lines,
              (std::vector<std::string>{"Parsing unit interface:  Unit1", "@0;;;;host failure;0;0"}));
    EXPECT_FALSE(EngineBusy());

    TThrowingHost next;
    EngineAnalyze(&options, {&TThrowingHost::Callback, &next}, d12, nullptr, unit.c_str(), nullptr, 0);
    ASSERT_FALSE(next.Lines.empty());
    EXPECT_EQ(next.Lines.back(), "#0");
    EXPECT_FALSE(EngineBusy());
}

TEST(EngineEntry, NoCallbackNoCrash) {
    TTempFolder files;
    const std::u16string unit =
        Utf8ToUtf16(files.Write("Unit1.pas", "unit Unit1;\ninterface\nimplementation\nend.\n"));
    TRuxAnalyzerOptions options;
    std::memset(&options, 0, sizeof(options));
    EngineAnalyze(&options, {nullptr, nullptr}, 108, nullptr, unit.c_str(), nullptr, 0);
    EXPECT_FALSE(EngineBusy());
}

} // namespace
} // namespace rux
