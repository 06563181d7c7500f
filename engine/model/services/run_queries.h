// The analysis run's location and suppression queries that the code model uses (file paths, real
// lines, module names, reporting), asked through one seam: the run installs its answers for the time of
// an analysis; without a run the fallback answers as for locations of no known module.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "engine/model/services/service_slot.h"
#include "engine/model/source_location.h"
#include "foundation/report_kinds.h"

namespace rux {

class TAbsSubprog;
class TCodeStructures;

// One subprogram with a body in a module: the expanded lines of the first and the last line of its code.
// The run keeps one list per module, in the order of the begin lines (the order in which the parser
// meets the bodies), and fills in the end line when the body closes.
struct TSubprogramCodeRange {
    TExpandedLine Begins = -1;
    TExpandedLine Ends = -1;
    const TAbsSubprog* Sub = nullptr;
};

class TRunQueries {
public:
    virtual ~TRunQueries() = default;

    // A run's source modules answer: their names and lines are known.
    virtual bool HasModules() const { return false; }
    // "<path>(<real line>)" for a defined location, empty for the undefined one.
    std::string LocToText(TLoc loc) const {
        std::string text;
        AppendLocText(text, loc);
        return text;
    }
    // Appends the text of LocToText to Out (a crash context's text, say, without a string of its own).
    virtual void AppendLocText(std::string& Out, TLoc loc) const;
    // The path of the file (module or include file) that holds the location's line.
    virtual std::string LocFilePath(TLoc) const { return {}; }
    virtual TRealLine ExpandedToRealLine(TExpandedLine line, TModuleIndex) const { return line + 1; }
    virtual TRealLine RealLineOfLoc(TLoc loc) const { return loc.GetLine() + 1; }
    // The expanded line of a 0-based line of the module's own file; -1 when it has none.
    virtual TExpandedLine RealToExpandedLine(std::int32_t line, TModuleIndex) const { return line; }
    // "System" for index 1, empty for -1, else the source module's name.
    virtual std::string ModuleNameOfIndex(TModuleIndex module) const;
    // "System" for module 1, else the file name of the location without folder and ".pas".
    virtual std::string ModuleNameOfLocation(TLoc loc) const;
    // The trimmed source line; with SkipElseBegin a lone "else" or "begin" gives the following line.
    virtual std::string SourceTextAtLoc(TLoc, bool /*SkipElseBegin*/) const { return {}; }
    // The location lies before its module's implementation line.
    virtual bool InInterfacePart(TLoc) const { return false; }
    // The location's module is reported and its line is not suppressed for all reports.
    virtual bool ReportingCoversLocation(TLoc) const { return false; }
    virtual bool LineSilencedForAllReports(TLoc) const { return true; }
    // Undefined, in unit System, beyond the module list, in a module that is not reported, or on a line
    // that suppresses that check (report kind and check number).
    virtual bool LineSilencedForSection(TLoc, TDgxReport, std::int64_t /*Section*/) const { return true; }
    // True only when LineSilencedForSection is false for every report kind and check number at the
    // location, so that a caller with several checks to ask about may skip those questions; false when
    // that is not known.
    virtual bool LineSilencesNoSection(TLoc) const { return false; }
    // LineSilencedForAllReports, or for a report kind other than prNone LineSilencedForSection.
    bool LineSilenced(TLoc loc, TDgxReport report, std::int64_t section) const {
        return LineSilencedForAllReports(loc) ||
               (report != TDgxReport::prNone && LineSilencedForSection(loc, report, section));
    }
    // The run manager's code structures, nil without a run.
    virtual const TCodeStructures* CodeStructures() const { return nullptr; }
    // The module's subprograms with a body, in the order of their begin lines; empty for an unknown
    // module. The flow analysis finds the subprogram that holds a location in it.
    virtual std::span<const TSubprogramCodeRange> SubprogramsWithCode(TModuleIndex) const { return {}; }
};

TServiceSlot<TRunQueries>& RunQueriesSlot();
inline const TRunQueries& RunQueries() {
    return RunQueriesSlot().Get();
}

} // namespace rux
