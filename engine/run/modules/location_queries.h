// The location and suppression queries of a run (unit PSrcMod): a location holds a module index and an
// expanded line; these turn it into what the reports and the code model need (file paths, real line
// numbers, module names, source text) and answer whether a place is reported and whether a line is
// suppressed. They read the run's module list; the run installs one instance as the code model's run
// queries (run_queries.h) for the time of an analysis.
#pragma once

#include <cstdint>
#include <string>

#include "engine/model/services/run_queries.h"
#include "foundation/report_kinds.h"

namespace rux {

class TAbsElement;
class TSourceModule;
class TSourceModuleList;

class TSourceLocationQueries final : public TRunQueries {
public:
    explicit TSourceLocationQueries(const TSourceModuleList& Modules) : FModules(Modules) {}

    bool HasModules() const override { return true; }
    // "<file or module>(<real line>)" for a defined location; empty otherwise.
    void AppendLocText(std::string& Out, TLoc Loc) const override;
    // The path of the file that holds the line: empty when the line has no file, "???" when its file is
    // beyond the module's source paths.
    std::string LocFilePath(TLoc Loc) const override;
    // The 1-based line, in the file that holds it, of an expanded line.
    TRealLine ExpandedToRealLine(TExpandedLine Line, TModuleIndex Module) const override;
    TRealLine RealLineOfLoc(TLoc Loc) const override;
    // The expanded line of raw line Line of the module's own file; -1 when none.
    TExpandedLine RealToExpandedLine(std::int32_t Line, TModuleIndex Module) const override;
    // "System" for module 1, empty for -1, otherwise the module's name.
    std::string ModuleNameOfIndex(TModuleIndex Module) const override;
    // "System" for module 1; otherwise the file name of the include file that holds the line, or the
    // module's qualified name for its own lines, without ".pas".
    std::string ModuleNameOfLocation(TLoc Loc) const override;
    std::string SourceTextAtLoc(TLoc Loc, bool SkipElseBegin) const override;
    bool InInterfacePart(TLoc Loc) const override;
    bool ReportingCoversLocation(TLoc Loc) const override;
    bool LineSilencedForAllReports(TLoc Loc) const override;

    TLoc RealToExpandedLoc(TLoc Loc) const;
    // The expanded line's text, untrimmed.
    std::string SourceLineAtLoc(TLoc Loc) const;
    // The 1-based line in the module's form file of a location in its form lines.
    TRealLine FormLineOfLoc(TLoc Loc) const;
    // False for module -1 and System.
    bool LocIsBlankOrComment(TLoc Loc) const;
    // Nil for -1 and for an index beyond the list.
    const TSourceModule* ModuleOfIndex(TModuleIndex Module) const;
    std::string ModuleMainPathOfIndex(TModuleIndex Module) const;
    bool ModuleReportedOfIndex(TModuleIndex Module) const;

    // Undefined, in System, beyond the module list, in a module that is not reported, or on a line whose
    // marker suppresses the report's section (a marker without a section suppresses all of them).
    bool LineSilencedForSection(TLoc Loc, TDgxReport Report, std::int64_t Section) const override;
    bool LineSilencesNoSection(TLoc Loc) const override;
    // The run's structure record.
    const TCodeStructures* CodeStructures() const override;
    // The module's subprograms with code in the order of their begin lines; empty for -1, System and an
    // index beyond the list.
    std::span<const TSubprogramCodeRange> SubprogramsWithCode(TModuleIndex Module) const override;
    // The line markers of the element's declaration silence every report, or the report section. A
    // form object takes the markers of its field in the form's class (of the class for a form), since
    // its form file holds no comments; without a field in the unit, those of the unit's first line.
    bool IsElementDeclTotallySuppressed(const TAbsElement* Element) const;
    bool IsElementDeclSuppressed(const TAbsElement* Element, TDgxReport Report, std::int64_t Section) const;

private:
    // The module that holds the location's lines; nil for -1, System and an index beyond the list.
    const TSourceModule* LinesOf(TModuleIndex Module) const;

    const TSourceModuleList& FModules;
};

} // namespace rux
