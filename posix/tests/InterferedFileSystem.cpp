#include "InterferedFileSystem.h"

namespace {

class InterferedDirectory : public IDirectory {
public:
    InterferedDirectory(InterferedFileSystem& fileSystem, std::unique_ptr<IDirectory> real)
        : m_fileSystem(fileSystem), m_real(std::move(real)) {}

    const std::string& NamePrefix() const override { return m_real->NamePrefix(); }
    bool List(const std::function<void(const DirEntry&)>& sink) override { return m_real->List(sink); }
    std::unique_ptr<IDirectory> OpenSubdirectory(const std::string& name) override {
        if (m_fileSystem.beforeOpenSubdirectory) m_fileSystem.beforeOpenSubdirectory(NamePrefix() + name);
        return m_fileSystem.Wrap(m_real->OpenSubdirectory(name));
    }
    bool Fits(std::string_view name) const override { return m_real->Fits(name); }
    bool Identify(const char* name, FileIdentity& identity) override { return m_real->Identify(name, identity); }
    FileIdentity Identity() override { return m_real->Identity(); }
    RenameResult Rename(const char* from, const char* to, std::string& reason) override {
        m_fileSystem.BeforeRename(NamePrefix() + from, NamePrefix() + to);
        return m_real->Rename(from, to, reason);
    }

private:
    InterferedFileSystem& m_fileSystem;
    std::unique_ptr<IDirectory> m_real;
};

}  // namespace

std::unique_ptr<IDirectory> InterferedFileSystem::OpenDirectory(const std::string& path) {
    return Wrap(m_real.OpenDirectory(path));
}

std::unique_ptr<IDirectory> InterferedFileSystem::Wrap(std::unique_ptr<IDirectory> real) {
    if (real == nullptr) return nullptr;
    return std::make_unique<InterferedDirectory>(*this, std::move(real));
}

void InterferedFileSystem::BeforeRename(const std::string& from, const std::string& to) {
    if (!beforeFirstRename) return;
    auto hook = std::move(beforeFirstRename);
    beforeFirstRename = nullptr;
    hook(from, to);
}
