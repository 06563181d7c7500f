// The steps of an analysis that the run manager and the project analyzer leave to the source modules
// and to the checks, each called at the point of the run where its work belongs. The source modules
// carry out theirs in modules/source_module_seams.cpp; the others are in run_seams.cpp.
#pragma once

#include <string>

#include "engine/model/model_forward.h"
#include "engine/model/source_location.h"
#include "foundation/compiler_version.h"
#include "foundation/report_kinds.h"

namespace rux {

class TCodeHandler;

// --- Checks ----------------------------------------------------------------------------------------

// The name keys of the library routines with buffer arguments.
void SeamInitBufferRoutineKeys();

// --- Run services made by the preparation (conditional compilation, namespaces, structures, keywords) -

// What the preparation's last step needs beyond the directive handler, the namespace handler, the
// structure record and the keyword tables, which it makes itself.
void SeamPrepareRunServices(TCodeHandler& Handler);
// Empties the uses-in lists of the source modules.
void SeamResetSourceModuleUses();

// --- The parse (source modules, module examination and the parser) -----------------------------------

// Creates the start module from MainPath and examines it, which parses the whole project. Reports its
// progress through the handler's progress routine and its line count through the counter routine.
void SeamExamineStartModule(TCodeHandler& Handler);
// Adds a module element for every module of the module list whose code was not loaded.
void SeamAddModulesNotLoaded(TCodeHandler& Handler);
// --- Location and suppression queries (the source modules) --------------------------------------

// The path of the first source file of a module; empty for a module without one.
std::string SeamModuleFirstSourcePath(TModuleIndex Module);
// The module's findings are reported (it lies inside the reported part of the project).
bool SeamModuleReported(TModuleIndex Module);
// The line of Loc carries the suppression marker for Report and Section, respectively for every report.
bool SeamLineSilenced(TLoc Loc, TDgxReport Report, std::int64_t Section);
bool SeamLineSilencedForAllReports(TLoc Loc);
// The declaration line of Element suppresses every report.
bool SeamDeclarationSilencedForAllReports(const TAbsElement* Element);

// --- Post-parse steps ------------------------------------------------------------------------------

// Drops the duplicate-line candidates that are blank, comment or closing-directive lines.
void SeamFilterDuplicateLines(TCodeHandler& Handler);
// The last step of every source module after the parse.
void SeamAfterAllParsing(TCodeHandler& Handler);

// --- After the reports ------------------------------------------------------------------------------

// Releases what the parse made beyond the structure record, the directive handler and the identifier
// lists, which the run manager releases itself.
void SeamReleaseRunModel(TCodeHandler& Handler);

// --- Suppression of element findings (the location queries) ----------------------------------------

// The declaration lies outside the reported modules or its line suppresses Report/Section.
bool SeamIsElementDeclSuppressed(const TAbsElement* Element, TDgxReport Report, std::int64_t Section);
// The declaration is undefined, lies in System or an unreported module, or its line suppresses every
// report.
bool SeamIsElementDeclTotallySuppressed(const TAbsElement* Element);

} // namespace rux
