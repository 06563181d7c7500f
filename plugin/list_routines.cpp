/*
 * Works on the items and current index of a dialog's list box. Multi-select plain lists answer
 * through their items' Selected flags, other lists through ItemIndex, which HasCurrent checks
 * against the item count before the current item is deleted or moved.
 */
#include "plugin/list_routines.h"

#include <algorithm>
#include <utility>

namespace rux {
namespace {

bool HasCurrent(const TListBox& List) {
    return List.ItemIndex >= 0 && List.ItemIndex < List.Count();
}

} // namespace

bool ListHasSelection(const TListBox& List) {
    if (List.Kind() == TControlKind::ckListBox && List.MultiSelect) {
        for (const TListItem& item : List.Items)
            if (item.Selected) return true;
        return false;
    }
    return HasCurrent(List);
}

const std::string& ListCurrentText(const TListBox& List) {
    return List.ItemText(List.ItemIndex);
}

void ListSelectIndex(TListBox& List, int N) {
    // An index past the end is dropped, but a negative one goes on: it clears the current item of
    // a single-choice list and leaves a multiple selection as it is.
    if (N >= List.Count()) return;
    if (List.Kind() == TControlKind::ckListBox && List.MultiSelect) {
        if (N >= 0) List.Items[N].Selected = true;
        return;
    }
    List.ItemIndex = N < 0 ? -1 : N;
}

void ListSelectFirstItem(TListBox& List) {
    ListSelectIndex(List, 0);
}

void ListSelectLastItem(TListBox& List) {
    // An empty list passes -1 here, which selects nothing.
    ListSelectIndex(List, List.Count() - 1);
}

void ListDeleteCurrent(TListBox& List) {
    if (!HasCurrent(List)) return;
    const int index = List.ItemIndex;
    List.Items.erase(List.Items.begin() + index);
    // The count is read after the erase: deleting index 2 of three items gives min(2, 1) = 1, the
    // new last item.
    List.ItemIndex = List.Items.empty() ? -1 : std::min(index, List.Count() - 1);
}

void ListMoveCurrentUp(TListBox& List) {
    if (!CanMoveCurrentUp(List)) return;
    std::swap(List.Items[List.ItemIndex], List.Items[List.ItemIndex - 1]);
    // The index follows the swapped item, so repeated calls keep moving the same one.
    --List.ItemIndex;
}

void ListMoveCurrentDown(TListBox& List) {
    if (!CanMoveCurrentDown(List)) return;
    std::swap(List.Items[List.ItemIndex], List.Items[List.ItemIndex + 1]);
    ++List.ItemIndex;
}

bool CanMoveCurrentUp(const TListBox& List) {
    return HasCurrent(List) && List.ItemIndex > 0;
}

bool CanMoveCurrentDown(const TListBox& List) {
    return HasCurrent(List) && List.ItemIndex < List.Count() - 1;
}

void CheckAllItems(TListBox& List) {
    for (TListItem& item : List.Items)
        item.State = TCheckBoxState::cbChecked;
}

int CountCheckedItems(const TListBox& List) {
    int n = 0;
    for (const TListItem& item : List.Items)
        n += item.State == TCheckBoxState::cbChecked ? 1 : 0;
    return n;
}

void UncheckAllItems(TListBox& List) {
    for (TListItem& item : List.Items)
        item.State = TCheckBoxState::cbUnchecked;
}

} // namespace rux
