// The IDE's main menu, toolbars and image list as the plug-in sees them: menu items of the class
// library (name, caption, action, parent, position, children), toolbars with their buttons, and the list
// of the plug-in's bitmaps. Items and toolbars belong to the IDE once they are handed over; the plug-in
// keeps plain pointers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rux {

class TAction;

struct TMenuItem {
    std::string Name;
    std::string Caption; // "-" for a separator line
    TAction* Action = nullptr;
    TMenuItem* Parent = nullptr;
    std::vector<std::unique_ptr<TMenuItem>> Items;

    std::size_t Count() const { return Items.size(); }
    TMenuItem* Item(std::size_t Index) const { return Items[Index].get(); }
    // The position within the parent's items; -1 for a root.
    int MenuIndex() const {
        if (Parent == nullptr) return -1;
        for (std::size_t i = 0; i < Parent->Items.size(); ++i)
            if (Parent->Items[i].get() == this) return static_cast<int>(i);
        return -1;
    }
    TMenuItem* Insert(std::size_t Index, std::unique_ptr<TMenuItem> Child) {
        Child->Parent = this;
        TMenuItem* added = Child.get();
        Items.insert(Items.begin() + static_cast<std::ptrdiff_t>(std::min(Index, Items.size())),
                     std::move(Child));
        return added;
    }
    TMenuItem* Add(std::unique_ptr<TMenuItem> Child) { return Insert(Items.size(), std::move(Child)); }
};

// A new item of the IDE's menu; Name and Caption as given.
inline std::unique_ptr<TMenuItem> NewMenuItem(std::string Name, std::string Caption = {},
                                              TAction* Action = nullptr) {
    auto item = std::make_unique<TMenuItem>();
    item->Name = std::move(Name);
    item->Caption = std::move(Caption);
    item->Action = Action;
    return item;
}

struct TToolButton {
    std::string Name;
    TAction* Action = nullptr;
    bool Divider = false;
};

struct TToolBar {
    std::string Name;
    std::string Caption;
    bool Visible = false;
    std::vector<std::unique_ptr<TToolButton>> Buttons;

    TToolButton* AddButton(std::string ButtonName, TAction* Action, bool Divider) {
        auto button = std::make_unique<TToolButton>();
        button->Name = std::move(ButtonName);
        button->Action = Action;
        button->Divider = Divider;
        Buttons.push_back(std::move(button));
        return Buttons.back().get();
    }
};

// The plug-in's bitmaps, by their resource names, in the order of their image indexes.
struct TImageList {
    int Width = 16;
    int Height = 16;
    std::vector<std::string> Bitmaps;
};

// How an IDE places an item that a plug-in hands to it by the name of another item (what the IDE's
// AddActionMenu does): as the last child of the named item (AsChild), directly after it (InsertAfter),
// or directly before it. False, with Item untouched, when no item of Root bears that name.
bool PlaceMenuItem(TMenuItem& Root, std::string_view Name, std::unique_ptr<TMenuItem>& Item, bool InsertAfter,
                   bool AsChild);

// The first item below Root (depth first, in menu order; Root itself not compared) whose name equals
// Name ignoring ASCII case; null when none does or Name is empty.
TMenuItem* FindMenuItemBelow(const TMenuItem& Root, std::string_view Name);

} // namespace rux
