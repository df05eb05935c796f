/*
 * Joins an in-memory file system, a scripted dialog and a fixed clock into one run of the engine.
 * A test fills fs, settings and host first, then calls Run, and reads the outcome from the lines
 * the host gathered.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FixedClock.h"
#include "MemoryFileSystem.h"
#include "Run.h"
#include "RunSettings.h"
#include "ScriptedHost.h"


// A run over the in-memory file system, with a scripted dialog.
class EngineTest : public testing::Test {
protected:
    EngineTest() {
        settings.m_strPath = "C:\\F";
        settings.m_strName = "X";
        settings.m_nStart = 1;
        fs.AddDirectory("C:\\F");
    }

    RunOutcome Run() { return ScriptedRunScan(settings, host, fs, clock); }

    void AddFiles(const std::string& directory, const std::vector<std::string>& names) {
        fs.AddDirectory(directory);
        for (const std::string& name : names) fs.AddFile(directory + "\\" + name);
    }

    // The KEEP, DONE and ERROR lines, in order.
    std::vector<std::string> ResultLines() const {
        std::vector<std::string> result;
        for (const auto& line : host.lines) {
            // A leading tab marks a file's result; headings and summary lines have none and drop
            // out.
            if (!line.text.empty() && line.text[0] == '\t') result.push_back(line.text);
        }
        return result;
    }

    MemoryFileSystem fs;
    ScriptedHost host;
    RunSettings settings;
    FixedClock clock;
};

using Names = std::vector<std::string>;
