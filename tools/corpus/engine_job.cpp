#include "tools/corpus/engine_job.h"

#include <algorithm>

#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <stdexcept>

#include "foundation/platform/text_encoding.h"
#include "tools/corpus/message_classifier.h"
#include "tools/corpus/process_usage.h"
#include "tools/corpus/project_units.h"
#include "tools/corpus/run_findings.h"

namespace rux {

TEngineLibrary::TEngineLibrary(const std::string& Path) {
    FHandle = ::dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (FHandle == nullptr) {
        const char* reason = ::dlerror();
        FError = "cannot load " + Path + (reason ? std::string(": ") + reason : std::string());
        return;
    }
    FAnalyze = reinterpret_cast<TAnalyzeProc>(::dlsym(FHandle, kAnalyzeExportName));
    FFreeString = reinterpret_cast<TFreeStringProc>(::dlsym(FHandle, kFreeStringExportName));
    if (FAnalyze == nullptr) FError = Path + " has no export " + kAnalyzeExportName;
}

TEngineLibrary::~TEngineLibrary() {
    if (FHandle != nullptr) ::dlclose(FHandle);
}

std::int64_t CountFileLines(const std::string& Path) {
    // Plain descriptor reads into a buffer on the stack: a stream would allocate its own buffer and
    // ask the size of the file first, for every job.
    const int fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    std::int64_t lines = 0;
    char last = '\n';
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        // memchr leaps over the bytes between line breaks many at a time.
        const char* const end = buffer + n;
        for (const char* p = buffer;
             (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))); ++p)
            ++lines;
        last = buffer[n - 1];
    }
    ::close(fd);
    if (last != '\n') ++lines;
    return lines;
}

namespace {

struct TCallbackState {
    TMessageClassifier Classifier;
    TRunFindings Findings;
    TFreeStringProc FreeString = nullptr;
    // The line and what it says, kept so that their storage serves every line of the run.
    std::string Line;
    TMessageLine Parsed;
};

extern "C" void OnEngineLine(void* Data, const char16_t* P) {
    auto* state = static_cast<TCallbackState*>(Data);
    if (P == nullptr) return;
    Utf16ToUtf8(std::u16string_view(P), state->Line);
    if (state->FreeString) state->FreeString(const_cast<char16_t*>(P));
    ReadMessageLine(state->Line, state->Parsed);
    state->Classifier.Take(state->Line, state->Parsed);
    state->Findings.Take(state->Line, state->Parsed);
}

// A new file in Dir for the findings of one job; empty when none could be made.
std::string NewFindingsFile(const std::string& Dir) {
    std::string path = Dir + "/findings-XXXXXX";
    const int fd = ::mkstemp(path.data());
    if (fd < 0) return {};
    ::close(fd);
    return path;
}

} // namespace

const std::string& JobProject(const TCorpusJob& Job) {
    return Job.Kind == TCorpusJobKind::Unit && !Job.Project.empty() ? Job.Project : Job.Path;
}

void RunEngineJob(const TEngineLibrary& Engine, const TEngineRunSettings& Settings, const TCorpusJob& Job,
                  TCorpusResult& Result) {
    TCallbackState state;
    state.FreeString = Engine.FreeString();
    std::ofstream table;
    if (!Settings.FindingsDir.empty()) {
        Result.FindingsFile = NewFindingsFile(Settings.FindingsDir);
        if (!Result.FindingsFile.empty()) table.open(Result.FindingsFile, std::ios::binary);
        if (!table) throw std::runtime_error("cannot write the findings to " + Settings.FindingsDir);
        state.Findings.WriteTo(&table, JobProject(Job));
    }

    const bool project = Job.Kind == TCorpusJobKind::Project;
    const std::u16string path = Utf8ToUtf16(project || Job.Project.empty() ? Job.Path : Job.Project);
    const std::u16string reported = Utf8ToUtf16(project || Job.Project.empty() ? std::string() : Job.Path);
    const std::u16string configuration = Utf8ToUtf16(Settings.Configuration);
    const auto start = std::chrono::steady_clock::now();
    const double cpuStart = ProcessCpuSeconds();
    Engine.Analyze()(&Settings.Options, TParserCallback{OnEngineLine, &state},
                     static_cast<std::uint8_t>(Settings.Target),
                     configuration.empty() ? nullptr : configuration.c_str(), path.c_str(),
                     reported.empty() ? nullptr : reported.c_str(), project ? 0 : 1);
    Result.WallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Result.CpuSeconds = ProcessCpuSeconds() - cpuStart;
    state.Classifier.Conclude(Result);
    state.Findings.Conclude(Result);
    // The file's own lines stand in only where the run sent no count of its own: reading every file
    // once more for them cost each job four system calls.
    if (Result.ParsedLines < 0) Result.FileLines = CountFileLines(Job.Path);
    if (table.is_open()) {
        table.close();
        if (!table) throw std::runtime_error("cannot write the findings to " + Result.FindingsFile);
    }
    if (project) {
        const TProjectUnitFiles files(Job.Path);
        for (const std::string& module : state.Classifier.Modules()) {
            ++Result.Units;
            const std::string file = files.FileOfModule(module);
            if (file.empty()) continue;
            ++Result.UnitsFound;
            Result.UnitLines += CountFileLines(file);
        }
    }
}

} // namespace rux
