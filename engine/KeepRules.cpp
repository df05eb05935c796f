/*
 * Decides what happens to one file before anything is done to it. KeepRules::Decide comes here
 * with a free number through Renaming, or with a taken one through AfterTaken. Each way to a new
 * name ends in Renaming, where the name has to pass every check before a Rename is returned.
 */
#include "KeepRules.h"

#include "Ascii.h"
#include "NameRules.h"
#include "Numbers.h"
#include "Texts.h"
#include "Utf8.h"

// With 7 taken and no renaming for sure, the file keeps its name, and both its line number and the
// next counter become 8.
Decision KeepRules::AfterTaken(const FileInHand& file, long long n) const {
    if (!m_renameForSure) return {Decision::Kind::Keep, n + 1, n + 1, nullptr};
    return Renaming(file, NextFreeNumber(file, n + 1));
}

Decision KeepRules::Renaming(const FileInHand& file, long long n) const {
    // A name that cannot be written in full, or a number past the printable
    // range, is an error, never a shortened name.
    if (n > kLargestNumber) return {Decision::Kind::Error, n, n + 1, texts::kReasonNumberTooLarge};
    // A view into m_names, good only until its next Compose.
    const std::string_view newName = m_names.Compose(file.extensionText, n);
    // Never a rename the undo would refuse to take back.
    if (!IsRenameARunMakes(file.oldName, newName, m_pathRules)) {
        return {Decision::Kind::Error, n, n + 1, texts::kReasonNameNotPlain};
    }
    if (!m_directory.Fits(newName) || !m_directory.Fits(file.oldName)) {
        return {Decision::Kind::Error, n, n + 1, texts::kReasonNameTooLong};
    }
    if (m_protocol.IsLog(file.listed.Identity())) return {Decision::Kind::Error, n, n + 1, texts::kReasonOwnLog};
    if (m_journal != nullptr && m_journal->IsJournalFile(file.listed.Identity())) {
        return {Decision::Kind::Error, n, n + 1, texts::kReasonOwnJournal};
    }
    return {Decision::Kind::Rename, n, n + 1, nullptr};
}

// Has no upper bound of its own; Renaming turns a result above kLargestNumber into an error.
long long KeepRules::NextFreeNumber(const FileInHand& file, long long n) const {
    while (m_view.IsTaken(file.extension, n)) ++n;
    return n;
}

int LeadingNumber(std::string_view text) {
    std::size_t blanks = 0;
    while (blanks < text.size() && IsAsciiSpace(text[blanks])) ++blanks;
    return ReadSignedDecimal(text.substr(blanks)).value;
}

// With n = 50, "0042" is kept; with n = 42 it is not, since 42 is not below 42.
bool KeepsAlreadyNumbered(std::string_view baseName, long long n) {
    if (Utf8CharacterCount(baseName) != 4) return false;
    const int number = LeadingNumber(baseName);
    return number != 0 && number < n;
}
