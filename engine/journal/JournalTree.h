#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "FileSystem.h"
#include "JournalReader.h"

// The directories of a journal, opened from its top, each through the one
// above it by its name: never through a link, and only when it is the
// directory the run renamed in (where the journal gives its identity). The
// opened levels are kept along one line down from the top, so a tree of any
// depth is walked with one descriptor per level.
class JournalTree {
public:
    JournalTree(const JournalContents& journal, IDirectory& top, const PathRules& rules);

    // The directory of that index among the journal's, opened; null when it
    // cannot be reached as the run's own.
    IDirectory* Reach(std::size_t directory);

private:
    struct Opened {
        std::size_t directory;
        std::unique_ptr<IDirectory> opened;
    };

    const JournalContents& m_journal;
    IDirectory& m_top;
    const PathRules& m_rules;
    std::vector<Opened> m_line;             // at depth 1, 2, ...
    std::vector<bool> m_unreachable;        // by index
    std::vector<std::size_t> m_ancestors;   // scratch
};
