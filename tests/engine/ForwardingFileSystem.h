#pragma once

#include <memory>
#include <string>
#include <utility>

#include "FileSystem.h"

// A directory that hands every call to the one it wraps; a test double
// overrides only the calls it changes, and a call added to IDirectory
// reaches the real directory without another word.
class ForwardingDirectory : public IDirectory {
public:
    explicit ForwardingDirectory(std::unique_ptr<IDirectory> real) : m_real(std::move(real)) {}

    std::string_view TopPathWithSeparator() const override { return m_real->TopPathWithSeparator(); }
    bool List(const std::function<void(const DirEntry&)>& sink) override { return m_real->List(sink); }
    std::unique_ptr<IDirectory> OpenSubdirectory(const std::string& name) override {
        return m_real->OpenSubdirectory(name);
    }
    bool IsListedAs(const FileIdentity& listed) const override { return m_real->IsListedAs(listed); }

    std::unique_ptr<IDirectory> OpenParent() override { return m_real->OpenParent(); }
    bool OutOfHandles() override { return m_real->OutOfHandles(); }
    bool Fits(std::string_view name) const override { return m_real->Fits(name); }
    bool Identify(const char* name, FileIdentity& identity) override { return m_real->Identify(name, identity); }
    bool IdentifyListed(const char* name, const FileIdentity& listed, FileIdentity& identity) override {
        return m_real->IdentifyListed(name, listed, identity);
    }
    bool IdentifyAsVersion3(const char* name, FileIdentity& identity) override {
        return m_real->IdentifyAsVersion3(name, identity);
    }
    std::uint64_t BirthBound() override { return m_real->BirthBound(); }
    std::unique_ptr<IByteSource> OpenToRead(const char* name) override { return m_real->OpenToRead(name); }
    bool LastWrite(const char* name, WriteTime& time) override { return m_real->LastWrite(name, time); }
    FileIdentity Identity() override { return m_real->Identity(); }
    RenameResult Rename(const char* from, const char* to, std::string& reason) override {
        return m_real->Rename(from, to, reason);
    }

protected:
    IDirectory& Real() { return *m_real; }

private:
    std::unique_ptr<IDirectory> m_real;
};

// A file system that hands every call to the one it wraps, as above. The
// wrapped one is only referred to here: it may be a member of the derived
// class, constructed after this base.
class ForwardingFileSystem : public IFileSystem {
public:
    explicit ForwardingFileSystem(IFileSystem& real) : m_real(real) {}

    const PathRules& Rules() const override { return m_real.Rules(); }
    void NameKey(std::string_view name, std::string& key) const override { m_real.NameKey(name, key); }
    void OrderKey(std::string_view name, std::string& key) const override { m_real.OrderKey(name, key); }
    std::unique_ptr<IDirectory> OpenDirectory(const std::string& path) override { return m_real.OpenDirectory(path); }
    std::unique_ptr<ILogFile> OpenLog(const std::string& path) override { return m_real.OpenLog(path); }

private:
    IFileSystem& m_real;
};
