#pragma once

#include <string>

#include "PathRules.h"
#include "RunSettings.h"

// How the platform's command line is read.
struct CommandLineRules {
    const PathRules& pathRules;
    bool utf8;  // characters are UTF-8 sequences; otherwise one byte each
    // The directory made absolute, to derive a name from "." or "..".
    std::string (*absolutePath)(const std::string& directory);
};

struct CommandLine {
    enum class Action { Run, Undo, Help, Version, Wrong };
    // Where a run writes its journal: the user's journal directory, a given file, nowhere.
    enum class JournalTarget { User, File, None };
    Action action = Action::Run;
    RunSettings settings;  // the dialog's defaults, changed by the options
    std::string error;     // for Wrong: the one line that says what is wrong
    JournalTarget journal = JournalTarget::User;
    std::string journalFile;  // for File
    std::string undoJournal;  // for Undo: the journal to undo; empty: the latest run not yet undone
};

// GNU-style options (short, long, "--opt=value", "--opt value", unambiguous
// abbreviations, "--" to end them) and one DIRECTORY, anywhere on the line.
CommandLine ParseCommandLine(int argc, const char* const argv[], const CommandLineRules& rules);
