#pragma once

#include <string_view>

#include "DirectoryView.h"
#include "FileList.h"
#include "FileSystem.h"
#include "NewName.h"
#include "Protocol.h"
#include "RunJournal.h"

// What happens to one file, decided before anything is done.
struct Decision {
    enum class Kind { Keep, Rename, Error };
    Kind kind;
    long long number;       // the number of its line
    long long nextCounter;  // the counter once the file is handled
    const char* reason;     // for an Error decided here
};

// Numbers are printed with printf's int formats; a file whose number would
// pass this gets an ERROR line instead of a name.
inline constexpr long long kLargestNumber = 2147483647LL;

// atoi's reading of a leading number (blanks, sign, digits), saturating.
int LeadingNumber(std::string_view text);

// The keep rule for a file whose target was free: a base name of four
// characters (as Utf8CharacterCount counts them) whose leading number is not
// 0 and below n.
bool KeepsAlreadyNumbered(std::string_view baseName, long long n);

// The keep and taken rules of one directory, in their order: a taken target
// keeps the file or moves it on to the next free number; a free one keeps an
// already numbered file unless renaming for sure; everything else is renamed,
// unless its new name cannot be made, the undo could not give its old name
// back (NameRules.h), or it is the run's own log or journal.
class KeepRules {
public:
    KeepRules(bool renameForSure, const PathRules& pathRules, const DirectoryView& view, const IDirectory& directory,
              const Protocol& protocol, const IRunJournal* journal, NewNameComposer& names)
        : m_renameForSure(renameForSure),
          m_pathRules(pathRules),
          m_view(view),
          m_directory(directory),
          m_protocol(protocol),
          m_journal(journal),
          m_names(names) {}

    // The decision for a file that the counter would give this number.
    Decision Decide(const FileInHand& file, long long counter) const {
        if (m_view.IsTaken(file.extension, counter)) return AfterTaken(file, counter);
        if (!m_renameForSure && KeepsAlreadyNumbered(file.baseName, counter)) {
            return {Decision::Kind::Keep, counter, counter, nullptr};
        }
        return Renaming(file, counter);
    }
    // The decision once number n turned out to be taken.
    Decision AfterTaken(const FileInHand& file, long long n) const;

private:
    Decision Renaming(const FileInHand& file, long long n) const;
    long long NextFreeNumber(const FileInHand& file, long long n) const;

    bool m_renameForSure;
    const PathRules& m_pathRules;
    const DirectoryView& m_view;
    const IDirectory& m_directory;
    const Protocol& m_protocol;
    const IRunJournal* m_journal;  // null: none
    NewNameComposer& m_names;
};
