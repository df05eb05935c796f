#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "PathRules.h"
#include "RunSettings.h"

// How the platform's command line is read.
struct CommandLineRules {
    const PathRules& pathRules;
    // A text's length in what the platform counts its limits in: characters
    // natively (Utf8Length), UTF-16 code units on Windows.
    std::size_t (*length)(std::string_view text);
    // The directory made absolute, to derive a name from "." or "..".
    std::string (*absolutePath)(const std::string& directory);
};

struct CommandLine {
    // Journals: list the journals the user's journal directory keeps.
    enum class Action { Run, Undo, Journals, Help, Version, Wrong };
    // Where a run writes its journal: the user's journal directory, a given file, nowhere.
    enum class JournalTarget { User, File, None };
    Action action = Action::Run;
    RunSettings settings;  // the dialog's defaults, changed by the options
    std::string error;     // for Wrong: the line that says what is wrong, and for an unknown option a pointer to --help
    JournalTarget journal = JournalTarget::User;
    std::string journalFile;  // for File
    std::string undoJournal;  // for Undo: the journal to undo; empty: the latest run not yet undone
};

// GNU-style options (short, long, "--opt=value", "--opt value", unambiguous
// abbreviations, "--" to end them) and one DIRECTORY, anywhere on the line.
// An undo takes only -n, -a and --journal (the journal to undo, as
// --undo=JOURNAL); --journals takes no other option. Any other option with
// them is refused, not ignored.
CommandLine ParseCommandLine(int argc, const char* const argv[], const CommandLineRules& rules);
