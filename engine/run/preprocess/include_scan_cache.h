// TIncludeScanCache: what the line scanner made of the lines of an include file, kept for the run.
//
// Most units of a large library include the same file of a thousand or two directives, and most of
// them reach it in the same state (the run's symbols and switches, nothing defined yet). The scanner
// keeps its result for such a stretch of lines together with the lines and the state it was read
// from; the next module that reaches equal lines in an equal state takes the result (its lines, their
// statuses and counts, the state after it, what it recorded) instead of reading the directives again.
// The result is the same because the scanner depends on nothing else: the run's settings are fixed,
// and a stretch that evaluated an $IF (which may ask what the parser has declared by then), ended
// inside a comment or a pending string keyword, or ended the module is not kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/run/preprocess/code_lines.h"
#include "engine/run/preprocess/directive_handler.h"

namespace rux {

// Where the lines of a stretch came from when they came from an expansion (file_expansion.h): lines
// taken from the same place of the same expansion are the same texts, which need not be compared.
struct TIncludeScanSource {
    std::shared_ptr<const TFileExpansion> Expansion; // held, so that no other takes its place meanwhile
    std::size_t First = 0;
    bool SameAs(const TIncludeScanSource& Other) const {
        return Expansion && Expansion == Other.Expansion && First == Other.First;
    }
};

struct TIncludeScan {
    // What the stretch was read from: its lines as loaded, one after another, with the end of each,
    // and the state at its first line.
    std::string Input;
    std::vector<std::size_t> InputEnds;
    TIncludeScanSource Source;
    void AddInput(std::string_view Line) {
        Input.append(Line);
        InputEnds.push_back(Input.size());
    }
    std::size_t InputCount() const { return InputEnds.size(); }
    std::string_view InputLine(std::size_t Line) const {
        const std::size_t start = Line == 0 ? 0 : InputEnds[Line - 1];
        return std::string_view(Input).substr(start, InputEnds[Line] - start);
    }
    TDirectiveHandler::TState EntryState;
    bool EntryValid = true;
    bool EntryScopedEnums = false;
    bool BreakOnMissingInc = true;
    // What came of it: the lines but the last as the table stores them (each followed by CR LF), with
    // the end of each; the last line, which the scanner stores on its way to the next; per line, its
    // status and counts.
    std::string Output;
    std::vector<std::size_t> OutputEnds;
    std::string LastOutput;
    std::vector<TCodeLineStatus> Status;
    std::vector<std::int32_t> CommentChars;
    std::vector<std::uint8_t> ScopedEnums;
    // The state after its last line, what its directives recorded, and the resource and link files
    // they named, as written.
    TDirectiveHandler::TState ExitState;
    bool ExitValid = true;
    bool ExitScopedEnums = false;
    TDirectiveHandler::TJournal Journal;
    std::vector<std::string> ExtraPaths;
    std::size_t Hits = 0;
};

class TIncludeScanCache {
public:
    // Stretches shorter than this are read again: looking one up would cost about as much.
    static constexpr std::size_t kMinLines = 64;
    // Longer ones are read again too, so that the cache stays small whatever the files.
    static constexpr std::size_t kMaxLines = 8192;
    static constexpr std::size_t kMaxScans = 16;

    // The scan of Lines (which came from Source, if from an expansion) read from the handler's present
    // state with the scanner's Valid and ScopedEnums; null when there is none.
    TIncludeScan* Find(std::span<const std::string_view> Lines, const TIncludeScanSource& Source,
                       const TDirectiveHandler& Handler, bool Valid, bool ScopedEnums,
                       bool BreakOnMissingInc);
    // Whether Add would keep a scan: a full cache makes room only in place of a scan never used.
    bool HasRoom() const;
    void Add(std::unique_ptr<TIncludeScan> Scan);
    // How often a kept scan was taken.
    std::size_t Hits() const;

private:
    std::vector<std::unique_ptr<TIncludeScan>> FScans;
};

} // namespace rux
