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
    enum class Action { Run, Help, Version, Wrong };
    Action action = Action::Run;
    RunSettings settings;  // the dialog's defaults, changed by the options
    std::string error;     // for Wrong: the one line that says what is wrong
};

// GNU-style options (short, long, "--opt=value", "--opt value", unambiguous
// abbreviations, "--" to end them) and one DIRECTORY, anywhere on the line.
CommandLine ParseCommandLine(int argc, const char* const argv[], const CommandLineRules& rules);
