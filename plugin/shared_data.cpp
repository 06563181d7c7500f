/*
 * Names, creates, fills and reads the two shared blocks of one run. Both sides derive the same
 * object names from the run identifier through SharedBlockNames. The host then creates the blocks
 * and copies in a request from MakeSharedParams, while the runner takes its own copy with
 * ReadSharedParams and maps the message block.
 */
#include "plugin/shared_data.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <random>

namespace rux {

namespace {

// No "/" is accepted, as CheckName allows only the leading one in an object name.
bool IsRunIdChar(char C) {
    return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '-' ||
           C == '_' || C == '.';
}

} // namespace

bool IsValidRunId(std::string_view RunId) {
    if (RunId.empty() || RunId.size() > kMaxRunIdLength) return false;
    for (const char c : RunId)
        if (!IsRunIdChar(c)) return false;
    return true;
}

// An empty identifier is let through here, though IsValidRunId refuses it, and gives the plain
// names. The longest result, "/TorvaneRuxParams-" with 64 characters, has 82, well within the
// limit for block names.
TSharedBlockNames SharedBlockNames(std::string_view RunId) {
    if (!RunId.empty() && !IsValidRunId(RunId))
        throw ESharedMemoryError("Invalid run identifier \"" + std::string(RunId) +
                                 "\": up to 64 letters, digits, \"-\", \"_\" or \".\"");
    // Built by appending: GCC 12 misreads the temporaries of operator+ here as overlapping copies.
    const auto name = [RunId](std::string_view Base) {
        std::string text;
        text.reserve(Base.size() + RunId.size() + 2);
        text.append(1, '/').append(Base);
        if (!RunId.empty()) text.append(1, '-').append(RunId);
        return text;
    };
    return TSharedBlockNames{name(kSharedParamsName), name(kSharedMessagesName)};
}

// In process 4242 the first call gives text such as "4242-0-0000beef", which passes IsValidRunId.
// The counter needs only distinct values, not ordering with other memory, so relaxed is enough.
std::string NewRunId() {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    char text[64];
    std::snprintf(text, sizeof text, "%ld-%u-%08x", static_cast<long>(::getpid()),
                  counter.fetch_add(1, std::memory_order_relaxed), static_cast<unsigned>(random()));
    return text;
}

TSharedMessagesBlock CreateSharedMessages(const TSharedBlockNames& Names) {
    return TSharedMessagesBlock(TSharedBlock::Create(Names.Messages, sizeof(TSharedMessages)));
}

TSharedBlock CreateSharedParams(const TSharedBlockNames& Names, const TSharedParams& Params) {
    TSharedBlock block = TSharedBlock::Create(Names.Params, sizeof(TSharedParams));
    std::memcpy(block.Data(), &Params, sizeof(TSharedParams));
    return block;
}

TSharedParams ReadSharedParams(const TSharedBlockNames& Names) {
    TSharedParams params;
    {
        const TSharedBlock block = TSharedBlock::Open(Names.Params, sizeof(TSharedParams));
        std::memcpy(&params, block.Data(), sizeof(TSharedParams));
    }
    // The terminators go into the private copy, after the block is unmapped, so the other process
    // can no longer change them.
    params.Configuration.back() = 0;
    params.OnlyReportedPath.back() = 0;
    params.Path.back() = 0;
    return params;
}

TSharedMessagesBlock OpenSharedMessages(const TSharedBlockNames& Names) {
    return TSharedMessagesBlock(TSharedBlock::Open(Names.Messages, sizeof(TSharedMessages)));
}

TSharedParams MakeSharedParams(std::uint8_t Compiler, std::u16string_view Configuration,
                               std::u16string_view Path, std::u16string_view OnlyReportedPath,
                               const TRuxAnalyzerOptions& Options, bool QuickAnalysis) {
    TSharedParams params;
    // Must come before the fields are set. The padding and Reserved516 are not assigned below and
    // get their zeros only here.
    std::memset(&params, 0, sizeof params);
    params.Compiler = Compiler;
    SetRuxText(params.Configuration, Configuration);
    SetRuxText(params.OnlyReportedPath, OnlyReportedPath);
    std::memcpy(&params.Options, &Options, sizeof Options);
    SetRuxText(params.Path, Path);
    params.QuickAnalysis = QuickAnalysis;
    return params;
}

} // namespace rux
