// TCodeLines (unit PCodeLines): the expanded lines of one source module (its file with the lines of
// its include files spliced in) and the line scanner, the engine's preprocessor.
//
// The loader appends the lines with AddLine and calls ConcludeAdding once, which scans them: it applies
// conditional compilation through the run's directive handler, removes comments and directives from
// the text the parser reads, blanks out excluded code, rewrites the keyword string to ShortString
// where long strings are off ({$H-}), cuts the module after its final "end.", and gives every line a
// status that the metrics and the report suppression rely on. A second instance per module holds the
// form file's lines; those are only loaded and stored (LoadFromText), never scanned.
#pragma once

#include <algorithm>
#include <cstdint>
#include <list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/run/preprocess/directive_handler.h"
#include "engine/run/preprocess/file_expansion.h"
#include "foundation/platform/text_encoding.h"
#include "foundation/report_kinds.h"

namespace rux {

enum class TCodeLineStatus : std::uint8_t {
    stBlank,       // nothing but blanks, or only a directive, or not scanned
    stPartInvalid, // excluded code on a line that also holds something else
    stInvalid,     // excluded code only
    stCode,
    stCodeSuppressed,     // code whose every report is suppressed by a marker
    stPartCodeSuppressed, // code for which a marker suppresses a list of reports
    stComment,            // comment only
    stPartComment,        // code and comment
};
inline constexpr int kTCodeLineStatusCount = 8;
static_assert(static_cast<int>(TCodeLineStatus::stPartComment) == kTCodeLineStatusCount - 1);

// One report (and section, 0 for all of its sections) that a marker suppresses on a line.
struct TSuppressedReportInfo {
    TDgxReport Report = TDgxReport::prNone;
    std::int64_t Section = 0;
};
struct TSuppressedLineInfo {
    std::int32_t LineIndex = -1;
    std::vector<TSuppressedReportInfo> ReportInfoArray;
};

// What the line scanner needs of the source module that owns the lines.
class ICodeLinesOwner {
public:
    virtual ~ICodeLinesOwner() = default;
    // The module's name: syntax errors at the end of the module name it, and a resource directive
    // naming "*" means it.
    virtual std::string ModuleName() const = 0;
    // The module index of every location in the module.
    virtual std::int32_t ModuleIndex() const = 0;
    // The name of file FileIndex of the module (0 the module file, n its n-th include file), as error
    // messages show it.
    virtual std::string FileNameOfIndex(std::int32_t FileIndex) const = 0;
    // The module's first source path ("$ENDIF directive missing in ...").
    virtual std::string FirstSourcePath() const = 0;
    // A resource directive named the module's form file (Extension lower case, such as ".dfm").
    virtual void SetFormFile(std::string_view Extension, std::string_view Path) = 0;
    // Another file named by a resource or link directive.
    virtual void AddExtraPath(std::string_view Path) = 0;
};

// The run's settings that the scanner reads.
struct TCodeScanOptions {
    // An include directive that the loader could not resolve fails the run (in included code).
    bool BreakOnMissingInc = true;
    // Suppression markers are honoured when set and the marker is not empty (tested case-sensitively).
    bool SuppressedLines = false;
    std::string SuppressedLineMarker;
};

class TCodeLines {
public:
    // Owner and DirHandler may be null for form lines, which are never scanned.
    TCodeLines(ICodeLinesOwner* Owner, IDirectiveHandler DirHandler, TCodeScanOptions Options = {});

    void AddLine(std::string S, std::int32_t FileIndex, std::int32_t LineIndex);
    // Adds a line that the table views instead of copying. Its text must stay as it is until
    // ConcludeAdding, which reads it (KeepText keeps a file's text alive that long).
    void AddLineView(std::string_view S, std::int32_t FileIndex, std::int32_t LineIndex);
    // Adds lines First .. First + Count - 1 of Expansion as lines of file FileIndex, as views; the table
    // holds Expansion until ConcludeAdding, and takes the lines' lengths as Expansion counted them, if
    // it did.
    void AddExpansionLines(const std::shared_ptr<const TFileExpansion>& Expansion, std::size_t First,
                           std::size_t Count, std::int32_t FileIndex);
    // Holds Text (what added views view) until ConcludeAdding.
    void KeepText(std::shared_ptr<const void> Text);
    // Makes room for this many lines in all, so that adding them does not regrow the arrays.
    void Reserve(std::size_t Lines);
    // Sizes the per-line arrays, records every line's length and scans the lines. Raises
    // EOwnHandledError for a directive error, an unclosed comment or directive, a missing include
    // file or an open conditional; after a failure the table holds the lines scanned so far and the
    // rest as added, and is not to be used further.
    void ConcludeAdding();

    // Splits a text into lines (CR LF, LF or CR), each with file index 0 and its own position.
    void LoadFromText(std::string_view Text);
    // The lines, each followed by CR LF (UTF-8; Encoding tells what the module was read in).
    std::string SaveToText() const;
    // The same text without a copy, once ConcludeAdding has run and no line was added since (the
    // parser reads the module from it). It stays as it is until the table changes.
    std::string_view Text() const { return {FText.get(), FTextSize}; }
    TTextEncoding Encoding() const { return FEncoding; }
    void SetEncoding(TTextEncoding Value) { FEncoding = Value; }
    // Texts are held in UTF-8 whatever they were read in: this only records that the module now
    // counts as UTF-8.
    void ConvertAnsiToUtf8() { FEncoding = TTextEncoding::teUtf8; }
    // Every line gets file index FileIndex and its own position as line index.
    void FixLineInfo(std::int32_t FileIndex);

    std::int32_t Count() const { return static_cast<std::int32_t>(StoredCount() + FViews.size()); }
    // A copy of the lines.
    std::vector<std::string> Lines() const;
    // Empty text, -1 or false for an index outside the lines. The text stays as it is until the table
    // changes.
    std::string_view GetSourceLine(std::int32_t Index) const;
    std::int32_t GetFileIndex(std::int32_t Index) const;
    std::int32_t GetLineIndex(std::int32_t Index) const;
    bool ScopedEnums(std::int32_t LineIndex) const;
    // The first line that came from line LineIndex of file FileIndex; -1 when none.
    std::int32_t IndexOf(std::int32_t FileIndex, std::int32_t LineIndex) const;

    // Counts over the lines Start..Stop (inclusive; 0 when Stop < Start; the range is clipped to the
    // lines).
    std::int32_t GetLOC(std::int32_t Start, std::int32_t Stop) const;
    std::int64_t GetChars(std::int32_t Start, std::int32_t Stop) const;
    std::int32_t GetNumCommentLines(std::int32_t Start, std::int32_t Stop) const;
    std::int64_t GetNumCommentChars(std::int32_t Start, std::int32_t Stop) const;

    bool IsBlankOrCommentLine(std::int32_t LineIndex) const;
    // True for an index outside the status array: there is no code to report on.
    bool IsTotallySuppressedLine(std::int32_t LineIndex) const;
    bool ReportSectionIsSuppressed(std::int32_t LineIndex, TDgxReport Report, std::int64_t Section) const;
    // ReportSectionIsSuppressed is false for every report and section: a line inside the array whose
    // markers, if any, name no list of reports.
    bool SuppressesNoReportSection(std::int32_t LineIndex) const {
        return LineIndex >= 0 && static_cast<std::size_t>(LineIndex) < FStatus.size() &&
               FStatus[static_cast<std::size_t>(LineIndex)] != TCodeLineStatus::stPartCodeSuppressed;
    }

    // Per line, sized Count + 5 by ConcludeAdding (empty before).
    const std::vector<TCodeLineStatus>& StatusArray() const { return FStatus; }
    const std::vector<std::int32_t>& NumRawChars() const { return FNumRawChars; }
    const std::vector<std::int32_t>& NumCommentChars() const { return FNumCommentChars; }
    const std::vector<TSuppressedLineInfo>& SuppressedLineInfoArray() const {
        return FSuppressedLineInfoArray;
    }

private:
    friend class TLineScanner;

    ICodeLinesOwner* FOwner;
    IDirectiveHandler FDirHandler;
    TCodeScanOptions FOptions;
    // The stored lines (those that ConcludeAdding has made), in one text in which each is followed by
    // CR LF (a buffer of its own, which a line is copied into without a check per byte written);
    // per line its start in the text, and the text's size after the last (empty when none).
    std::unique_ptr<char[]> FText;
    std::size_t FTextSize = 0;
    std::size_t FTextCapacity = 0;
    std::vector<std::size_t> FLineStart;
    std::size_t StoredCount() const { return FLineStart.empty() ? 0 : FLineStart.size() - 1; }
    std::string_view StoredLine(std::size_t Line) const {
        return {FText.get() + FLineStart[Line], FLineStart[Line + 1] - FLineStart[Line] - 2};
    }
    // Makes room for Size bytes of text in all.
    void ReserveText(std::size_t Size);
    // Lengthens the text by Size bytes, to be written at the place returned.
    char* AppendText(std::size_t Size) {
        if (Size > FTextCapacity - FTextSize) ReserveText(std::max(FTextSize + Size, 2 * FTextCapacity));
        char* at = FText.get() + FTextSize;
        FTextSize += Size;
        return at;
    }
    void StoreLine(std::string_view S);
    // While the lines are scanned, the text after the stored lines is the open line, the one being
    // written; these keep, forget, read and cut it (to its bytes First .. Last - 1).
    void CloseOpenLine() {
        char* at = AppendText(2);
        at[0] = '\r';
        at[1] = '\n';
        FLineStart.push_back(FTextSize);
    }
    void DropOpenLine() { FTextSize = FLineStart.back(); }
    std::string_view OpenLine() const {
        return {FText.get() + FLineStart.back(), FTextSize - FLineStart.back()};
    }
    void CutOpenLine(std::size_t First, std::size_t Last);
    // Stores lines given as they are stored (each followed by CR LF) with the end of each in Text.
    void StoreLines(std::string_view Text, std::span<const std::size_t> Ends);
    // Replaces Count bytes at Pos of stored line Line by With; the lines after it move.
    void ReplaceInStoredLine(std::size_t Line, std::size_t Pos, std::size_t Count, std::string_view With);
    // The lines added since, counted from the first of them: the text of each, a view of the texts
    // kept for the views or of those added as strings (a list does not move them, and unlike a deque
    // it takes no storage while empty, as it stays in most modules).
    std::vector<std::string_view> FViews;
    std::vector<std::shared_ptr<const void>> FKeptTexts;
    std::list<std::string> FOwned;
    // The added lines that came from expansions, as runs: a run of lines of the same expansion shows
    // that their texts are equal to those of another run of the same lines without comparing them.
    struct TExpansionRun {
        std::size_t First = 0; // the first added line
        std::size_t Count = 0;
        std::shared_ptr<const TFileExpansion> Source;
        std::size_t SourceFirst = 0; // the first line's place in Source
    };
    std::vector<TExpansionRun> FExpansionRuns;
    // The run that holds exactly the added lines First .. Last; null when none.
    const TExpansionRun* ExpansionRunOf(std::size_t First, std::size_t Last) const;
    // The text of an added line as added.
    std::string_view InputLine(std::size_t Line) const { return FViews[Line]; }
    // Makes the stored lines added lines again, ahead of those added since, to be scanned anew.
    void UnstoreLines();
    // Forgets the added lines once they are stored.
    void DropAddedLines();
    std::vector<std::int32_t> FFileIndex;
    std::vector<std::int32_t> FLineIndex;
    std::vector<TCodeLineStatus> FStatus;
    std::vector<std::int32_t> FNumRawChars;
    std::vector<std::int32_t> FNumCommentChars;
    std::vector<std::uint8_t> FScopedEnums;
    std::vector<TSuppressedLineInfo> FSuppressedLineInfoArray;
    TTextEncoding FEncoding = TTextEncoding::teNone;
    // Per line of the module's own file (file 0), the first expanded line that came from it (-1:
    // none); built when the lines are complete, so that the reports' line lookups, which ask for lines
    // of that file, do not walk the whole module. Lines of include files are searched.
    static constexpr std::int32_t kMaxIndexedLines = 1 << 24;
    std::vector<std::int32_t> FFirstLineOf;
    bool FFirstLineOfBuilt = false;
    void BuildLineIndex();
};

} // namespace rux
