#pragma once

#include <string>
#include <vector>

#include "CraftedFiles.h"

// One crafted file for each container and variant the reader knows, all
// holding kSampleDate: the tests read them, and the fuzzer starts from them.

struct NamedFile {
    std::string name;
    Bytes bytes;
};

extern const CalendarTime kSampleDate;  // 2021:03:04 05:06:07, sub-seconds "25"

// The TIFF data of the samples, in one byte order, with a magic ("RO" for
// ORF) or 42.
TiffParts SampleTiffParts(bool little, std::string magic = "");

std::vector<NamedFile> SampleFilesWithTheDate();
