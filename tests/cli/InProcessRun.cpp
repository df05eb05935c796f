/*
 * Runs the command line inside the calling process, with temporary files as its three standard
 * streams, then reads both output files back into the result.
 */
#include "InProcessRun.h"

#include <cstdio>

namespace {

std::string ReadAll(std::FILE* file) {
    std::string text;
    // Writing left the position at the end, and a stream needs repositioning between writing and
    // reading.
    std::rewind(file);
    char chunk[4096];
    for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) text.append(chunk, n);
    return text;
}

}  // namespace

CliResult RunCliInProcess(CliPlatform& platform, const std::vector<std::string>& args, const std::string& input) {
    // The pointers borrow from args, which outlives the run.
    std::vector<const char*> argv{"kadrix-cli"};
    for (const std::string& arg : args) argv.push_back(arg.c_str());
    std::FILE* in = std::tmpfile();
    std::FILE* out = std::tmpfile();
    std::FILE* err = std::tmpfile();
    // Input ends at its first NUL byte.
    std::fputs(input.c_str(), in);
    std::rewind(in);
    CliResult result;
    FileOutput outText(out);
    FileOutput errText(err);
    result.status = RunCli(static_cast<int>(argv.size()), argv.data(), platform, {in, outText, errText});
    result.out = ReadAll(out);
    result.err = ReadAll(err);
    std::fclose(in);
    std::fclose(out);
    std::fclose(err);
    return result;
}
