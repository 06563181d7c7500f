// The plug-in's own dialogs and version check, as its wizard is made with them: the options dialog and
// the about box, shown by the IDE's dialog front (without one the options dialog counts as cancelled and
// the about box is an information box), and the online check of the version page's site, which the
// wizard holds until it is destroyed.
#pragma once

#include "plugin/ide_builds.h"
#include "plugin/rux_wizard.h"

namespace rux {

TWizardDialogs PluginDialogs(const TIdeBuild& Build);

} // namespace rux
