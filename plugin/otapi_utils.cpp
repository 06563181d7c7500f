/*
 * Passes the plug-in's requests on to TIdeServices and keeps nothing between calls. The project
 * and module queries start from CurrentProject, so without an active project they give nothing,
 * false or an empty text. The functions that add menu items first find an anchor item by name,
 * then hand the IDE a new item together with the anchor's name. Only CreateRootMenu catches what
 * the IDE raises, since a refused place there means trying the next one.
 */
#include "plugin/otapi_utils.h"

#include <exception>

#include "foundation/ascii_case.h"

namespace rux {

namespace {

constexpr std::string_view kToolsToolsItem = "ToolsToolsItem";
constexpr std::string_view kMenuSuffix = "Menu";

std::string MenuName(std::string_view Name) {
    // "Options" gives "OptionsMenu"; the text is copied first because a view cannot be appended
    // to.
    return std::string(Name).append(kMenuSuffix);
}

} // namespace

std::optional<TIdeProject> CurrentProject(TIdeServices& Ide) {
    return Ide.ActiveProject();
}

bool HasActiveProject(TIdeServices& Ide) {
    return CurrentProject(Ide).has_value();
}

bool IsDelphiProject(TIdeServices& Ide) {
    const std::optional<TIdeProject> project = CurrentProject(Ide);
    return project && SameTextAscii(project->Personality, kDelphiPersonality);
}

std::string CurrentModuleFileName(TIdeServices& Ide) {
    if (!HasActiveProject(Ide)) return {};
    return Ide.FrontModuleFileName().value_or(std::string());
}

void AddSplashBitmap(TIdeServices& Ide, std::string_view Caption, std::string_view Bitmap) {
    Ide.AddPluginBitmap(Caption, Bitmap);
}

void AddAboutBoxEntry(TIdeServices& Ide, std::string_view Title, std::string_view Bitmap,
                      std::string_view Description, std::string_view Version) {
    // Description and Bitmap change places in this call. All four arguments are string views, so
    // the compiler would not notice a wrong order.
    Ide.AddPluginInfo(Title, Description, Bitmap, Version);
}

TMenuItem* FindMenuItem(TIdeServices& Ide, std::string_view Name) {
    const TMenuItem* root = Ide.MainMenu();
    return root == nullptr ? nullptr : FindMenuItemBelow(*root, Name);
}

// At the top of a menu nothing lies above: no named item is found there, and the callers take that as
// a failure.
TMenuItem* PreviousMenuItem(const TMenuItem& Item) {
    if (Item.Parent == nullptr) return nullptr;
    // From index 3, with unnamed items at 2 and 1, the result is item 0; for index 0 the loop does
    // not run.
    for (int i = Item.MenuIndex() - 1; i >= 0; --i) {
        TMenuItem* sibling = Item.Parent->Item(static_cast<std::size_t>(i));
        if (!sibling->Name.empty()) return sibling;
    }
    return nullptr;
}

TMenuItem* CreateRootMenu(TIdeServices& Ide, TAction& Action, std::string_view Name) {
    TMenuItem* base = FindMenuItem(Ide, kToolsToolsItem);
    if (base == nullptr) return nullptr;
    while (TMenuItem* reference = PreviousMenuItem(*base)) {
        // Each try needs a new item, because the previous one was moved into the call that failed.
        auto item = NewMenuItem(MenuName(Name), {}, &Action);
        TMenuItem* added = item.get();
        try {
            // Both flags false put the item beside the reference, before it; CreateMenuItem passes
            // true twice to get a last child.
            Ide.AddActionMenu(reference->Name, &Action, std::move(item), false, false);
            return added;
        } catch (const std::exception&) {
            // The refused neighbour becomes the base, so the search goes on above it and ends at
            // the top of the menu.
            base = reference;
        }
    }
    return nullptr;
}

void CreateMenuItem(TIdeServices& Ide, TAction& Action, std::string_view Name, std::string_view ParentName) {
    const TMenuItem* parent = FindMenuItem(Ide, ParentName);
    if (parent == nullptr) return;
    Ide.AddActionMenu(parent->Name, &Action, NewMenuItem(MenuName(Name), {}, &Action), true, true);
}

void CreateSeparator(TIdeServices& Ide, std::string_view Name, std::string_view ParentName) {
    const TMenuItem* parent = FindMenuItem(Ide, ParentName);
    if (parent == nullptr) return;
    // A caption of "-" makes a menu item a separator line; it runs nothing, hence the null action.
    Ide.AddActionMenu(parent->Name, nullptr, NewMenuItem(MenuName(Name), "-"), true, true);
}

TToolBar* CreateIdeToolbar(TIdeServices& Ide, std::string_view Name, std::string_view Caption,
                           std::string_view ReferenceName) {
    return Ide.NewToolBar(Name, Caption, ReferenceName, false);
}

TToolButton* AddToolbarButton(TIdeServices& Ide, std::string_view ToolBarName, std::string_view ButtonName,
                              TAction& Action, bool IsDivider) {
    return Ide.AddToolButton(ToolBarName, ButtonName, &Action, IsDivider, {}, false);
}

void RegisterImageList(TIdeServices& Ide, const TImageList& Images) {
    Ide.AddImages(nullptr);
    Ide.AddImages(&Images);
}

void ShowInfoBox(TIdeServices& Ide, std::string_view Text) {
    Ide.MessageBox(Text, kInfoBoxCaption, TBoxIcon::biInformation, true);
}

void ShowWarningBox(TIdeServices& Ide, std::string_view Text) {
    Ide.MessageBox(Text, kWarningBoxCaption, TBoxIcon::biWarning, true);
}

} // namespace rux
