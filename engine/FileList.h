#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "DirectoryView.h"
#include "FileSystem.h"

// A file of a directory's file list: its name in the list's name buffer.
struct ListedFile {
    std::uint32_t offset;
    std::uint16_t length;
    std::uint16_t baseLength;  // up to its extension
    bool shownEscaped;         // its name, and so its new name, shows escaped
    bool nameIsTarget;         // its name can be a target: the view holds it
    bool isSpecial;            // listed as a FIFO, a device or a socket
    DirectoryView::ExtensionId extension;
    // The listing's identity, whose last two parts a listing leaves zero
    // (see DirEntry): 16 bytes less for each of ten million files.
    std::uint64_t identityFirst;
    std::uint64_t identitySecond;

    FileIdentity Identity() const { return {identityFirst, identitySecond, 0, 0}; }
};

// The file being decided or renamed, with its name's parts.
struct FileInHand {
    const ListedFile& listed;
    std::string_view oldName;  // ends with its zero in the list's name buffer
    std::string_view baseName;
    std::string_view extensionText;
    DirectoryView::ExtensionId extension;
};

// The files of one directory that the scan renumbers, in the order they get
// their numbers in.
struct FileList {
    std::vector<char> names;  // each name followed by its zero
    std::vector<ListedFile> files;

    // The byte after it is its zero, so its data() is the name as the system takes it.
    std::string_view Name(const ListedFile& file) const { return {names.data() + file.offset, file.length}; }

    FileInHand InHand(std::size_t file) const {
        const ListedFile& listed = files[file];
        const std::string_view name = Name(listed);
        return {listed, name, name.substr(0, listed.baseLength), name.substr(listed.baseLength), listed.extension};
    }
};
