/*
 * Wraps a real file system so that a test can step in just before a directory is opened, a file is
 * opened or the first rename is made. Each directory handed out is an InterferedDirectory, which
 * calls the hook with full paths and then forwards to the real one; its subdirectories are wrapped
 * the same way. The directories refer back to the file system for its hooks, so it has to outlive
 * them.
 */
#include "InterferedFileSystem.h"

namespace {

// Keeps its full path, built as the scan builds it, for the hooks.
class InterferedDirectory : public ForwardingDirectory {
public:
    InterferedDirectory(InterferedFileSystem& fileSystem, std::unique_ptr<IDirectory> real, std::string namePrefix)
        : ForwardingDirectory(std::move(real)), m_fileSystem(fileSystem), m_namePrefix(std::move(namePrefix)) {}

    std::unique_ptr<IDirectory> OpenSubdirectory(const std::string& name) override {
        if (m_fileSystem.beforeOpenSubdirectory) m_fileSystem.beforeOpenSubdirectory(m_namePrefix + name);
        // The slash keeps the prefix ready for names to be appended. If the real open fails, Wrap
        // passes the null on.
        return m_fileSystem.Wrap(Real().OpenSubdirectory(name), m_namePrefix + name + '/');
    }
    std::unique_ptr<IByteSource> OpenToRead(const char* name) override {
        if (m_fileSystem.beforeOpenToRead) m_fileSystem.beforeOpenToRead(m_namePrefix + name);
        return Real().OpenToRead(name);
    }
    RenameResult Rename(const char* from, const char* to, std::string& reason) override {
        m_fileSystem.BeforeRename(m_namePrefix + from, m_namePrefix + to);
        return Real().Rename(from, to, reason);
    }

private:
    InterferedFileSystem& m_fileSystem;
    std::string m_namePrefix;
};

}  // namespace

std::unique_ptr<IDirectory> InterferedFileSystem::OpenDirectory(const std::string& path) {
    std::unique_ptr<IDirectory> real = m_real.OpenDirectory(path);
    if (real == nullptr) return nullptr;
    // Copied before real is moved away in the next line.
    const std::string namePrefix(real->TopPathWithSeparator());
    return Wrap(std::move(real), namePrefix);
}

std::unique_ptr<IDirectory> InterferedFileSystem::Wrap(std::unique_ptr<IDirectory> real, std::string namePrefix) {
    if (real == nullptr) return nullptr;
    return std::make_unique<InterferedDirectory>(*this, std::move(real), std::move(namePrefix));
}

void InterferedFileSystem::BeforeRename(const std::string& from, const std::string& to) {
    if (!beforeFirstRename) return;
    // The hook is taken out and cleared before it is called, so a rename made from inside it
    // doesn't call it again.
    auto hook = std::move(beforeFirstRename);
    beforeFirstRename = nullptr;
    hook(from, to);
}
