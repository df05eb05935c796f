#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "FileOrder.h"

// A directory's files by name as file managers sort names: each name by its
// IFileSystem::OrderKey, a run of digits in it by the number it stands for
// ("IMG_2" before "IMG_10"), everything else byte by byte (in UTF-8 by code
// point), so that a number sorts where its digits would. Ties go to the keys
// byte by byte (more leading zeros first), then to the names byte by byte,
// then to the listing: the order is total and stable. Reads no file.
class NameOrder final : public IFileOrder {
public:
    explicit NameOrder(const IFileSystem& fileSystem) : m_fileSystem(fileSystem) {}

    OrderResult Order(IDirectory& directory, FileList& list, IRunHost& host, const RunProgress& progress) override;

private:
    struct Keyed {
        std::size_t keyOffset;
        std::size_t keyLength;
        std::size_t index;
    };

    const IFileSystem& m_fileSystem;
    std::string m_key;
    std::string m_keys;  // every file's key, back to back
    std::vector<Keyed> m_keyed;
    std::vector<ListedFile> m_sorted;
};

// Two keys by their text and the numbers in them alone: below 0, 0 (equal
// but for leading zeros) or above 0.
int CompareKeysByNumbers(std::string_view a, std::string_view b);

// Two names as the order by name sorts them, each with its OrderKey; 0 only
// for the same name.
int CompareForNameOrder(std::string_view aKey, std::string_view aName, std::string_view bKey, std::string_view bName);
