// What the report passes need of the analysis run that calls them: the host's options, the kind of run,
// cancellation, the two suppression gates, the issue-line builders, and the run manager's structures and
// predefined names. The run's project analyzer implements it; the passes never see the run layer itself.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/model/model_forward.h"
#include "engine/model/source_location.h"
#include "foundation/analyzer_options.h"
#include "foundation/report_kinds.h"

namespace rux {

class TCodeHandler;
class TCodePathsHandler;
class TCodeStructures;

class TReportContext {
public:
    virtual ~TReportContext() = default;

    // The host's options record of the run.
    virtual const TRuxAnalyzerOptions& Options() const = 0;
    // The run parsed the whole project: neither a quick analysis nor a module run.
    virtual bool FullParse() const = 0;
    // The module file of a module run; empty for a project run.
    virtual const std::string& OnlyReportedPath() const = 0;
    // The host cancelled the run; the passes test it between elements.
    virtual bool Cancelled() const = 0;

    // The element is left out of every report: its declaration is undefined, lies in System or in a
    // module that is not reported, or its line suppresses every report. False when the option
    // SuppressedLines is off.
    virtual bool IsDeclSuppressed(const TAbsElement* Element) const = 0;
    // The element's declaration lies outside the reported modules or its line suppresses the report
    // section. False when the option SuppressedLines is off.
    virtual bool IsDeclSuppressedForSection(const TAbsElement* Element, TDgxReport Report,
                                            std::int64_t Section) const = 0;

    // The two kinds of issue line. Each places and filters the finding itself (reported modules,
    // module run) and counts it when sent.
    virtual void ReportElementIssue(const TAbsElement* Element, std::string_view CheckCode,
                                    std::int32_t HelpNumber, std::uint8_t Category,
                                    std::string_view Description) = 0;
    virtual void ReportLocationIssue(TLoc Loc, std::string_view CheckCode, std::int32_t HelpNumber,
                                     std::uint8_t Category, std::string_view Description) = 0;
    // A location issue whose description is followed by Detail in parentheses when the issue line
    // stays short enough with it for every host to keep it whole; otherwise the description alone (what
    // a context that does not build issue lines sends).
    virtual void ReportLocationIssueWithDetail(TLoc Loc, std::string_view CheckCode, std::int32_t HelpNumber,
                                               std::uint8_t Category, std::string_view Description,
                                               std::string_view /*Detail*/) {
        ReportLocationIssue(Loc, CheckCode, HelpNumber, Category, Description);
    }

    // The run manager, handed on unopened to the flow analysis (usage lists, code paths).
    virtual TCodeHandler* CodeHandler() const = 0;
    // The number of modules of the run's module list (module indexes 0 to NumModules - 1).
    virtual TModuleIndex NumModules() const = 0;
    // The run manager's code structures.
    virtual const TCodeStructures& Structures() const = 0;
    // The code-paths handler of the report passes; used on the analysis thread only.
    virtual TCodePathsHandler& CodePathsHandler() = 0;
    // The name (by its key in the name table, so ignoring case) is one of the run's predefined
    // identifiers: the System unit's interface and the intrinsic routines and types of the target.
    virtual bool IsPredefinedIdentifier(std::int32_t NameKey) const = 0;
};

} // namespace rux
