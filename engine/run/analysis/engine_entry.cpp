#include "engine/run/analysis/engine_entry.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "engine/api/message_lines.h"
#include "engine/run/analysis/message_text.h"
#include "engine/run/analysis/zolcore_worker.h"
#include "foundation/platform/text_encoding.h"

namespace rux {

namespace {

std::atomic<bool> GEngineBusy{false};
// Set once the engine has handed out its first text: before that FreeString has nothing to release and
// ignores what it is given.
std::atomic<bool> GAnyRunStarted{false};

// The worker of the latest accepted run; it stays for Cancel until the next run replaces it.
std::mutex GWorkerLock;
std::shared_ptr<TZolcoreWorker> GCurrentWorker;

// A host's text: up to its terminator and never more than kMaxHostTextUnits units. Cut is set when the
// limit was reached first.
template <typename TChar> std::basic_string<TChar> BoundedText(const TChar* P, bool& Cut) {
    if (P == nullptr) return {};
    std::size_t n = 0;
    while (n < kMaxHostTextUnits && P[n] != 0)
        ++n;
    Cut = Cut || n == kMaxHostTextUnits;
    return std::basic_string<TChar>(P, n);
}

void SendDirect(TParserCallback Callback, std::string_view Text) noexcept {
    if (Callback.Code == nullptr) return;
    GAnyRunStarted.store(true, std::memory_order_release);
    try {
        Callback.Code(Callback.Data, NewMessageText(Text));
    } catch (...) {
    }
}

// Clears the busy flag however the run ends.
struct TBusyGuard {
    ~TBusyGuard() { GEngineBusy.store(false, std::memory_order_release); }
};

void RunAccepted(const TRuxAnalyzerOptions* Options, TParserCallback Callback, std::uint8_t Compiler,
                 std::string Configuration, std::string Path, std::string OnlyReportedPath,
                 bool QuickAnalysis, bool TextCut) {
    if (Options == nullptr || TextCut) {
        // Refused before any worker exists: the latest run's worker stays for Cancel.
        SendDirect(Callback, Options == nullptr ? std::string("No options were given")
                                                : "A path or configuration name is longer than " +
                                                      std::to_string(kMaxHostTextUnits) + " characters");
        SendDirect(Callback, kEndLinePrefix);
        return;
    }
    auto worker =
        std::make_shared<TZolcoreWorker>(*Options, Callback, Compiler, std::move(Configuration),
                                         std::move(Path), std::move(OnlyReportedPath), QuickAnalysis);
    worker->OnTerminate = [] { GEngineBusy.store(false, std::memory_order_release); };
    {
        std::lock_guard lock(GWorkerLock);
        GCurrentWorker = worker;
    }
    GAnyRunStarted.store(true, std::memory_order_release);
    worker->Execute();
}

} // namespace

bool EngineBusy() noexcept {
    return GEngineBusy.load(std::memory_order_acquire);
}

void EngineAnalyze(const TRuxAnalyzerOptions* Options, TParserCallback Callback, std::uint8_t Compiler,
                   const char16_t* Configuration, const char16_t* Path, const char16_t* OnlyReportedPath,
                   std::uint8_t QuickAnalysis) noexcept {
    if (GEngineBusy.exchange(true, std::memory_order_acq_rel)) {
        SendDirect(Callback, kBusyLine);
        return;
    }
    TBusyGuard guard;
    try {
        bool cut = false;
        std::string configuration = Utf16ToUtf8(BoundedText(Configuration, cut));
        std::string path = Utf16ToUtf8(BoundedText(Path, cut));
        std::string onlyReported = Utf16ToUtf8(BoundedText(OnlyReportedPath, cut));
        RunAccepted(Options, Callback, Compiler, std::move(configuration), std::move(path),
                    std::move(onlyReported), QuickAnalysis != 0, cut);
    } catch (...) {
        SendDirect(Callback, ErrorLine("Out of memory"));
    }
}

void EngineAnalyzeAnsi(const TRuxAnalyzerOptions* Options, TParserCallback Callback, std::uint8_t Compiler,
                       const char* Path, const char* OnlyReportedPath, std::uint8_t QuickAnalysis) noexcept {
    if (GEngineBusy.exchange(true, std::memory_order_acq_rel)) {
        SendDirect(Callback, kBusyLine);
        return;
    }
    TBusyGuard guard;
    try {
        // The 8-bit texts of this platform are UTF-8; the configuration is empty.
        bool cut = false;
        std::string path = Utf16ToUtf8(Utf8ToUtf16(BoundedText(Path, cut)));
        std::string onlyReported = Utf16ToUtf8(Utf8ToUtf16(BoundedText(OnlyReportedPath, cut)));
        RunAccepted(Options, Callback, Compiler, std::string(), std::move(path), std::move(onlyReported),
                    QuickAnalysis != 0, cut);
    } catch (...) {
        SendDirect(Callback, ErrorLine("Out of memory"));
    }
}

void EngineCancel() noexcept {
    std::shared_ptr<TZolcoreWorker> worker;
    {
        std::lock_guard lock(GWorkerLock);
        worker = GCurrentWorker;
    }
    if (worker) worker->Cancel();
}

void EngineFreeString(char16_t* P) noexcept {
    if (!GAnyRunStarted.load(std::memory_order_acquire)) return;
    FreeMessageText(P);
}

} // namespace rux
