// Torvane.FolderUtils: the user's application-data and Documents folders, and the product's own folders
// in them, built once per process. The engine's exception reports go into UserDataFolder. Folder texts
// are host paths in the separator style of the special folder ("/" on Linux) and end in a separator.
#pragma once

#include <string>
#include <string_view>

#include "foundation/platform/user_folders.h"

namespace rux {

// The special folder's path (platform/user_folders.h), empty when unknown.
std::string SpecialFolderPath(int csidl);
std::string DocumentsFolder();

// Once per process (while both folder texts are empty): UserDataFolder := application data, Maker,
// Product; UserDocumentsFolder := Documents, Product and Sub when given; each ends in a separator and is
// created with its missing parents. An unknown special folder leaves its text empty and creates nothing.
// A folder that cannot be created raises EFileError (the text stays set, as the first call decided).
void PrepareUserFolders(std::string_view maker, std::string_view product, std::string_view sub);
// Documents, Product and Sub, without creating anything; Maker is not used. Empty when Documents is
// unknown. No separator is added after Sub.
std::string DocumentsSubfolder(std::string_view maker, std::string_view product, std::string_view sub);

std::string UserDataFolder();
std::string UserDocumentsFolder();
// Empties both texts, as unloading the engine does (tests use it to start again).
void ClearUserFolders();

} // namespace rux
