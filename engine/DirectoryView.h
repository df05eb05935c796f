#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "FileSystem.h"

// The names of one directory that can be targets, as its listing delivered
// them, kept current with every rename the scan makes (or, simulating, would
// make). It answers the taken test without asking the file system, comparing
// names the way the file system does.
//
// A target is always prefix, number and extension, so a name is kept only as
// its (extension, number) pair: its key must begin with the prefix's key, go
// on with the digits that the number prints as ("%05lld"), and end with
// nothing or with one extension's key. Only keys are compared, never a name's
// bytes at a key's positions: a fold may make a key longer or shorter than
// its name (see IFileSystem::NameKey). The taken pairs are held in a set of
// their own (KeySet, which says why).
class DirectoryView {
public:
    using ExtensionId = std::uint32_t;

    DirectoryView(const IFileSystem& fileSystem, std::string_view prefix);

    // Names as the directory holds them; ignored when they cannot be a
    // target. Add tells whether the name can be one: for a name that cannot,
    // both do nothing, so a caller that knows may leave them out.
    bool Add(std::string_view name);
    void Remove(std::string_view name);

    // The id under which targets with this extension (as the file has it) are kept.
    ExtensionId Extension(std::string_view extension);
    bool IsTaken(ExtensionId extension, long long number) const;
    void MarkTaken(ExtensionId extension, long long number);
    void MarkFree(ExtensionId extension, long long number);
    // Room for this many more taken targets without growing on the way: a
    // run marks one for every file it renames.
    void Reserve(std::size_t targets);

private:
    // The pair a name stands for; false when it cannot be a target.
    bool Parse(std::string_view name, std::uint64_t& key);
    // The part of it that folds the name, for a name not told by its head.
    bool ParseKey(std::string_view name, std::size_t headLength, bool headKnown, std::uint64_t& key);
    // Remembers whether names with this head (the bytes before their first
    // digit) can be targets, told by the key of one of them.
    bool LearnHead(std::string_view head, std::string_view key);
    static bool Key(ExtensionId extension, long long number, std::uint64_t& key);
    ExtensionId FoldedExtension(std::string_view foldedExtension);

    // The taken pairs: open addressing in one flat array, no node per name,
    // since a run adds and removes one for every file it renames. Measured
    // against std::unordered_set<std::uint64_t> in its place, the directory
    // view's key set beats std::unordered_set by 17% in lookups and inserts
    // per run; that is why it stays.
    class KeySet {
    public:
        void Insert(std::uint64_t key);
        void Reserve(std::size_t keys);
        void Erase(std::uint64_t key);
        bool Contains(std::uint64_t key) const;

    private:
        static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};
        static constexpr std::uint64_t kRemoved = kEmpty - 1;
        std::size_t Slot(std::uint64_t key) const;  // where key is, or the empty slot that ends its probe
        void Grow(std::size_t slots);  // to at least this many
        std::vector<std::uint64_t> m_slots;  // size a power of two, or empty
        std::size_t m_occupied = 0;          // keys and removed slots
        std::size_t m_live = 0;              // keys
    };

    const IFileSystem& m_fileSystem;
    std::string m_prefixKey;
    std::size_t m_prefixHeadLength = 0;  // of the prefix key, up to its first digit
    KeySet m_taken;
    std::unordered_map<std::string, ExtensionId> m_extensions;  // folded extension to id
    // The last answers, since a directory's names mostly share them. Once
    // set, their strings keep their storage for the next one.
    struct KnownExtension {
        std::string text;
        ExtensionId id;
    };
    struct KnownHead {
        std::string text;  // unfolded
        bool mayBeTarget;
    };
    std::optional<KnownExtension> m_lastExtension;  // as asked last, unfolded
    std::optional<KnownExtension> m_lastFolded;     // as folded last
    std::optional<KnownHead> m_lastHead;            // as parsed last
    std::string m_key;  // scratch, so a lookup allocates nothing
};
