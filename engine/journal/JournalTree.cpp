/*
 * Opens a journal's directories on demand and checks that each is still the run's own. Reach
 * answers from the held directories when it can; otherwise RouteFrom measures the ways from them,
 * Climb and Descend walk one, and Hold keeps the result. Descend notes identities in m_seen, which
 * Climb compares parents with, and failures in m_failed, which are not cleared, so a directory
 * that failed once is not tried again.
 */
#include "JournalTree.h"

#include <algorithm>

#include "NameRules.h"
#include "Texts.h"

JournalTree::JournalTree(const JournalContents& journal, IDirectory& top, const PathRules& rules)
    : m_journal(journal),
      m_top(top),
      m_rules(rules),
      m_failed(journal.directories.size(), Failure::None),
      m_seen(journal.directories.size()) {}

IDirectory* JournalTree::Reach(std::size_t directory) {
    if (directory >= m_journal.directories.size()) return nullptr;
    // A depth of 0 is the top again.
    if (Depth(directory) == 0) return &m_top;
    if (m_failed[directory] != Failure::None) return nullptr;
    for (Held& held : m_held) {
        if (held.directory == directory) {
            held.lastUse = ++m_uses;
            return held.opened.get();
        }
    }

    // The shortest way first; the top's, always there, last.
    Route routes[kHeld + 1];
    std::size_t count = 0;
    for (const Held& held : m_held) {
        Route route;
        if (!RouteFrom(held, directory, Depth(directory), route)) continue;
        std::size_t place = count++;
        // Insertion by total steps; ways of equal length keep the order of m_held.
        for (; place > 0 && routes[place - 1].up + routes[place - 1].down > route.up + route.down; --place) {
            routes[place] = routes[place - 1];
        }
        routes[place] = route;
    }
    // RouteFrom admits only ways shorter than this one, so it can go last without sorting.
    routes[count++] = {nullptr, 0, Depth(directory)};

    for (std::size_t i = 0; i < count; ++i) {
        const Route& route = routes[i];
        std::size_t at = route.from != nullptr ? route.from->directory : 0;
        std::unique_ptr<IDirectory> climbed;
        if (route.up > 0) {
            // A directory moved since, or a platform without a way up: another way.
            climbed = Climb(route, at);
            if (climbed == nullptr) continue;
        }
        // start refers to the directory itself, so it stays valid when the pointer that owns it is
        // moved into Descend.
        IDirectory& start = climbed != nullptr ? *climbed : route.from != nullptr ? *route.from->opened : m_top;
        std::unique_ptr<IDirectory> reached = Descend(start, std::move(climbed), at, directory);
        // A failed descent ends the search, unlike a failed climb: Descend has noted the failure
        // for this directory.
        return reached != nullptr ? Hold(directory, std::move(reached)) : nullptr;
    }
    return nullptr;
}

const char* JournalTree::WhyNotReached(std::size_t directory) const {
    const bool outOfHandles = directory < m_failed.size() && m_failed[directory] == Failure::OutOfHandles;
    return outOfHandles ? texts::kReasonOutOfHandles : texts::kReasonDirectoryGone;
}

// Brings both to equal depth, then goes up on both sides until they meet. Two directories at depth
// 3 with a common parent give up 1 and down 1, 2 steps against the top's 3; at depth 2 they tie
// with the top, and the way is refused.
bool JournalTree::RouteFrom(const Held& held, std::size_t directory, std::size_t limit, Route& route) const {
    std::size_t from = held.directory;
    std::size_t to = directory;
    std::size_t up = 0;
    std::size_t down = 0;
    while (Depth(from) > Depth(to)) {
        from = Parent(from);
        if (++up >= limit) return false;
    }
    while (Depth(to) > Depth(from)) {
        to = Parent(to);
        ++down;
    }
    while (from != to) {
        // Ways that meet only at the top are longer than the top's own.
        if (Depth(from) == 0) return false;
        from = Parent(from);
        to = Parent(to);
        ++up;
        ++down;
        if (up + down >= limit) return false;
    }
    route = {&held, up, down};
    return up + down < limit;
}

std::unique_ptr<IDirectory> JournalTree::Climb(const Route& route, std::size_t& at) {
    IDirectory* current = route.from->opened.get();
    std::unique_ptr<IDirectory> owned;
    for (std::size_t level = 0; level < route.up; ++level) {
        const std::size_t parent = Parent(at);
        std::unique_ptr<IDirectory> opened = current->OpenParent();
        // The directory it lies in now must be the one passed on the way down.
        if (opened == nullptr || !m_seen[parent].IsKnown() || opened->Identity() != m_seen[parent]) return nullptr;
        owned = std::move(opened);
        current = owned.get();
        at = parent;
    }
    return owned;
}

std::unique_ptr<IDirectory> JournalTree::Descend(IDirectory& start, std::unique_ptr<IDirectory> owned, std::size_t at,
                                                 std::size_t directory) {
    m_below.clear();
    for (std::size_t below = directory; Depth(below) > Depth(at); below = Parent(below)) m_below.push_back(below);

    IDirectory* current = &start;
    for (auto level = m_below.rbegin(); level != m_below.rend(); ++level) {
        const JournalDirectory& entry = m_journal.directories[*level];
        // A reference, so a failure stays with the level where it arose: a later way down through
        // it stops here without opening anything.
        Failure& failure = m_failed[*level];
        std::unique_ptr<IDirectory> opened;
        // A name that is a path would be a way out of the tree.
        if (failure == Failure::None && !NamesOneEntry(entry.name, m_rules)) failure = Failure::Gone;
        if (failure == Failure::None) {
            opened = current->OpenSubdirectory(entry.name);
            if (opened == nullptr) failure = current->OutOfHandles() ? Failure::OutOfHandles : Failure::Gone;
        }
        if (failure == Failure::None) {
            // Reopened, it must still be the one seen before where the journal does not say.
            const FileIdentity identity = opened->Identity();
            // With neither identity known, the first opening is accepted and remembered, and later
            // ones must match it.
            const FileIdentity& expected = entry.identity.IsKnown() ? entry.identity : m_seen[*level];
            if (expected.IsKnown() && identity != expected) {
                failure = Failure::Gone;
            } else {
                m_seen[*level] = identity;
            }
        }
        if (failure != Failure::None) {
            // Noted for the directory asked for too, so the next Reach returns null before looking
            // for a way.
            m_failed[directory] = failure;
            return nullptr;
        }
        owned = std::move(opened);
        current = owned.get();
    }
    return owned;
}

IDirectory* JournalTree::Hold(std::size_t directory, std::unique_ptr<IDirectory> opened) {
    if (m_held.size() < kHeld) {
        m_held.push_back({directory, std::move(opened), ++m_uses});
        return m_held.back().opened.get();
    }
    // With four held, a fifth takes the place of the one with the lowest lastUse, which closes
    // that one and ends the pointers Reach gave for it.
    Held& oldest = *std::min_element(m_held.begin(), m_held.end(),
                                     [](const Held& a, const Held& b) { return a.lastUse < b.lastUse; });
    oldest = {directory, std::move(opened), ++m_uses};
    return oldest.opened.get();
}
