#pragma once

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

// What the tests on tool-made fixtures share: the tools' tab-separated
// manifests, and the commands that make and read the files.
inline std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, '\t')) fields.push_back(field);
    return fields;
}

inline bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }
