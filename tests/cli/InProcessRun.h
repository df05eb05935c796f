#pragma once

#include <string>
#include <vector>

#include "Cli.h"
#include "FixedClock.h"


struct CliResult {
    int status;
    std::string out;
    std::string err;
};

// kadrix-cli in this process over the platform given, with these arguments
// and this standard input; its output streams are read back whole.
CliResult RunCliInProcess(CliPlatform& platform, const std::vector<std::string>& args, const std::string& input = "");
