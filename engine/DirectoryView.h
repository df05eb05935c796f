#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "FileSystem.h"

// The names of one directory as its listing delivered them, kept current with
// every rename the scan makes (or, simulating, would make). It answers the
// taken test without asking the file system, comparing names the way the file
// system does.
//
// Only names that begin with the directory's prefix can ever be a target, so
// only those are kept; this relies on name keys folding character by
// character (see IFileSystem::NameKey).
class DirectoryView {
public:
    DirectoryView(const IFileSystem& fileSystem, std::string_view prefix);

    void Add(std::string_view name);
    void Remove(std::string_view name);
    bool IsTaken(std::string_view name);
    void Clear();

private:
    // Open addressing with linear probing: one flat array, no node per name.
    enum class SlotState : unsigned char { Empty, Used, Removed };
    struct Slot {
        std::size_t hash = 0;
        SlotState state = SlotState::Empty;
        std::string key;
    };

    // Folds name into m_key; false when it cannot be a target.
    bool MakeKey(std::string_view name);
    std::size_t Probe(std::size_t hash) const;
    void Grow();

    const IFileSystem& m_fileSystem;
    std::string m_prefixKey;
    std::vector<Slot> m_slots;  // size a power of two, or empty
    std::size_t m_occupied = 0; // used and removed slots
    std::size_t m_live = 0;     // used slots
    std::string m_key;          // scratch, so a lookup allocates nothing
};
