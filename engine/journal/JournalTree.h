#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "FileSystem.h"
#include "JournalReader.h"

// The directories of a journal, reached from its top: each through the one
// above it by its name, never through a link, and only when it is the
// directory the run renamed in (where the journal gives its identity). Only
// the few reached last are kept open; another is reached from the nearest of
// them, or from the top: up through the directory each one lies in, taken
// only when it is the very one passed on the way down, then down by names.
// So a tree of any depth costs a few descriptors, and a directory costs the
// levels between it and the one it is reached from: a journal's directories
// last first, as the undo goes, cost each level about twice.
class JournalTree {
public:
    JournalTree(const JournalContents& journal, IDirectory& top, const PathRules& rules);

    // The directory of that index among the journal's, opened, until the
    // next call; null when it cannot be reached as the run's own.
    IDirectory* Reach(std::size_t directory);

    // Why Reach gave null for that directory: the undo's reason.
    const char* WhyNotReached(std::size_t directory) const;

private:
    enum class Failure : unsigned char { None, Gone, OutOfHandles };

    struct Held {
        std::size_t directory;
        std::unique_ptr<IDirectory> opened;
        unsigned long long lastUse;
    };

    // A way to a directory: from a held one (or the top) so many levels up
    // to the one both lie in, then down.
    struct Route {
        const Held* from;  // null: the top
        std::size_t up;
        std::size_t down;
    };

    static constexpr std::size_t kHeld = 4;

    std::size_t Depth(std::size_t directory) const { return m_journal.directories[directory].depth; }
    std::size_t Parent(std::size_t directory) const { return m_journal.directories[directory].parent; }
    // The way from held to directory, when it takes fewer than limit levels.
    bool RouteFrom(const Held& held, std::size_t directory, std::size_t limit, Route& route) const;
    // Goes up the route's levels; null when a level is not the one passed on the way down.
    std::unique_ptr<IDirectory> Climb(const Route& route, std::size_t& at);
    // Goes down from start, at the index at, to directory; null, with the
    // failure noted, when a level cannot be reached. owned: start where the
    // walk opened it, let go with the first step down.
    std::unique_ptr<IDirectory> Descend(IDirectory& start, std::unique_ptr<IDirectory> owned, std::size_t at,
                                        std::size_t directory);
    IDirectory* Hold(std::size_t directory, std::unique_ptr<IDirectory> opened);

    const JournalContents& m_journal;
    IDirectory& m_top;
    const PathRules& m_rules;
    std::vector<Held> m_held;
    unsigned long long m_uses = 0;
    std::vector<Failure> m_failed;      // by index
    std::vector<FileIdentity> m_seen;   // by index: as opened in this undo
    std::vector<std::size_t> m_below;   // scratch: the way down, deepest first
};
