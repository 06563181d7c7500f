/*
 * Answers questions about a location by finding its module in the run's list and handing the line
 * on to it. ModuleOfIndex turns negative indices away and LinesOf turns System away as well, which
 * is why the reporting and suppression queries find no lines there. Where no module is found, the
 * queries answer with a default such as empty text, 0, -1 or "silenced" instead of failing. The
 * module list is held by reference and must outlive this object.
 */
#include "engine/run/modules/location_queries.h"

#include <charconv>

#include "engine/model/elements/abs_element.h"
#include "engine/model/elements/dfm_object.h"
#include "engine/run/modules/source_module.h"
#include "engine/run/modules/source_module_list.h"
#include "foundation/ascii_case.h"
#include "foundation/platform/windows_path.h"
#include "foundation/string_utils.h"

namespace rux {

// Null is an ordinary answer here, so callers test the pointer before using it.
const TSourceModule* TSourceLocationQueries::ModuleOfIndex(TModuleIndex Module) const {
    return Module < 0 ? nullptr : FModules.GetSrcModule(Module);
}

const TSourceModule* TSourceLocationQueries::LinesOf(TModuleIndex Module) const {
    return Module == kPredefinedModule ? nullptr : ModuleOfIndex(Module);
}

void TSourceLocationQueries::AppendLocText(std::string& Out, TLoc Loc) const {
    if (Loc.IsUndefined()) return;
    const TSourceModule* m = ModuleOfIndex(Loc.GetModule());
    Out += m ? m->GetLoc2Path(Loc.GetLine()) : std::string_view("???");
    // A 32-bit number takes at most 11 characters with its sign, so the buffer has room to spare.
    char line[16];
    const auto written = std::to_chars(line, line + sizeof line, RealLineOfLoc(Loc));
    Out += '(';
    Out.append(line, written.ptr);
    Out += ')';
}

std::string TSourceLocationQueries::LocFilePath(TLoc Loc) const {
    const TSourceModule* m = ModuleOfIndex(Loc.GetModule());
    return m ? m->LocFilePath(Loc.GetLine()) : std::string();
}

// The fallback 0 cannot be mistaken for a real line, as those count from 1.
TRealLine TSourceLocationQueries::ExpandedToRealLine(TExpandedLine Line, TModuleIndex Module) const {
    const TSourceModule* m = ModuleOfIndex(Module);
    return m ? m->GetLoc2RealLine(Line) : 0;
}

TRealLine TSourceLocationQueries::RealLineOfLoc(TLoc Loc) const {
    return ExpandedToRealLine(Loc.GetLine(), Loc.GetModule());
}

TExpandedLine TSourceLocationQueries::RealToExpandedLine(std::int32_t Line, TModuleIndex Module) const {
    const TSourceModule* m = ModuleOfIndex(Module);
    return m ? m->Line2ExpandedLine(Line) : -1;
}

// The line inside Loc must be a raw one on entry. Passing a location that is already expanded
// would translate it a second time.
TLoc TSourceLocationQueries::RealToExpandedLoc(TLoc Loc) const {
    return BuildLoc(Loc.GetModule(), RealToExpandedLine(Loc.GetLine(), Loc.GetModule()));
}

std::string TSourceLocationQueries::ModuleNameOfIndex(TModuleIndex Module) const {
    if (Module == kPredefinedModule) return "System";
    const TSourceModule* m = ModuleOfIndex(Module);
    return m ? m->Name() : std::string();
}

std::string TSourceLocationQueries::ModuleNameOfLocation(TLoc Loc) const {
    if (Loc.GetModule() == kPredefinedModule) return "System";
    const TSourceModule* m = ModuleOfIndex(Loc.GetModule());
    if (!m) return {};
    const std::string_view path = m->GetLoc2Path(Loc.GetLine());
    std::string_view name = ExtractFileName(path);
    // Just ".pas" is cut, in any letter case: "Unit1.PAS" becomes "Unit1", while "Defs.inc" keeps
    // its extension.
    if (SameTextAscii(ExtractFileExt(name), ".pas")) name.remove_suffix(4);
    return std::string(name);
}

std::string TSourceLocationQueries::SourceLineAtLoc(TLoc Loc) const {
    const TSourceModule* m = ModuleOfIndex(Loc.GetModule());
    return m ? std::string(m->Loc2SourceLine(Loc.GetLine())) : std::string();
}

std::string TSourceLocationQueries::SourceTextAtLoc(TLoc Loc, bool SkipElseBegin) const {
    if (Loc.GetLine() == -1) return {};
    std::string text = Trim(SourceLineAtLoc(Loc));
    // Moves on by one line at most: an "else" line followed by a "begin" line gives "begin".
    if (SkipElseBegin && (SameTextAscii(text, "else") || SameTextAscii(text, "begin")))
        text = Trim(SourceLineAtLoc(LocAtLineAfter(Loc)));
    return text;
}

TRealLine TSourceLocationQueries::FormLineOfLoc(TLoc Loc) const {
    const TSourceModule* m = ModuleOfIndex(Loc.GetModule());
    return m ? m->FormLine2RealLine(Loc.GetLine()) : 0;
}

bool TSourceLocationQueries::InInterfacePart(TLoc Loc) const {
    const TSourceModule* m = ModuleOfIndex(Loc.GetModule());
    // The comparison is strict, so the implementation line itself no longer belongs to the
    // interface.
    return m && Loc.GetLine() < m->ImplementationLine();
}

bool TSourceLocationQueries::LocIsBlankOrComment(TLoc Loc) const {
    const TSourceModule* m = LinesOf(Loc.GetModule());
    return m && m->LocIsBlankOrCommentLine(Loc.GetLine());
}

std::string TSourceLocationQueries::ModuleMainPathOfIndex(TModuleIndex Module) const {
    const TSourceModule* m = ModuleOfIndex(Module);
    return m ? m->FirstSourcePath() : std::string();
}

bool TSourceLocationQueries::ModuleReportedOfIndex(TModuleIndex Module) const {
    const TSourceModule* m = ModuleOfIndex(Module);
    return m && m->Reported();
}

bool TSourceLocationQueries::ReportingCoversLocation(TLoc Loc) const {
    if (Loc.IsUndefined()) return false;
    const TSourceModule* m = LinesOf(Loc.GetModule());
    return m && m->Reported() && !m->IsTotallySuppressedLine(Loc.GetLine());
}

// The exact opposite of ReportingCoversLocation, so undefined locations and System count as
// silenced.
bool TSourceLocationQueries::LineSilencedForAllReports(TLoc Loc) const {
    return !ReportingCoversLocation(Loc);
}

// What cannot be reported counts as silenced: an undefined line, System or an unreported module
// gives true here, and false in LineSilencesNoSection.
bool TSourceLocationQueries::LineSilencedForSection(TLoc Loc, TDgxReport Report, std::int64_t Section) const {
    if (Loc.GetLine() == -1) return true;
    const TSourceModule* m = LinesOf(Loc.GetModule());
    return !m || !m->Reported() || m->ReportSectionIsSuppressed(Loc.GetLine(), Report, Section);
}

bool TSourceLocationQueries::LineSilencesNoSection(TLoc Loc) const {
    if (Loc.GetLine() == -1) return false;
    const TSourceModule* m = LinesOf(Loc.GetModule());
    return m && m->Reported() && m->SuppressesNoReportSection(Loc.GetLine());
}

const TCodeStructures* TSourceLocationQueries::CodeStructures() const {
    return FModules.Context().Structures;
}

// The span is a view that owns nothing, so it must not be kept longer than the module's own data.
std::span<const TSubprogramCodeRange> TSourceLocationQueries::SubprogramsWithCode(TModuleIndex Module) const {
    const TSourceModule* m = LinesOf(Module);
    if (!m) return {};
    return m->SubprogramCode();
}

namespace {

// The location whose line carries the markers of the element: its declaration, for a form object the
// declaration that its unit holds for it, else the unit's first line.
TLoc MarkerLocOf(const TAbsElement& Element) {
    // This test also makes the cast below valid, since just form objects get past it.
    if (!Element.IsExactlyDfmObject()) return Element.DeclarationBeginsLoc();
    const auto& object = static_cast<const TDfmObject&>(Element);
    if (const TAbsElement* declared = object.UnitDeclaration()) return declared->DeclarationBeginsLoc();
    return BuildLoc(object.ModuleIndex(), 0);
}

} // namespace

// A null element counts as suppressed here, but as not suppressed in IsElementDeclSuppressed, so
// callers cannot swap the two for null.
bool TSourceLocationQueries::IsElementDeclTotallySuppressed(const TAbsElement* Element) const {
    return !Element || LineSilencedForAllReports(MarkerLocOf(*Element));
}

bool TSourceLocationQueries::IsElementDeclSuppressed(const TAbsElement* Element, TDgxReport Report,
                                                     std::int64_t Section) const {
    // Without a report kind there is nothing to suppress, so prNone gives false before a marker is
    // looked up.
    return Element && Report != TDgxReport::prNone &&
           LineSilencedForSection(MarkerLocOf(*Element), Report, Section);
}

} // namespace rux
