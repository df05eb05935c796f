#include "Scan.h"

#include <climits>
#include <vector>

#include "DirectoryView.h"
#include "Format.h"
#include "Texts.h"

namespace {

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    }
    return true;
}

struct Subdirectory {
    std::string path;
    bool isLink;
};

// One call of the scan: one directory, its lists and its view.
class DirectoryScan {
public:
    DirectoryScan(ScanEnvironment& env, const std::string& path, const std::string& prefix,
                  Protocol& protocol)
        : m_env(env),
          m_settings(env.settings),
          m_rules(env.fileSystem.Rules()),
          m_path(path),
          m_prefix(prefix),
          m_protocol(protocol),
          m_view(env.fileSystem, prefix) {}

    bool List();
    bool Confirm(bool recurse);
    void AppendHeader(long long counter);
    int RenumberFiles(long long& counter, ScanTotals& totals);
    void ForgetFiles();

    std::size_t FileCount() const { return m_files.size(); }
    const std::vector<Subdirectory>& Subdirectories() const { return m_subdirectories; }

private:
    void Report(const char* format, long long n, const char* oldName, const std::string* newName);
    void ComposeTarget(long long n);
    long long NextFreeNumber(long long n);

    ScanEnvironment& m_env;
    const RunSettings& m_settings;
    const PathRules& m_rules;
    const std::string& m_path;
    const std::string& m_prefix;
    Protocol& m_protocol;

    std::vector<std::string> m_files;
    std::vector<FileIdentity> m_identities;  // of m_files, one each
    std::vector<Subdirectory> m_subdirectories;
    DirectoryView m_view;

    // Per-file scratch, reused so the hot path allocates nothing.
    PathParts m_parts;
    std::string m_number;
    std::string m_newName;
    std::string m_target;
    std::string m_line;
};

bool DirectoryScan::List() {
    return m_env.fileSystem.ListDirectory(m_path, [this](const DirEntry& entry) {
        m_view.Add(entry.name);
        if (entry.isDots) return;
        PathParts parts = SplitPath(entry.name, m_rules);
        if (IsReservedBaseName(parts.baseName)) return;
        if (entry.isDirectory) {
            m_subdirectories.push_back({entry.fullPath, entry.isLink});
        } else if (PassesFilter(parts.extension, m_settings.m_strFilter)) {
            m_files.push_back(entry.fullPath);
            m_identities.push_back(entry.identity);
        }
    });
}

bool DirectoryScan::Confirm(bool recurse) {
    if (m_settings.m_bNoAsk || m_settings.m_bSimulate) return true;
    const int files = static_cast<int>(m_files.size());
    std::string question =
        recurse ? Format(texts::kConfirmRecursive, m_path.c_str(), m_path.c_str(),
                         static_cast<int>(m_subdirectories.size()), files)
                : Format(texts::kConfirm, m_path.c_str(), m_path.c_str(), files);
    return m_env.host.ShowMessage(question, texts::kBoxTitle, BoxKind::Question) == BoxAnswer::Yes;
}

void DirectoryScan::AppendHeader(long long counter) {
    m_protocol.AppendAndSelect("");
    m_protocol.AppendAndSelect(Format(texts::kHeaderPath, m_path.c_str()));
    m_protocol.AppendAndSelect(Format(texts::kHeaderStart, counter));
    m_protocol.AppendAndSelect("");
}

void DirectoryScan::Report(const char* format, long long n, const char* oldName,
                           const std::string* newName) {
    if (newName == nullptr) {
        FormatInto(m_line, format, n, oldName);
    } else {
        FormatInto(m_line, format, n, oldName, newName->c_str());
    }
    m_protocol.AppendAndSelect(m_line);
    if (m_settings.m_bLogging) m_protocol.WriteLogLine(m_line);
}

void DirectoryScan::ComposeTarget(long long n) {
    FormatInto(m_number, texts::kFileNumber, n);
    m_newName.assign(m_prefix).append(m_number).append(m_parts.extension);
    m_target.assign(m_parts.drive).append(m_parts.directory).append(m_newName);
}

long long DirectoryScan::NextFreeNumber(long long n) {
    for (ComposeTarget(n); m_view.IsTaken(m_newName); ComposeTarget(n)) ++n;
    return n;
}

int DirectoryScan::RenumberFiles(long long& counter, ScanTotals& totals) {
    const bool forSure = m_settings.m_bRenameForSure != 0;
    int renamed = 0;
    for (std::size_t index = 0; index < m_files.size(); ++index) {
      const std::string& file = m_files[index];
      do {
        m_parts = SplitPath(file, m_rules);
        // The present name is the tail of the full path, so it ends with its zero.
        const char* oldName = file.c_str() + m_parts.drive.size() + m_parts.directory.size();

        long long n = counter;
        ComposeTarget(n);
        if (m_view.IsTaken(m_newName)) {
            if (!forSure) {
                counter = ++n;
                Report(texts::kKeep, n, oldName, nullptr);
                break;
            }
            n = NextFreeNumber(n + 1);
        } else if (!forSure && KeepsAlreadyNumbered(m_parts.baseName, n)) {
            Report(texts::kKeep, n, oldName, nullptr);
            break;
        }

        for (;;) {
            // A name that cannot be written in full, or a number past the
            // printable range, is an error, never a shortened name.
            if (n > kLargestNumber || m_target.size() > kLongestPath || file.size() > kLongestPath) {
                Report(texts::kError, n, oldName, &m_newName);
                ++totals.failedFiles;
                counter = n + 1;
                break;
            }
            if (m_env.journal != nullptr && !m_settings.m_bSimulate) {
                const std::size_t directoryLength = m_parts.drive.size() + m_parts.directory.size();
                m_env.journal->Add(std::string_view(file).substr(0, directoryLength), oldName, m_newName,
                                   m_identities[index]);
                m_env.journal->Commit();
            }
            const RenameResult result = m_settings.m_bSimulate
                                            ? RenameResult::Done
                                            : m_env.fileSystem.Rename(file, m_target);
            if (result == RenameResult::Done) {
                m_view.Remove(oldName);
                m_view.Add(m_newName);
                Report(texts::kDone, n, oldName, &m_newName);
                ++renamed;
                counter = n + 1;
                break;
            }
            if (result == RenameResult::TargetExists) {
                // The name appeared after the listing: now it is taken.
                m_view.Add(m_newName);
                if (!forSure) {
                    counter = ++n;
                    Report(texts::kKeep, n, oldName, nullptr);
                    break;
                }
                n = NextFreeNumber(n + 1);
                continue;
            }
            Report(texts::kError, n, oldName, &m_newName);
            ++totals.failedFiles;
            counter = n + 1;
            break;
        }
      } while (false);
        ++totals.filesHandled;
        m_env.host.ShowProgress({totals.filesHandled, m_path});
        if (m_env.host.StopRequested()) {
            totals.stopped = true;
            break;
        }
    }
    return renamed;
}

void DirectoryScan::ForgetFiles() {
    std::vector<std::string>().swap(m_files);
    std::vector<FileIdentity>().swap(m_identities);
    m_view.Clear();
}

}  // namespace

void UpperCaseAsciiInPlace(std::string& text) {
    for (char& c : text) c = UpperAscii(c);
}

bool IsReservedBaseName(std::string_view baseName) {
    return EqualsIgnoringAsciiCase(baseName, "#rename") || EqualsIgnoringAsciiCase(baseName, "_INDEX") ||
           EqualsIgnoringAsciiCase(baseName, "_MAIN_INDEX");
}

bool PassesFilter(std::string_view extension, std::string_view upperFilter) {
    // The key is the upper-cased extension and a bar, found anywhere in the filter.
    const std::size_t keyLength = extension.size() + 1;
    for (std::size_t at = 0; at + keyLength <= upperFilter.size(); ++at) {
        std::size_t i = 0;
        while (i < extension.size() && UpperAscii(extension[i]) == upperFilter[at + i]) ++i;
        if (i == extension.size() && upperFilter[at + i] == '|') return true;
    }
    return false;
}

int LeadingNumber(std::string_view text) {
    std::size_t i = 0;
    auto isBlank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (i < text.size() && isBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    long long value = 0;
    const long long limit = negative ? -static_cast<long long>(INT_MIN) : INT_MAX;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        if (value >= limit) {
            value = limit;
            break;
        }
    }
    return static_cast<int>(negative ? -value : value);
}

bool KeepsAlreadyNumbered(std::string_view baseName, long long n) {
    if (baseName.size() != 4) return false;
    const int number = LeadingNumber(baseName);
    return number != 0 && number < n;
}

bool ScanDirectory(ScanEnvironment& env, const std::string& path, long long& counter,
                   const std::string& prefix, bool recurse, Protocol& protocol, ScanTotals& totals) {
    RunSettings& settings = env.settings;
    UpperCaseAsciiInPlace(settings.m_strFilter);

    DirectoryScan scan(env, path, prefix, protocol);
    if (!scan.List()) {
        std::string message = Format(texts::kPathNotFound, path.c_str());
        env.host.ShowMessage(message, texts::kBoxTitle, BoxKind::Warning);
        protocol.AppendOnly(message);
        ++totals.unlistedDirectories;
        return false;
    }
    if (!scan.Confirm(recurse)) return false;

    scan.AppendHeader(counter);
    env.host.ShowProgress({totals.filesHandled, path});
    const int renamed = scan.RenumberFiles(counter, totals);
    totals.renamableFiles += static_cast<int>(scan.FileCount());
    totals.renamedFiles += renamed;
    totals.examinedPaths += static_cast<int>(scan.Subdirectories().size());
    scan.ForgetFiles();

    if (!recurse) return true;
    for (const Subdirectory& subdirectory : scan.Subdirectories()) {
        if (totals.stopped) break;
        // A link is counted above but never followed: it may lead back up the tree.
        if (subdirectory.isLink) continue;
        const std::string subPrefix = settings.m_bNameLikeDirectory
                                          ? DeriveNameFromPath(subdirectory.path, env.fileSystem.Rules())
                                          : settings.m_strName;
        if (settings.m_bInitEachDirectory) counter = settings.m_nStart;
        ScanDirectory(env, subdirectory.path, counter, subPrefix, true, protocol, totals);
    }
    return true;
}
