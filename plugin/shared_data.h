// The two blocks of one run through the runner (unit Torvane.Ruleguard.SharedData): the parameter
// block "TorvaneRuxParams" that carries the request to the runner, and the message block
// "TorvaneRuxData" that carries every message back. The host creates both before it starts the runner
// and closes (and so removes) both when the run has ended on its side; the runner copies the request
// out at once and keeps the message block mapped until it ends.
#pragma once

#include <string>
#include <string_view>

#include "plugin/shared_block.h"
#include "plugin/shared_layouts.h"

namespace rux {

inline constexpr std::string_view kSharedParamsName = "TorvaneRuxParams";
inline constexpr std::string_view kSharedMessagesName = "TorvaneRuxData";

// A run identifier keeps the blocks of concurrent runs of one user apart: 1 to 64 characters of
// letters, digits, "-", "_" and ".".
inline constexpr std::size_t kMaxRunIdLength = 64;
bool IsValidRunId(std::string_view RunId);

// The object names of a run's two blocks: "/TorvaneRuxParams" and "/TorvaneRuxData" without a run
// identifier, else with "-" and the identifier appended. An invalid identifier raises
// ESharedMemoryError.
struct TSharedBlockNames {
    std::string Params;
    std::string Messages;
};
TSharedBlockNames SharedBlockNames(std::string_view RunId = {});

// A run identifier that no other run of this machine uses at the same time: the process number, a
// counter and random bits.
std::string NewRunId();

// A view of the message block, typed.
class TSharedMessagesBlock {
public:
    TSharedMessagesBlock() = default;
    explicit TSharedMessagesBlock(TSharedBlock Block) : FBlock(std::move(Block)) {}

    TSharedMessages* Get() const { return static_cast<TSharedMessages*>(FBlock.Data()); }
    TSharedMessages& operator*() const { return *Get(); }
    TSharedMessages* operator->() const { return Get(); }
    bool IsOpen() const { return FBlock.IsOpen(); }
    void Close() noexcept { FBlock.Close(); }
    const std::string& Name() const { return FBlock.Name(); }

private:
    TSharedBlock FBlock;
};

// Host: creates (or reuses) the message block and zeroes all of it, counters and cancel flag included.
TSharedMessagesBlock CreateSharedMessages(const TSharedBlockNames& Names);

// Host: creates (or reuses) the parameter block and copies Params into it. The returned block stays
// mapped, and the name in place, until it is closed.
TSharedBlock CreateSharedParams(const TSharedBlockNames& Names, const TSharedParams& Params);

// Runner: copies the existing parameter block out and unmaps it again. Every text of the copy ends in a
// terminator within its 257 units, whatever the block held.
TSharedParams ReadSharedParams(const TSharedBlockNames& Names);

// Runner: maps the existing message block.
TSharedMessagesBlock OpenSharedMessages(const TSharedBlockNames& Names);

// Host: a request with every byte zero (no stale bytes reach the runner) and the texts set, each cut to
// 256 units (255 when the cut would split a surrogate pair).
TSharedParams MakeSharedParams(std::uint8_t Compiler, std::u16string_view Configuration,
                               std::u16string_view Path, std::u16string_view OnlyReportedPath,
                               const TRuxAnalyzerOptions& Options, bool QuickAnalysis);

} // namespace rux
