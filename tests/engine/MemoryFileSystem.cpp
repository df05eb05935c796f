/*
 * Simulates a drive with a flat map from upper-cased full path to entry; there is no tree, and a
 * directory's children are found by comparing parent paths. Tests fill it through the Add and Set
 * calls, and code under test reaches it through the MemoryDirectory that OpenDirectory returns,
 * which joins names to full paths and calls back into List, Identify, OpenToRead, LastWrite and
 * Rename. Those calls keep the counters and apply the planned failures. Directories and opened
 * files hold a reference to the file system, so it must outlive them. Logs alone go to real files
 * on disk.
 */
#include "MemoryFileSystem.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Ascii.h"

namespace {

// Stops at three characters so that a root keeps its backslash: "C:\F\\" becomes "C:\F", while
// "C:\" stays.
std::string Trimmed(std::string path) {
    while (path.size() > 3 && path.back() == '\\') path.pop_back();
    return path;
}

}  // namespace

void MemoryFileSystem::NameKey(std::string_view name, std::string& key) const {
    key.assign(name);
    UpperCaseAsciiInPlace(key);
}

// Lookups ignore ASCII case this way: "c:\f\a.jpg" gives "C:\F\A.JPG". Separators are left alone,
// so a path with a trailing backslash has to be trimmed first or it finds nothing.
std::string MemoryFileSystem::Key(std::string_view path) const {
    std::string key;
    NameKey(path, key);
    return key;
}

// "C:\F\a.jpg" gives "C:\F" and "C:\a.jpg" gives "C:\". A root is therefore its own parent, which
// callers that climb or search by parent have to allow for.
std::string MemoryFileSystem::Parent(const std::string& path) {
    std::size_t slash = path.find_last_of('\\');
    if (slash == std::string::npos) return {};
    if (slash == 2) return path.substr(0, 3);  // "C:\"
    return path.substr(0, slash);
}

std::string MemoryFileSystem::Leaf(const std::string& path) {
    std::size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void MemoryFileSystem::Add(const std::string& rawPath, bool isDirectory, bool isLink) {
    std::string path = Trimmed(rawPath);
    std::string parent = Parent(path);
    // Makes absent parents first, recursively; parent != path ends the climb at a root, which
    // would otherwise call itself without end.
    if (!parent.empty() && parent != path && !Exists(parent)) AddDirectory(parent);
    // Adding a path again reuses its entry: it gets a new place in the order and a new id, but
    // keeps its content and write time.
    Entry& entry = m_entries[Key(path)];
    entry.path = path;
    entry.isDirectory = isDirectory;
    entry.isLink = isLink;
    entry.order = m_nextOrder++;
    entry.id = m_nextId++;
}

void MemoryFileSystem::AddDirectory(const std::string& path) { Add(path, true, false); }
void MemoryFileSystem::AddFile(const std::string& path) { Add(path, false, false); }
// A link is a directory as well, so listings show both flags, and IsOpenableDirectory turns it
// away by the second.
void MemoryFileSystem::AddLink(const std::string& path) { Add(path, true, true); }

void MemoryFileSystem::SetContent(const std::string& path, std::vector<std::uint8_t> bytes) {
    // at() throws for a path that was not added, so a misspelt path in a test does not pass
    // silently.
    m_entries.at(Key(Trimmed(path))).content = std::move(bytes);
}

void MemoryFileSystem::SetLastWrite(const std::string& path, const WriteTime& time) {
    Entry& entry = m_entries.at(Key(Trimmed(path)));
    entry.hasLastWrite = true;
    entry.lastWrite = time;
}

void MemoryFileSystem::SetOrder(const std::string& directory, const std::vector<std::string>& names) {
    // Large negative numbers put the named files ahead of those ordered by Add: three names get
    // -1000003, -1000002 and -1000001. Files not named keep their order after them.
    long order = -static_cast<long>(names.size()) - 1000000;
    for (const std::string& name : names) {
        auto it = m_entries.find(Key(Trimmed(directory) + (directory.size() == 3 ? "" : "\\") + name));
        if (it != m_entries.end()) it->second.order = order++;
    }
}

std::vector<std::string> MemoryFileSystem::Names(const std::string& rawDirectory) const {
    const std::string directory = Key(Trimmed(rawDirectory));
    std::vector<const Entry*> children;
    for (const auto& [key, entry] : m_entries) {
        // The first condition keeps a root, being its own parent, out of its own listing.
        if (key != directory && Key(Parent(entry.path)) == directory) children.push_back(&entry);
    }
    std::sort(children.begin(), children.end(),
              [](const Entry* a, const Entry* b) { return a->order < b->order; });
    std::vector<std::string> names;
    for (const Entry* child : children) names.push_back(Leaf(child->path));
    return names;
}

namespace {

// Longest full path or file name, the platform path limit less its zero.
constexpr std::size_t kLongestPath = 259;

// The log on a C stream in text mode, without an identity.
class StdioLog final : public ILogFile {
public:
    explicit StdioLog(std::FILE* file) : m_file(file) {}
    // The object owns the stream, and closing it here covers a log that nobody closed. Copying is
    // ruled out because two owners would close it twice.
    ~StdioLog() override { Close(); }
    StdioLog(const StdioLog&) = delete;
    StdioLog& operator=(const StdioLog&) = delete;

    bool Write(std::string_view text) override {
        return m_file != nullptr && std::fwrite(text.data(), 1, text.size(), m_file) == text.size();
    }
    bool Flush() override { return m_file != nullptr && std::fflush(m_file) == 0; }
    bool Close() override {
        if (m_file == nullptr) return true;
        std::FILE* file = m_file;
        // Cleared before fclose, because the stream is gone even if closing fails; a second Close
        // then returns true and a later Write false.
        m_file = nullptr;
        return std::fclose(file) == 0;
    }
    FileIdentity Identity() const override { return {}; }

private:
    std::FILE* m_file;
};

// A copy of a file's bytes, as they were when it was opened.
class MemoryBytes final : public IByteSource {
public:
    MemoryBytes(std::vector<std::uint8_t> bytes, MemoryFileSystem& fileSystem)
        : m_bytes(std::move(bytes)), m_fileSystem(fileSystem) {
        // Counts this file as open until the destructor and records the peak, which lets a test
        // check how many files were open at once.
        m_fileSystem.mostOpenFiles = std::max(m_fileSystem.mostOpenFiles, ++m_fileSystem.openFiles);
    }
    ~MemoryBytes() override { --m_fileSystem.openFiles; }
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override {
        // Counts files read at least once, not the calls; one opened and left unread does not
        // count.
        if (!m_read) ++m_fileSystem.filesRead;
        m_read = true;
        // Also keeps the subtraction below from wrapping. With 10 bytes, a read of 4 at offset 8
        // gives 2, and at offset 10 gives 0.
        if (offset >= m_bytes.size()) return 0;
        size = std::min<std::size_t>(size, m_bytes.size() - static_cast<std::size_t>(offset));
        std::memcpy(buffer, m_bytes.data() + offset, size);
        return size;
    }
    std::uint64_t Size() const override { return m_bytes.size(); }

private:
    std::vector<std::uint8_t> m_bytes;
    MemoryFileSystem& m_fileSystem;
    bool m_read = false;
};

class MemoryDirectory : public IDirectory {
public:
    // Each keeps its paths for the file system's calls; only the top's is the engine's.
    MemoryDirectory(MemoryFileSystem& fileSystem, std::string path, std::string namePrefix, bool isTop)
        : m_fileSystem(fileSystem), m_path(std::move(path)), m_namePrefix(std::move(namePrefix)), m_isTop(isTop) {}

    std::string_view TopPathWithSeparator() const override {
        return m_isTop ? std::string_view(m_namePrefix) : std::string_view();
    }
    bool List(const std::function<void(const DirEntry&)>& sink) override { return m_fileSystem.List(m_path, sink); }
    std::unique_ptr<IDirectory> OpenSubdirectory(const std::string& name) override {
        // Rebuilds the full path from the prefix, which ends in a backslash. A file, an absent
        // name or a link gives null, so a walk through subdirectories does not follow links.
        const std::string path = m_namePrefix + name;
        if (!m_fileSystem.IsOpenableDirectory(path)) return nullptr;
        return std::make_unique<MemoryDirectory>(m_fileSystem, path, path + "\\", false);
    }
    // The limit is on the whole path: behind "C:\F\", which has 5 characters, a name of 254 fits
    // and one of 255 does not.
    bool Fits(std::string_view name) const override { return m_namePrefix.size() + name.size() <= kLongestPath; }
    bool Identify(const char* name, FileIdentity& identity) override {
        return m_fileSystem.Identify(m_namePrefix + name, identity);
    }
    std::unique_ptr<IByteSource> OpenToRead(const char* name) override {
        return m_fileSystem.OpenToRead(m_namePrefix + name);
    }
    bool LastWrite(const char* name, WriteTime& time) override {
        return m_fileSystem.LastWrite(m_namePrefix + name, time);
    }
    FileIdentity Identity() override {
        FileIdentity identity;
        return m_fileSystem.Identify(m_path, identity) ? identity : FileIdentity();
    }
    RenameResult Rename(const char* from, const char* to, std::string& reason) override {
        const RenameResult result = m_fileSystem.Rename(m_namePrefix + from, m_namePrefix + to);
        // Set for Failed alone; an existing target is told by the result and leaves reason as it
        // was.
        if (result == RenameResult::Failed) reason = "Permission denied";
        return result;
    }

private:
    MemoryFileSystem& m_fileSystem;
    std::string m_path;
    std::string m_namePrefix;
    bool m_isTop;
};

}  // namespace

bool MemoryFileSystem::IsOpenableDirectory(const std::string& path) const {
    auto it = m_entries.find(Key(Trimmed(path)));
    return it != m_entries.end() && it->second.isDirectory && !it->second.isLink;
}

std::unique_ptr<IDirectory> MemoryFileSystem::OpenDirectory(const std::string& rawPath) {
    const std::string path = Trimmed(rawPath);
    auto it = m_entries.find(Key(path));
    if (it == m_entries.end() || !it->second.isDirectory) return nullptr;
    // Takes the spelling the directory was added with, so "c:\fotos\" opens as "C:\Fotos". Unlike
    // a subdirectory, a link is accepted here.
    const std::string& spelt = it->second.path;
    // A root drops its backslash first, so that adding one gives "C:\" and not two in a row.
    const std::string base = spelt.size() == 3 ? spelt.substr(0, 2) : spelt;
    return std::make_unique<MemoryDirectory>(*this, spelt, base + "\\", true);
}

std::unique_ptr<ILogFile> MemoryFileSystem::OpenLog(const std::string& path) {
    std::FILE* file = std::fopen(path.c_str(), "a");
    return file != nullptr ? std::make_unique<StdioLog>(file) : nullptr;
}

bool MemoryFileSystem::List(const std::string& rawDirectory, const std::function<void(const DirEntry&)>& sink) {
    ++listCalls;
    const std::string directory = Trimmed(rawDirectory);
    auto it = m_entries.find(Key(directory));
    if (it == m_entries.end() || !it->second.isDirectory) return false;
    // A copy, as is the list of names, so changes made by sink do not disturb them. Each name is
    // looked up again at its turn, and sink must leave it in place until then.
    const std::string spelt = it->second.path;
    const std::string base = spelt.size() == 3 ? spelt.substr(0, 2) : spelt;

    const std::vector<std::string> names = Names(spelt);
    const bool isRoot = spelt.size() == 3;
    // An empty directory below a root still succeeds with its two dot entries, but a root has none
    // to offer.
    if (isRoot && names.empty()) return false;  // nothing matched, not even dots

    DirEntry entry;
    if (!isRoot) {
        for (const char* dots : {".", ".."}) {
            entry.name = dots;
            entry.isDirectory = true;
            entry.isDots = true;
            sink(entry);
        }
    }
    // The same DirEntry serves all calls, so the flag left by the dot entries has to be reset.
    entry.isDots = false;
    for (const std::string& name : names) {
        const Entry& child = m_entries.at(Key(base + "\\" + name));
        entry.name = name;
        entry.isDirectory = child.isDirectory;
        entry.isLink = child.isLink;
        entry.identity = listsIdentities ? FileIdentity{child.id, 0, 0} : FileIdentity{};
        sink(entry);
    }
    return true;
}

bool MemoryFileSystem::Identify(const std::string& fullPath, FileIdentity& identity) {
    auto it = m_entries.find(Key(fullPath));
    if (it == m_entries.end()) return false;
    identity = {it->second.id, 0, 0};
    return true;
}

std::unique_ptr<IByteSource> MemoryFileSystem::OpenToRead(const std::string& fullPath) {
    ++openToReadCalls;
    auto it = m_entries.find(Key(fullPath));
    if (it == m_entries.end() || it->second.isDirectory) return nullptr;
    return std::make_unique<MemoryBytes>(it->second.content, *this);
}

bool MemoryFileSystem::LastWrite(const std::string& fullPath, WriteTime& time) {
    ++lastWriteCalls;
    auto it = m_entries.find(Key(fullPath));
    if (it == m_entries.end() || !it->second.hasLastWrite) return false;
    time = it->second.lastWrite;
    return true;
}

RenameResult MemoryFileSystem::Rename(const std::string& from, const std::string& to) {
    ++renameCalls;
    // erase takes the path off the list, so the file turns up just once, right before this rename,
    // which then meets an existing target unless a failure is planned for it.
    if (m_appearing.erase(Key(to)) != 0) AddFile(to);
    if (m_failingTargets.count(Key(to)) != 0) return RenameResult::Failed;
    if (Exists(to)) return RenameResult::TargetExists;
    auto it = m_entries.find(Key(from));
    if (it == m_entries.end()) return RenameResult::Failed;
    // Copied before erase destroys it. Id, content and write time move along to the new key, which
    // is how a file is still recognised after its rename.
    Entry entry = it->second;
    m_entries.erase(it);
    entry.path = to;
    m_entries[Key(to)] = entry;  // keeps its place in the listing order
    return RenameResult::Done;
}
