#pragma once

#include <windows.h>

#include <shellapi.h>

#include <optional>
#include <string>

// The folder that what was dropped onto the window names: a folder names
// itself, a file (or an item no longer there) the folder it lies in. Several
// items name their one folder when they all lie in it, as a selection in
// Explorer does; items that name different folders name none.
std::optional<std::string> DroppedFolder(HDROP hDrop);

// The folder an item names, given whether it is a folder itself.
std::string FolderNamedBy(const std::string& path, bool isFolder);
