/*
 * Keeps journals as real files in the test's temporary directory, all sharing one path prefix. The
 * set of names tells whether a name is taken and which files the destructor must remove. Locks are
 * only imitated: a path listed in running or m_undoing is refused to an undo and to a writer.
 */
#include "FlatJournalStore.h"

#include <gtest/gtest.h>

#include <cstdio>

FlatJournalStore::FlatJournalStore(const std::string& prefix) : m_base(testing::TempDir() + prefix + "_") {}

FlatJournalStore::~FlatJournalStore() {
    for (const std::string& name : m_names) std::remove(PathOf(name).c_str());
}

void FlatJournalStore::AddFile(const std::string& name) {
    std::FILE* file = std::fopen(PathOf(name).c_str(), "w");
    ASSERT_NE(file, nullptr) << PathOf(name);
    std::fclose(file);
    m_names.insert(name);
}

std::unique_ptr<IJournalFile> FlatJournalStore::Create(const std::string& name, std::string& fullPath, bool& taken) {
    fullPath = PathOf(name);
    // Set before any refusal, so the caller can tell a taken name from a failed creation.
    taken = m_names.count(name) != 0;
    if (taken || refuseCreate) return nullptr;
    std::unique_ptr<IJournalFile> file = StdioJournalFile::Open(fullPath, "w");
    if (file != nullptr) m_names.insert(name);
    return file;
}

bool FlatJournalStore::RemovePath(const std::string& path) {
    // Only a path under the prefix has a name to forget; the file itself is removed either way.
    if (path.compare(0, m_base.size(), m_base) == 0) m_names.erase(path.substr(m_base.size()));
    return std::remove(path.c_str()) == 0;
}

std::unique_ptr<IJournalFile> FlatJournalStore::OpenToRead(const std::string& path) {
    return StdioJournalFile::Open(path, "rb", running.count(path) != 0);
}

// A journal an undo holds: the store counts it among those locked until it is closed.
class FlatJournalStore::UndoFile : public StdioJournalFile {
public:
    UndoFile(std::FILE* file, std::set<std::string>& undoing, std::string path)
        : StdioJournalFile(file), m_undoing(undoing), m_path(std::move(path)) {
        m_undoing.insert(m_path);
    }
    // Frees the path even when the undo is dropped without a Close; erasing it twice does no harm.
    ~UndoFile() override { Close(); }
    bool Close() override {
        m_undoing.erase(m_path);
        return StdioJournalFile::Close();
    }

private:
    // Refers to the store's own set, so the store must outlive this file.
    std::set<std::string>& m_undoing;
    std::string m_path;
};

std::unique_ptr<IJournalFile> FlatJournalStore::OpenToUndo(const std::string& path, bool& inUse) {
    // The writer of a running journal holds it, and so does an undo.
    inUse = running.count(path) != 0 || m_undoing.count(path) != 0;
    if (inUse) return nullptr;
    // Mode ab+ would create a missing file, so its existence is tested first.
    std::FILE* existing = std::fopen(path.c_str(), "rb");
    if (existing == nullptr) return nullptr;  // never made
    std::fclose(existing);
    std::FILE* file = std::fopen(path.c_str(), "ab+");
    return file != nullptr ? std::make_unique<UndoFile>(file, m_undoing, path) : nullptr;
}

std::unique_ptr<IJournalFile> FlatJournalStore::OpenToWrite(const std::string& path) {
    if (running.count(path) != 0 || m_undoing.count(path) != 0) return nullptr;
    // Mode w empties the file, so its first bytes must be judged before it is opened.
    if (std::FILE* existing = std::fopen(path.c_str(), "rb")) {
        char start[kJournalStartBytes];
        const std::size_t got = std::fread(start, 1, sizeof start, existing);
        std::fclose(existing);
        if (!JournalMayReplace(std::string_view(start, got))) return nullptr;
    }
    return StdioJournalFile::Open(path, "w");
}
