// A stand-in for the engine library that the runner's and the plug-in's tests load in its place. Its
// Analyze plays the script that the path names ("flood", "echo...", "cancel:<marker file>", "error",
// "full:<count>", "silent..." (nothing at all), and the runs of script_texts.h: "sample", "syntax", "long",
// "threads", "crash", "hang", "badkind", "badcount") and sends its lines as the engine does: newly allocated
// texts, some of them from several threads at once without a lock. A path that names a file stands for
// the script named by the file's first line. ScriptOutstanding tells how many
// texts it handed out that were not given back with FreeString.
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/api/engine_api.h"
#include "tests/runner/script_engine/script_texts.h"

namespace {

using namespace rux;

std::atomic<bool> Cancelled{false};
std::string CancelMarker;
std::atomic<long> Outstanding{0};

void Send(const TParserCallback& Callback, const std::u16string& Text) {
    // The engine hands over a buffer of its own that the host may keep; the runner never frees it.
    Outstanding.fetch_add(1, std::memory_order_relaxed);
    auto* copy = new char16_t[Text.size() + 1];
    std::char_traits<char16_t>::copy(copy, Text.c_str(), Text.size() + 1);
    Callback.Code(Callback.Data, copy);
}

std::string Ascii(const char16_t* P) {
    std::string text;
    for (; P != nullptr && *P != 0; ++P)
        text += static_cast<char>(*P < 128 ? *P : '?');
    return text;
}

std::u16string Wide(const std::string& Text) {
    return std::u16string(Text.begin(), Text.end());
}

// Head and tail joined by appending: GCC 12 warns wrongly (-Wrestrict) on literal + temporary string.
std::u16string Line(std::u16string_view Head, std::u16string_view Tail) {
    return std::u16string(Head).append(Tail);
}

void Flood(const TParserCallback& Callback) {
    std::vector<std::thread> workers;
    for (int t = 0; t < kFloodWorkers; ++t)
        workers.emplace_back([t, &Callback] {
            for (int seq = 0; seq < kFloodWorkerMessages; ++seq)
                Send(Callback, FloodWorkerText(t, seq));
        });
    for (int seq = 0; seq < kFloodMainMessages; ++seq)
        Send(Callback, FloodMainText(seq));
    for (auto& worker : workers)
        worker.join();
    Send(Callback, Line(u"#", Wide(std::to_string(kFloodTotal))));
}

// Each thread's progress texts in order, while the calling thread waits, as the engine's expression
// phase sends them.
void Threads(const TParserCallback& Callback) {
    Send(Callback, u"Parsing main module:  Threads");
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreadsWorkers; ++t)
        workers.emplace_back([t, &Callback] {
            for (int seq = 0; seq < kThreadsWorkerLines; ++seq)
                Send(Callback, Wide(ThreadsWorkerText(t, seq)));
        });
    for (auto& worker : workers)
        worker.join();
    Send(Callback, u"===Parsed 1 lines in 0.01 seconds");
    Send(Callback, u"#0");
}

// A script of script_texts.h, played line by line; false for another name.
bool PlayLines(const std::string& Script, const TParserCallback& Callback) {
    const std::vector<std::string>* lines = ScriptLines(Script);
    if (lines == nullptr) return false;
    for (const std::string& line : *lines)
        Send(Callback, Wide(line));
    return true;
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void Analyze(const TRuxAnalyzerOptions* Options,
                                                    TParserCallback Callback, std::uint8_t Compiler,
                                                    const char16_t* Configuration, const char16_t* Path,
                                                    const char16_t* OnlyReportedPath,
                                                    std::uint8_t QuickAnalysis) {
    std::string script = Ascii(Path);
    // A host that reads its project file names a file: the script is that file's first line.
    if (std::ifstream file(script); file && script.starts_with('/')) std::getline(file, script);
    Cancelled = false;
    if (PlayLines(script, Callback)) {
        if (script == "crash") std::raise(SIGSEGV);
        if (script == "hang")
            for (;;)
                std::this_thread::sleep_for(std::chrono::seconds(1));
    } else if (script == "threads") {
        Threads(Callback);
    } else if (script == "flood") {
        Flood(Callback);
    } else if (script.rfind("echo", 0) == 0) {
        Send(Callback, Line(u"compiler=", Wide(std::to_string(Compiler))));
        Send(Callback, Line(u"path=", std::u16string(Path)));
        Send(Callback, Line(u"config=", std::u16string(Configuration ? Configuration : u"")));
        Send(Callback, Line(u"module=", std::u16string(OnlyReportedPath ? OnlyReportedPath : u"")));
        Send(Callback, Line(u"quick=", Wide(std::to_string(QuickAnalysis))));
        Send(Callback, Line(u"options=", Wide(OptionsChecksum(*Options))));
        const auto length = [](const char16_t* P) {
            return std::to_string(P ? std::char_traits<char16_t>::length(P) : 0);
        };
        Send(Callback, Line(u"lengths=", Wide(length(Configuration) + "," + length(Path) + "," +
                                              length(OnlyReportedPath))));
        Send(Callback, u"#0");
    } else if (script.rfind("cancel:", 0) == 0) {
        CancelMarker = script.substr(7);
        for (int i = 0; i < 1000000; ++i) {
            if (Cancelled) {
                Send(Callback, u"@0;;;;Cancelled by user;0;0");
                return;
            }
            Send(Callback, Line(u"line ", Wide(std::to_string(i))));
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        Send(Callback, u"#0");
    } else if (script == "error") {
        Send(Callback, u"one");
        Send(Callback, u"two");
        Send(Callback, u"@0;;;;Boom;0;0");
    } else if (script.rfind("full:", 0) == 0) {
        const int count = std::stoi(script.substr(5));
        for (int i = 0; i < count; ++i)
            Send(Callback, Line(u"line ", Wide(std::to_string(i))));
        Send(Callback, Line(u"#", Wide(std::to_string(count))));
    } else if (!script.starts_with("silent")) {
        Send(Callback, u"@0;;;;Unknown script " + Wide(script) + u";0;0");
    }
}

// The 8-bit form: the paths as ASCII, no configuration.
__attribute__((visibility("default"))) void AnalyzeAnsi(const TRuxAnalyzerOptions* Options,
                                                        TParserCallback Callback, std::uint8_t Compiler,
                                                        const char* Path, const char* OnlyReportedPath,
                                                        std::uint8_t QuickAnalysis) {
    const std::u16string path = Wide(Path ? Path : "");
    const std::u16string module = Wide(OnlyReportedPath ? OnlyReportedPath : "");
    Analyze(Options, Callback, Compiler, nullptr, path.c_str(), OnlyReportedPath ? module.c_str() : nullptr,
            QuickAnalysis);
}

__attribute__((visibility("default"))) void Cancel() {
    Cancelled = true;
    if (!CancelMarker.empty())
        if (std::FILE* marker = std::fopen(CancelMarker.c_str(), "w")) std::fclose(marker);
}

__attribute__((visibility("default"))) void FreeString(char16_t* P) {
    Outstanding.fetch_sub(1, std::memory_order_relaxed);
    delete[] P;
}

__attribute__((visibility("default"))) long ScriptOutstanding() {
    return Outstanding.load(std::memory_order_relaxed);
}

} // extern "C"
