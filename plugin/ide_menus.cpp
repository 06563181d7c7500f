/*
 * Finds menu items by name in the tree below a root and inserts new ones relative to them.
 */
#include "plugin/ide_menus.h"

#include "foundation/ascii_case.h"

namespace rux {

TMenuItem* FindMenuItemBelow(const TMenuItem& Root, std::string_view Name) {
    if (Name.empty()) return nullptr;
    for (const auto& item : Root.Items) {
        if (SameTextAscii(item->Name, Name)) return item.get();
        if (TMenuItem* found = FindMenuItemBelow(*item, Name)) return found;
    }
    return nullptr;
}

bool PlaceMenuItem(TMenuItem& Root, std::string_view Name, std::unique_ptr<TMenuItem>& Item, bool InsertAfter,
                   bool AsChild) {
    TMenuItem* reference = FindMenuItemBelow(Root, Name);
    if (reference == nullptr) return false;
    if (AsChild) {
        reference->Add(std::move(Item));
        return true;
    }
    const int index = reference->MenuIndex();
    // Insert pushes later items back: with the reference at index 2, inserting at 2 lands before
    // it and at 3 directly after it.
    reference->Parent->Insert(static_cast<std::size_t>(index) + (InsertAfter ? 1 : 0), std::move(Item));
    return true;
}

} // namespace rux
