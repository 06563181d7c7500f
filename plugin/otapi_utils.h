// The thin layer through which the plug-in asks the IDE (unit Torvane.OtapiUtils): the active project
// and module, the product's splash and about-box entries, items of the main menu and the toolbar, the
// image list, and the two message boxes. The routines keep no state.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "plugin/ide_services.h"

namespace rux {

// Project and module.
std::optional<TIdeProject> CurrentProject(TIdeServices& Ide);
bool HasActiveProject(TIdeServices& Ide);
// The active project's personality is "Delphi.Personality", ignoring ASCII case; false without one.
bool IsDelphiProject(TIdeServices& Ide);
// Empty without an active project, without a module in front or when that has no editor.
std::string CurrentModuleFileName(TIdeServices& Ide);

// Splash screen and about box.
void AddSplashBitmap(TIdeServices& Ide, std::string_view Caption, std::string_view Bitmap);
void AddAboutBoxEntry(TIdeServices& Ide, std::string_view Title, std::string_view Bitmap,
                      std::string_view Description, std::string_view Version);

// Menus. FindMenuItem searches the main menu depth first in menu order, ignoring ASCII case; null when
// the IDE has no main menu or no item bears the name.
TMenuItem* FindMenuItem(TIdeServices& Ide, std::string_view Name);
// The nearest item above Item in its menu that has a name; null when no item above it has one.
TMenuItem* PreviousMenuItem(const TMenuItem& Item);
// The plug-in's submenu item (named Name + "Menu", showing Action) in the menu of "ToolsToolsItem",
// before the nearest named item above it; further up, item by item, when the IDE refuses a place. Null
// when there is no such item or the IDE refused every place.
TMenuItem* CreateRootMenu(TIdeServices& Ide, TAction& Action, std::string_view Name);
// Name + "Menu" as the last child of the item ParentName; nothing when there is no such parent. What
// the IDE raises goes to the caller.
void CreateMenuItem(TIdeServices& Ide, TAction& Action, std::string_view Name, std::string_view ParentName);
void CreateSeparator(TIdeServices& Ide, std::string_view Name, std::string_view ParentName);

// Toolbar and images.
TToolBar* CreateIdeToolbar(TIdeServices& Ide, std::string_view Name, std::string_view Caption,
                           std::string_view ReferenceName);
TToolButton* AddToolbarButton(TIdeServices& Ide, std::string_view ToolBarName, std::string_view ButtonName,
                              TAction& Action, bool IsDivider);
void RegisterImageList(TIdeServices& Ide, const TImageList& Images);

// The boxes owned by the IDE's main window: "Information" with its icon for notices, "Message" with the
// warning icon for refusals and failures.
void ShowInfoBox(TIdeServices& Ide, std::string_view Text);
void ShowWarningBox(TIdeServices& Ide, std::string_view Text);

inline constexpr std::string_view kInfoBoxCaption = "Information";
inline constexpr std::string_view kWarningBoxCaption = "Message";

} // namespace rux
