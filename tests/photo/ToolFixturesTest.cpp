#include <gtest/gtest.h>
#include <libexif/exif-data.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "CraftedFiles.h"

// Photo files made by the tools Debian ships (make-fixtures), read by the
// reader, by exiftool and by libexif: all three must see the dates the files
// were given.

#ifndef KADRIX_PHOTO_FIXTURES_SCRIPT
#error "KADRIX_PHOTO_FIXTURES_SCRIPT names make-fixtures"
#endif

namespace {

namespace fs = std::filesystem;

constexpr int kFilesPerContainer = 8;

// A file on disk behind the reader's seam, counting its reads.
class DiskFile : public IByteSource {
public:
    explicit DiskFile(const fs::path& path) : m_stream(path, std::ios::binary), m_size(fs::file_size(path)) {}
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override {
        ++reads;
        m_stream.clear();
        m_stream.seekg(static_cast<std::streamoff>(offset));
        m_stream.read(static_cast<char*>(buffer), static_cast<std::streamsize>(size));
        return static_cast<std::size_t>(m_stream.gcount());
    }
    std::uint64_t Size() const override { return m_size; }
    int reads = 0;

private:
    std::ifstream m_stream;
    std::uint64_t m_size;
};

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, '\t')) fields.push_back(field);
    return fields;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

// What one tool saw of a file: the two values as text, "-" where absent.
struct Seen {
    std::string date = "-";
    std::string subSeconds = "-";
};

struct Fixture {
    std::string name;
    std::string writtenDate, writtenSubSeconds;
    std::optional<CalendarTime> expected;
    Seen exiftoolRaw, exiftoolDate, libexif;
};

// exiftool -T: file name, then the values, tab-separated.
std::map<std::string, Seen> ReadExiftoolTable(const fs::path& path) {
    std::map<std::string, Seen> table;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> fields = SplitTabs(line);
        if (fields.size() == 3) table[fields[0]] = {fields[1], fields[2]};
    }
    return table;
}

std::string EntryText(ExifData* data, ExifTag tag) {
    ExifEntry* entry = exif_content_get_entry(data->ifd[EXIF_IFD_EXIF], tag);
    if (!entry || !entry->data) return "-";
    std::string text(reinterpret_cast<const char*>(entry->data), entry->size);
    return text.substr(0, text.find('\0'));
}

// libexif over the JPEG itself, or the Exif block exiftool cut out (with the
// header libexif wants before it), or a whole TIFF file.
Seen ReadWithLibexif(const fs::path& file, const fs::path& blocks) {
    std::string bytes;
    if (file.extension() == ".jpg") {
        bytes = ReadText(file);
    } else if (file.extension() == ".tif") {
        bytes = std::string("Exif\0\0", 6) + ReadText(file);
    } else {
        const fs::path block = blocks / (file.filename().string() + ".exif");
        if (!fs::exists(block)) return {};
        bytes = std::string("Exif\0\0", 6) + ReadText(block);
    }
    ExifData* data = exif_data_new();
    exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(data, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned>(bytes.size()));
    Seen seen{EntryText(data, EXIF_TAG_DATE_TIME_ORIGINAL), EntryText(data, EXIF_TAG_SUB_SEC_TIME_ORIGINAL)};
    exif_data_unref(data);
    return seen;
}

// The fixtures of one run, made once in a directory of their own and
// removed at the end.
class Fixtures {
public:
    static const Fixtures& Get() {
        static const Fixtures fixtures;
        return fixtures;
    }
    ~Fixtures() {
        if (!root.empty()) fs::remove_all(root);
    }

    std::string error;  // empty when made
    fs::path root, dir;
    std::vector<Fixture> files;

private:
    Fixtures() {
        const char* seedText = std::getenv("KADRIX_PHOTO_SEED");
        const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : 20240521;
        std::string pattern = (fs::temp_directory_path() / "kadrix-photo-XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            error = "no temporary directory";
            return;
        }
        root = pattern;
        dir = root / "photos";
        const fs::path blocks = root / "blocks";
        fs::create_directory(blocks);
        const std::string make = "bash '" KADRIX_PHOTO_FIXTURES_SCRIPT "' '" + dir.string() + "' " +
                                 std::to_string(kFilesPerContainer) + " " + std::to_string(seed);
        if (!Run(make)) {
            error = "failed: " + make;
            return;
        }
        const std::string tags = " -T -FileName -EXIF:DateTimeOriginal -EXIF:SubSecTimeOriginal '" + dir.string() + "'";
        const std::string commands[] = {
            "exiftool -q -q -n" + tags + " >'" + (root / "raw.tsv").string() + "'",
            "exiftool -q -q -d '%Y:%m:%d %H:%M:%S'" + tags + " >'" + (root / "dates.tsv").string() + "'",
            "exiftool -q -q -b -EXIF -w '" + (blocks / "%f.%e.exif").string() + "' '" + dir.string() + "'",
        };
        for (const std::string& command : commands) {
            if (!Run(command)) {
                error = "failed: " + command;
                return;
            }
        }
        const auto raw = ReadExiftoolTable(root / "raw.tsv");
        const auto dates = ReadExiftoolTable(root / "dates.tsv");
        std::ifstream manifest(dir / "manifest");
        for (std::string line; std::getline(manifest, line);) {
            const std::vector<std::string> fields = SplitTabs(line);
            if (fields.size() != 4) continue;
            Fixture fixture{fields[0], fields[1], fields[2], std::nullopt, {}, {}, {}};
            int v[7];
            if (std::sscanf(fields[3].c_str(), "%d %d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6]) == 7)
                fixture.expected = MakeDate(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
            if (raw.count(fixture.name)) fixture.exiftoolRaw = raw.at(fixture.name);
            if (dates.count(fixture.name)) fixture.exiftoolDate = dates.at(fixture.name);
            fixture.libexif = ReadWithLibexif(dir / fixture.name, blocks);
            files.push_back(fixture);
        }
        if (files.size() != 5 * kFilesPerContainer + 9) error = "manifest incomplete in " + dir.string();
    }
};

std::string DateText(const CalendarTime& date) {
    char text[24];
    std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", date.year, date.month, date.day, date.hour,
                  date.minute, date.second);
    return text;
}

// Sub-second digits as the reader's nanoseconds: "25" is 250000000.
int FractionOf(const std::string& digits) {
    if (digits == "-") return 0;
    std::string padded = digits.substr(0, 9);
    padded.resize(9, '0');
    return std::stoi(padded);
}

std::optional<CalendarTime> ReadFile(const fs::path& path, int* reads = nullptr) {
    DiskFile file(path);
    CalendarTime date;
    const bool found = ReadDateTaken(file, date);
    if (reads) *reads = file.reads;
    return found ? std::optional<CalendarTime>(date) : std::nullopt;
}

TEST(ToolFixtures, TheReaderFindsTheDateEachFileWasGiven) {
    const Fixtures& fixtures = Fixtures::Get();
    ASSERT_EQ(fixtures.error, "");
    int agreed = 0;
    for (const Fixture& fixture : fixtures.files) {
        SCOPED_TRACE(fixture.name);
        int reads = 0;
        const std::optional<CalendarTime> date = ReadFile(fixtures.dir / fixture.name, &reads);
        EXPECT_EQ(date, fixture.expected);
        EXPECT_EQ(reads, 1) << "the tools' small files lie in the first 64 KB";
        agreed += date == fixture.expected;
    }
    std::cout << "reader: " << agreed << " of " << fixtures.files.size() << " files as written\n";
}

// exiftool (the value as stored, and as a date it parsed) and libexif see
// what was written, and where the reader finds a date, it is theirs.
TEST(ToolFixtures, ExiftoolAndLibexifSeeTheSameDates) {
    const Fixtures& fixtures = Fixtures::Get();
    ASSERT_EQ(fixtures.error, "");
    int exiftoolAgreed = 0, libexifAgreed = 0;
    for (const Fixture& fixture : fixtures.files) {
        SCOPED_TRACE(fixture.name);
        EXPECT_EQ(fixture.exiftoolRaw.date, fixture.writtenDate);
        EXPECT_EQ(fixture.exiftoolRaw.subSeconds, fixture.writtenSubSeconds);
        EXPECT_EQ(fixture.libexif.date, fixture.writtenDate);
        EXPECT_EQ(fixture.libexif.subSeconds, fixture.writtenSubSeconds);
        const std::optional<CalendarTime> date = ReadFile(fixtures.dir / fixture.name);
        if (!date) {
            const bool expectedNone = !fixture.expected.has_value();
            EXPECT_TRUE(expectedNone);
            exiftoolAgreed += expectedNone && fixture.exiftoolRaw.date == fixture.writtenDate;
            libexifAgreed += expectedNone && fixture.libexif.date == fixture.writtenDate;
            continue;
        }
        const bool exiftoolSame = fixture.exiftoolDate.date == DateText(*date) &&
                                  FractionOf(fixture.exiftoolDate.subSeconds) == date->nanosecond;
        const bool libexifSame =
            fixture.libexif.date == DateText(*date) && FractionOf(fixture.libexif.subSeconds) == date->nanosecond;
        EXPECT_TRUE(exiftoolSame) << fixture.exiftoolDate.date << " " << fixture.exiftoolDate.subSeconds;
        EXPECT_TRUE(libexifSame) << fixture.libexif.date << " " << fixture.libexif.subSeconds;
        exiftoolAgreed += exiftoolSame;
        libexifAgreed += libexifSame;
    }
    std::cout << "exiftool agrees on " << exiftoolAgreed << ", libexif on " << libexifAgreed << " of "
              << fixtures.files.size() << " files\n";
}

TEST(ToolFixtures, AFolderSortedByDateTakenFollowsTheDates) {
    const Fixtures& fixtures = Fixtures::Get();
    ASSERT_EQ(fixtures.error, "");
    struct Listed {
        std::string name;
        CalendarTime date;
    };
    std::vector<Listed> byName, byReader, byExpected;
    for (const auto& entry : fs::directory_iterator(fixtures.dir)) {
        const std::string name = entry.path().filename().string();
        const auto fixture = std::find_if(fixtures.files.begin(), fixtures.files.end(),
                                          [&](const Fixture& f) { return f.name == name; });
        if (fixture == fixtures.files.end() || !fixture->expected) continue;
        const std::optional<CalendarTime> date = ReadFile(entry.path());
        ASSERT_TRUE(date) << name;
        byReader.push_back({name, *date});
        byExpected.push_back({name, *fixture->expected});
    }
    const auto nameOrder = [](const Listed& a, const Listed& b) { return a.name < b.name; };
    const auto dateOrder = [](const Listed& a, const Listed& b) {
        return a.date != b.date ? a.date < b.date : a.name < b.name;
    };
    byName = byReader;
    std::sort(byName.begin(), byName.end(), nameOrder);
    std::sort(byReader.begin(), byReader.end(), dateOrder);
    std::sort(byExpected.begin(), byExpected.end(), dateOrder);
    const auto names = [](const std::vector<Listed>& list) {
        std::vector<std::string> result;
        for (const Listed& listed : list) result.push_back(listed.name);
        return result;
    };
    ASSERT_EQ(byReader.size(), 5u * kFilesPerContainer + 3);
    ASSERT_NE(names(byName), names(byExpected)) << "the names must not sort as the dates do";
    EXPECT_EQ(names(byReader), names(byExpected));

    std::vector<std::string> burst;
    for (const std::string& name : names(byReader))
        if (name.rfind("burst-", 0) == 0) burst.push_back(name);
    EXPECT_EQ(burst, (std::vector<std::string>{"burst-b.jpg", "burst-c.heic", "burst-a.jpg"}));
}

}  // namespace
