#include "DirectoryView.h"

#include <functional>
#include <utility>

DirectoryView::DirectoryView(const IFileSystem& fileSystem, std::string_view prefix)
    : m_fileSystem(fileSystem) {
    m_fileSystem.NameKey(prefix, m_prefixKey);
}

bool DirectoryView::MakeKey(std::string_view name) {
    m_fileSystem.NameKey(name, m_key);
    return m_key.compare(0, m_prefixKey.size(), m_prefixKey) == 0;
}

std::size_t DirectoryView::Probe(std::size_t hash) const {
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot& slot = m_slots[i];
        if (slot.state == SlotState::Empty) return i;
        if (slot.state == SlotState::Used && slot.hash == hash && slot.key == m_key) return i;
    }
}

void DirectoryView::Grow() {
    // Room for four times the live names; removed slots are dropped here.
    std::size_t size = 64;
    while (size < (m_live + 1) * 4) size *= 2;
    std::vector<Slot> old(size);
    old.swap(m_slots);
    m_occupied = 0;
    const std::size_t mask = m_slots.size() - 1;
    for (Slot& slot : old) {
        if (slot.state != SlotState::Used) continue;
        std::size_t i = slot.hash & mask;
        while (m_slots[i].state != SlotState::Empty) i = (i + 1) & mask;
        m_slots[i] = std::move(slot);
        ++m_occupied;
    }
}

void DirectoryView::Add(std::string_view name) {
    if (!MakeKey(name)) return;
    // At most half full, counting removed slots, so probes stay short and end.
    if ((m_occupied + 1) * 2 > m_slots.size()) Grow();
    const std::size_t hash = std::hash<std::string>()(m_key);
    Slot& slot = m_slots[Probe(hash)];
    if (slot.state == SlotState::Used) return;
    slot.state = SlotState::Used;
    slot.hash = hash;
    slot.key = m_key;
    ++m_occupied;
    ++m_live;
}

void DirectoryView::Remove(std::string_view name) {
    if (m_slots.empty() || !MakeKey(name)) return;
    Slot& slot = m_slots[Probe(std::hash<std::string>()(m_key))];
    if (slot.state != SlotState::Used) return;
    slot.state = SlotState::Removed;
    --m_live;
}

bool DirectoryView::IsTaken(std::string_view name) {
    if (m_slots.empty() || !MakeKey(name)) return false;
    return m_slots[Probe(std::hash<std::string>()(m_key))].state == SlotState::Used;
}

void DirectoryView::Clear() {
    std::vector<Slot>().swap(m_slots);
    m_occupied = 0;
    m_live = 0;
}
