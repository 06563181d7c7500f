// The corpus runner's work inside a worker: one engine run through the engine library's exports, as
// the IDE's hosts make it, with the message lines read by TMessageClassifier.
#pragma once

#include <string>

#include "engine/api/engine_api.h"
#include "foundation/analyzer_options.h"
#include "foundation/compiler_version.h"
#include "tools/corpus/corpus_job.h"

namespace rux {

// The engine library loaded from a path of the caller's choice, with its exports bound.
class TEngineLibrary {
public:
    explicit TEngineLibrary(const std::string& Path);
    ~TEngineLibrary();
    TEngineLibrary(const TEngineLibrary&) = delete;
    TEngineLibrary& operator=(const TEngineLibrary&) = delete;

    // Empty when the library was loaded and has Analyze; otherwise why not.
    const std::string& Error() const { return FError; }
    TAnalyzeProc Analyze() const { return FAnalyze; }
    TFreeStringProc FreeString() const { return FFreeString; }

private:
    void* FHandle = nullptr;
    std::string FError;
    TAnalyzeProc FAnalyze = nullptr;
    TFreeStringProc FFreeString = nullptr;
};

struct TEngineRunSettings {
    TCompilerVersion Target = TCompilerVersion::D12Win64;
    // Of project runs; empty for the project's default configuration.
    std::string Configuration;
    // Zero-filled: every report off, the front end alone.
    TRuxAnalyzerOptions Options{};
    // When not empty, each job writes its findings as lines of the findings table to a new file in
    // this folder and names it in its result (FindingsFile).
    std::string FindingsDir;
};

// The project of a job as the findings table names it: the project run or the project of a unit's
// settings, else the unit.
const std::string& JobProject(const TCorpusJob& Job);

// One run: a unit alone in quick analysis, a unit in quick analysis inside its project, or a whole
// project. Fills the outcome, the error place and message, the line counts, the issue count, the
// findings per check and the run's digest.
void RunEngineJob(const TEngineLibrary& Engine, const TEngineRunSettings& Settings, const TCorpusJob& Job,
                  TCorpusResult& Result);

// The lines of a file as an editor counts them: a last line without a line break counts. 0 when the
// file cannot be read.
std::int64_t CountFileLines(const std::string& Path);

} // namespace rux
