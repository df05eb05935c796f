#include "JournalTree.h"

#include "RecordRules.h"

JournalTree::JournalTree(const JournalContents& journal, IDirectory& top, const PathRules& rules)
    : m_journal(journal), m_top(top), m_rules(rules), m_unreachable(journal.directories.size(), false) {}

IDirectory* JournalTree::Reach(std::size_t directory) {
    const std::vector<JournalDirectory>& directories = m_journal.directories;
    if (directory >= directories.size()) return nullptr;
    // From the directory up to the level below the top; a depth of 0 is the top again.
    m_ancestors.clear();
    for (std::size_t at = directory; directories[at].depth > 0; at = directories[at].parent) {
        if (m_unreachable[at]) return nullptr;
        m_ancestors.push_back(at);
    }
    if (m_ancestors.empty()) return &m_top;

    // Keep what the line shares with the way down, open the rest.
    std::size_t shared = 0;
    while (shared < m_line.size() && shared < m_ancestors.size() &&
           m_line[shared].directory == m_ancestors[m_ancestors.size() - 1 - shared]) {
        ++shared;
    }
    m_line.resize(shared);
    for (std::size_t level = shared; level < m_ancestors.size(); ++level) {
        const std::size_t at = m_ancestors[m_ancestors.size() - 1 - level];
        IDirectory& parent = level == 0 ? m_top : *m_line.back().opened;
        // A name that is a path would be a way out of the tree.
        std::unique_ptr<IDirectory> opened =
            NamesOneEntry(directories[at].name, m_rules) ? parent.OpenSubdirectory(directories[at].name) : nullptr;
        const FileIdentity& recorded = directories[at].identity;
        if (opened == nullptr || (recorded.IsKnown() && opened->Identity() != recorded)) {
            m_unreachable[at] = true;
            return nullptr;
        }
        m_line.push_back({at, std::move(opened)});
    }
    return m_line.back().opened.get();
}
