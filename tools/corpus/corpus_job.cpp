/*
 * Maps an outcome to its report word and to whether it counts against the engine, without any
 * state.
 */
#include "tools/corpus/corpus_job.h"

namespace rux {

std::string_view OutcomeWord(TCorpusOutcome Outcome) {
    switch (Outcome) {
    case TCorpusOutcome::Ok:
        return "ok";
    case TCorpusOutcome::SyntaxError:
        return "syntax";
    case TCorpusOutcome::Failed:
        return "failed";
    case TCorpusOutcome::Crash:
        return "crash";
    case TCorpusOutcome::Timeout:
        return "timeout";
    case TCorpusOutcome::Leak:
        return "leak";
    case TCorpusOutcome::Sanitizer:
        return "sanitizer";
    }
    // Every enumerator returns above, so only a value from outside the enumeration gets here.
    return "?";
}

bool IsEngineFault(TCorpusOutcome Outcome) {
    return Outcome == TCorpusOutcome::Crash || Outcome == TCorpusOutcome::Timeout ||
           Outcome == TCorpusOutcome::Leak || Outcome == TCorpusOutcome::Sanitizer;
}

} // namespace rux
