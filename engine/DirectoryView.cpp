#include "DirectoryView.h"

void DirectoryView::Add(std::string_view name) {
    m_fileSystem.NameKey(name, m_key);
    m_keys.insert(m_key);
}

void DirectoryView::Remove(std::string_view name) {
    m_fileSystem.NameKey(name, m_key);
    m_keys.erase(m_key);
}

bool DirectoryView::IsTaken(std::string_view name) {
    m_fileSystem.NameKey(name, m_key);
    return m_keys.find(m_key) != m_keys.end();
}
