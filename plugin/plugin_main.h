// The plug-in library's start-up and its entry point (unit Torvane.Ruleguard.Main). Each IDE version's
// library (plugin/builds/) exports INITWIZARD0001, which lands here with the facts of its build.
//
// The IDE's services reach the library only with the entry point's call, so the start-up that the IDE
// sees at load time runs at the first call, in its order: the help file's path cleared, the user's
// folders prepared, the engine library bound from the plug-in's folder (a library that cannot be loaded
// is told in the box "Message"), and the splash-screen and about-box entries added. Then the wizard is
// created and registered, when the IDE passed its services.
#pragma once

#include <string>

#include "plugin/ide_builds.h"
#include "plugin/ide_wizard.h"
#include "plugin/rux_wizard.h"

namespace rux {

// The start-up steps, once per library; Services may be null (no entries are added then, and a box goes
// to standard error).
void InitializeMainUnit(const TIdeBuild& Build, TIdeServices* Services);

// The about box's description: "Ruleguard is a plugin from Torvane ... Go to " + the site + " for more
// information.".
std::string AboutDescription();

// INITWIZARD0001 of a build: the start-up, then, with services, a wizard made with Dialogs and handed to
// RegisterProc. False without services. The terminate argument is left as it is.
bool InitWizard(const TIdeBuild& Build, TIdeServices* Services, TWizardRegisterProc RegisterProc,
                TWizardTerminateProc* Terminate, TWizardDialogs Dialogs = {});

} // namespace rux
