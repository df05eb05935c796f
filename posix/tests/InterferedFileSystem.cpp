/*
 * Lets a test run a hook just before a subdirectory is opened or a file renamed. OpenDirectory
 * wraps the top directory, and each wrapper wraps the subdirectories it opens, so the hooks work
 * at any depth. The other calls go straight to the real directory.
 */
#include "InterferedFileSystem.h"

namespace {

// Keeps its full path, built as the scan builds it, for the hooks.
class InterferedDirectory : public IDirectory {
public:
    InterferedDirectory(InterferedFileSystem& fileSystem, std::unique_ptr<IDirectory> real, std::string namePrefix)
        : m_fileSystem(fileSystem), m_real(std::move(real)), m_namePrefix(std::move(namePrefix)) {}

    std::string_view TopNamePrefix() const override { return m_real->TopNamePrefix(); }
    bool List(const std::function<void(const DirEntry&)>& sink) override { return m_real->List(sink); }
    std::unique_ptr<IDirectory> OpenSubdirectory(const std::string& name) override {
        // Before the real open, so that the open meets whatever the hook has changed.
        if (m_fileSystem.beforeOpenSubdirectory) m_fileSystem.beforeOpenSubdirectory(m_namePrefix + name);
        return m_fileSystem.Wrap(m_real->OpenSubdirectory(name), m_namePrefix + name + '/');
    }
    bool Fits(std::string_view name) const override { return m_real->Fits(name); }
    bool Identify(const char* name, FileIdentity& identity) override { return m_real->Identify(name, identity); }
    std::unique_ptr<IByteSource> OpenToRead(const char* name) override { return m_real->OpenToRead(name); }
    bool LastWrite(const char* name, WriteTime& time) override { return m_real->LastWrite(name, time); }
    FileIdentity Identity() override { return m_real->Identity(); }
    RenameResult Rename(const char* from, const char* to, std::string& reason) override {
        m_fileSystem.BeforeRename(m_namePrefix + from, m_namePrefix + to);
        return m_real->Rename(from, to, reason);
    }

private:
    // The file system must outlive the directories it hands out.
    InterferedFileSystem& m_fileSystem;
    std::unique_ptr<IDirectory> m_real;
    std::string m_namePrefix;
};

}  // namespace

std::unique_ptr<IDirectory> InterferedFileSystem::OpenDirectory(const std::string& path) {
    std::unique_ptr<IDirectory> real = m_real.OpenDirectory(path);
    if (real == nullptr) return nullptr;
    // Copied while real is still here to be asked; the next line moves it away.
    const std::string namePrefix(real->TopNamePrefix());
    return Wrap(std::move(real), namePrefix);
}

std::unique_ptr<IDirectory> InterferedFileSystem::Wrap(std::unique_ptr<IDirectory> real, std::string namePrefix) {
    // A failed open stays null for the caller instead of becoming a wrapper around nothing.
    if (real == nullptr) return nullptr;
    return std::make_unique<InterferedDirectory>(*this, std::move(real), std::move(namePrefix));
}

void InterferedFileSystem::BeforeRename(const std::string& from, const std::string& to) {
    if (!beforeFirstRename) return;
    // Taken out and cleared before the call, so that it runs once even if the hook itself renames
    // through this file system.
    auto hook = std::move(beforeFirstRename);
    beforeFirstRename = nullptr;
    hook(from, to);
}
