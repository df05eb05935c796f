// Writes the crafted sample files into a directory, as seeds for the fuzzer:
//   kadrix_photo_seeds DIR
#include <cstdio>
#include <fstream>
#include <string>

#include "SampleFiles.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    int n = 0;
    for (const NamedFile& file : SampleFilesWithTheDate()) {
        std::ofstream out(std::string(argv[1]) + "/crafted-" + std::to_string(++n), std::ios::binary);
        out.write(reinterpret_cast<const char*>(file.bytes.data()), static_cast<std::streamsize>(file.bytes.size()));
        if (!out) return 1;
    }
    return 0;
}
