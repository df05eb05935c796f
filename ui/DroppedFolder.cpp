/*
 * Reduces each dropped item to a folder path in UTF-8 and returns it only if all items agree; an
 * empty drop gives nullopt.
 */
#include "DroppedFolder.h"

#include "PathRules.h"
#include "Utf16.h"
#include "Win32Path.h"

namespace {

std::wstring DroppedItem(HDROP hDrop, UINT index) {
    const UINT length = ::DragQueryFileW(hDrop, index, nullptr, 0);
    // The length leaves out the terminator, so one character is added for it and cut off again by
    // the resize; a failed copy ends as an empty string.
    std::wstring path(static_cast<std::size_t>(length) + 1, L'\0');
    const UINT copied = ::DragQueryFileW(hDrop, index, &path[0], length + 1);
    path.resize(copied);
    return path;
}

bool IsFolder(const std::wstring& path) {
    const DWORD attributes = ::GetFileAttributesW(LiteralPathOf(path).c_str());
    // An item whose attributes cannot be read counts as a file, so its parent is used.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace

std::string FolderNamedBy(const std::string& path, bool isFolder) {
    if (isFolder) return path;
    const PathParts parts = SplitPath(path);
    // "C:\Fotos\a.jpg" lies in "C:\Fotos", "C:\a.jpg" in "C:\".
    return std::string(DirectoryPathOf(path.substr(0, parts.drive.size() + parts.directory.size())));
}

std::optional<std::string> DroppedFolder(HDROP hDrop) {
    const UINT count = ::DragQueryFileW(hDrop, 0xFFFFFFFF, nullptr, 0);
    std::optional<std::string> folder;
    for (UINT i = 0; i < count; ++i) {
        const std::wstring item = DroppedItem(hDrop, i);
        if (item.empty()) return std::nullopt;
        std::string named = FolderNamedBy(Narrow(item), IsFolder(item));
        if (folder && named != *folder) return std::nullopt;
        folder = std::move(named);
    }
    return folder;
}
