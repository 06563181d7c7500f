// The list-box routines of the plug-in's dialogs: the current item and the selection, deleting and
// moving the current item, and the check marks of a check list. A plain list box that allows several
// selected items answers through its selection, every other list box through its current item.
#pragma once

#include <string>

#include "plugin/dialog_controls.h"

namespace rux {

// A list with several selected items: at least one is selected; any other list: it has items and a
// current item.
bool ListHasSelection(const TListBox& List);
// The current item's text; the caller makes sure that there is one.
const std::string& ListCurrentText(const TListBox& List);
// Nothing when N is not an item; a list with several selected items adds item N to its selection, any
// other list makes it current (-1 leaves none current).
void ListSelectIndex(TListBox& List, int N);
void ListSelectFirstItem(TListBox& List);
void ListSelectLastItem(TListBox& List);
// Deletes the current item; the item now at its index becomes current, or the last item when the
// deleted one was the last. Nothing without a current item.
void ListDeleteCurrent(TListBox& List);
// Exchanges the current item (text, check mark and object) with its neighbour; it stays current.
void ListMoveCurrentUp(TListBox& List);
void ListMoveCurrentDown(TListBox& List);
bool CanMoveCurrentUp(const TListBox& List);
bool CanMoveCurrentDown(const TListBox& List);

void CheckAllItems(TListBox& List);
int CountCheckedItems(const TListBox& List);
void UncheckAllItems(TListBox& List);

} // namespace rux
