/*
 * Runs a script and exiftool once to make a directory of photo files and tables of the dates in
 * them, then checks the reader against the results. Fixtures does the slow work on first use: it
 * runs the commands, reads the tables and Exif blocks, and joins them to the script's manifest
 * into one Fixture for each file. A failure is kept as text in error, which each test has to check
 * before it uses the files. The tests then compare dates, sort order and the number of reads,
 * which DiskFile counts.
 */
#include <gtest/gtest.h>
#include <libexif/exif-data.h>

#include <algorithm>
#include <array>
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
#include "FixtureTools.h"

// Photo files made by the tools Debian ships (make-fixtures), read by the
// reader, by exiftool and by libexif: all three must see the dates the files
// were given.

#ifndef KADRIX_PHOTO_FIXTURES_SCRIPT
#error "KADRIX_PHOTO_FIXTURES_SCRIPT names make-fixtures"
#endif

namespace {

namespace fs = std::filesystem;

// Handed to the script and used again in the count at the end of the Fixtures constructor, so both
// follow a change made here.
constexpr int kFilesPerContainer = 8;
constexpr int kFixedFiles = 16;  // the burst, the fallbacks and the files without a date

// A file on disk behind the reader's seam, counting its reads.
class DiskFile : public IByteSource {
public:
    // fs::file_size throws when the file doesn't exist, so a missing file ends the test with an
    // exception and not with an empty read.
    explicit DiskFile(const fs::path& path) : m_stream(path, std::ios::binary), m_size(fs::file_size(path)) {}
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override {
        ++reads;
        // A read that reaches the end of the file sets the end and fail bits, as a 64 KB read of a
        // small file does. Without clearing them the next seek and read would fail.
        m_stream.clear();
        m_stream.seekg(static_cast<std::streamoff>(offset));
        m_stream.read(static_cast<char*>(buffer), static_cast<std::streamsize>(size));
        // The count of the last read: short at the end of the file, and 0 when the offset lies
        // beyond it.
        return static_cast<std::size_t>(m_stream.gcount());
    }
    std::uint64_t Size() const override { return m_size; }
    int reads = 0;

private:
    std::ifstream m_stream;
    std::uint64_t m_size;
};

// Reads the bytes unchanged, zeros and line ends included. A file that can't be opened gives an
// empty string.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The dates of a file in the order of preference (DateTimeOriginal,
// CreateDate, IFD0's ModifyDate), each with its sub-seconds, as text; "-"
// where absent.
constexpr std::size_t kDates = 3;
// The "-" is also what exiftool's -T prints for a missing tag, so absent values compare equal
// without a special case.
struct DateText {
    std::string date = "-";
    std::string subSeconds = "-";
};
using Seen = std::array<DateText, kDates>;
// The words of the manifest's source column, in the same order as the dates in Seen: the index of
// the matching word becomes Fixture::source.
const char* const kDateNames[kDates] = {"original", "digitized", "modified"};

// What the manifest says was written into one file, next to what each tool read from it. A reading
// that is missing stays at "-" in all its fields.
struct Fixture {
    std::string name;
    Seen written;
    int source = -1;  // the date the date taken comes from; -1: none
    std::optional<CalendarTime> expected;
    Seen exiftoolRaw, exiftoolDate, libexif;
};

// Six fields from first on: the dates and their sub-seconds.
Seen SeenIn(const std::vector<std::string>& fields, std::size_t first) {
    // The caller has to check the number of fields first, as nothing here does. With first = 1 the
    // dates come from fields 1, 3 and 5 and their sub-seconds from 2, 4 and 6.
    Seen seen;
    for (std::size_t i = 0; i < kDates; ++i) seen[i] = {fields[first + 2 * i], fields[first + 2 * i + 1]};
    return seen;
}

// Without trailing blanks and zeros, as exiftool shows a value.
std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    return text;
}

// Whether a tool saw the texts written, but for trailing blanks.
bool SameTexts(const Seen& seen, const Seen& written) {
    // Only the dates are trimmed; sub-seconds have to match exactly. A date of nothing but blanks
    // trims to an empty text, which still differs from the "-" of an absent one.
    for (std::size_t i = 0; i < kDates; ++i) {
        if (Trimmed(seen[i].date) != Trimmed(written[i].date) || seen[i].subSeconds != written[i].subSeconds)
            return false;
    }
    return true;
}

// For failure messages: each date comes out in the form [2021:03:04 05:06:07|25].
std::string Print(const Seen& seen) {
    std::string text;
    for (const DateText& date : seen) text += "[" + date.date + "|" + date.subSeconds + "] ";
    return text;
}

// exiftool's arguments for a table of the dates, and reading it back: -T
// gives the file name, then the values, tab-separated.
const char kExiftoolTable[] =
    " -T -FileName -EXIF:DateTimeOriginal -EXIF:SubSecTimeOriginal -EXIF:CreateDate -EXIF:SubSecTimeDigitized"
    " -EXIF:ModifyDate -EXIF:SubSecTime";
// The rows are keyed by file name without a directory, so a table may cover only one directory.
std::map<std::string, Seen> ReadExiftoolTable(const fs::path& path) {
    std::map<std::string, Seen> table;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> fields = SplitTabs(line);
        // One name and three pairs make 7 fields. Other lines are dropped, and their files then
        // count as not seen by exiftool.
        if (fields.size() == 1 + 2 * kDates) table[fields[0]] = SeenIn(fields, 1);
    }
    return table;
}

// The value has a size and need not end in a zero, so it is copied by size and then cut at the
// first zero, if there is one. Extra zeros after a date therefore make no difference here.
std::string EntryText(ExifData* data, ExifIfd ifd, ExifTag tag) {
    ExifEntry* entry = exif_content_get_entry(data->ifd[ifd], tag);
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
        // The name has to follow the -w pattern %f.%e.exif in the Fixtures constructor: a.png
        // gives a.png.exif. Keeping the extension separates files that differ only in it.
        const fs::path block = blocks / (file.filename().string() + ".exif");
        // No block means that exiftool found no Exif data to write, so all the dates count as
        // absent.
        if (!fs::exists(block)) return {};
        bytes = std::string("Exif\0\0", 6) + ReadText(block);
    }
    ExifData* data = exif_data_new();
    // Has to come before loading: with this option on, libexif corrects the data to the
    // specification after parsing and may add entries the file doesn't have.
    exif_data_unset_option(data, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_load_data(data, reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<unsigned>(bytes.size()));
    // The sub-seconds of IFD0's DateTime are stored in the Exif IFD, so the last pair reads from
    // two IFDs.
    const Seen seen = {
        DateText{EntryText(data, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL),
                 EntryText(data, EXIF_IFD_EXIF, EXIF_TAG_SUB_SEC_TIME_ORIGINAL)},
        DateText{EntryText(data, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_DIGITIZED),
                 EntryText(data, EXIF_IFD_EXIF, EXIF_TAG_SUB_SEC_TIME_DIGITIZED)},
        DateText{EntryText(data, EXIF_IFD_0, EXIF_TAG_DATE_TIME), EntryText(data, EXIF_IFD_EXIF, EXIF_TAG_SUB_SEC_TIME)},
    };
    // The texts in seen are copies, so they outlive the data freed here.
    exif_data_unref(data);
    return seen;
}

// The fixtures of one run, made once in a directory of their own and
// removed at the end.
class Fixtures {
public:
    // The static object is built by the first test that asks for it and shared by the others; its
    // destructor runs when the process exits.
    static const Fixtures& Get() {
        static const Fixtures fixtures;
        return fixtures;
    }
    ~Fixtures() {
        // root is set only once the directory exists, so a run that failed later is also cleaned
        // up, while one without a directory removes nothing.
        if (!root.empty()) fs::remove_all(root);
    }

    std::string error;  // empty when made
    fs::path root, dir;
    std::vector<Fixture> files;

private:
    // Stops at the first failure and leaves its description in error, because gtest's ASSERT
    // macros can't be used in a constructor.
    Fixtures() {
        // The variable replaces the default seed, read as a decimal number; a text without leading
        // digits counts as 0.
        const char* seedText = std::getenv("KADRIX_PHOTO_SEED");
        const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : 20240521;
        // mkdtemp replaces the six X in place, so it needs a writable string, and pattern holds
        // the real path afterwards.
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
        const std::string tags = std::string(kExiftoolTable) + " '" + dir.string() + "'";
        // With -n the values come without print conversion; with -d the dates go through
        // exiftool's own date parsing; the last command writes each Exif block to a file for
        // ReadWithLibexif. The output goes beside the photo directory, not into it, so it is never
        // taken for a photo.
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
        // A manifest line has 9 fields: the name at 0, the written texts at 1 to 6, the source at
        // 7 and the expected date at 8. Lines of another length are skipped, and the count after
        // the loop shows if a file got lost that way.
        for (std::string line; std::getline(manifest, line);) {
            const std::vector<std::string> fields = SplitTabs(line);
            if (fields.size() != 3 + 2 * kDates) continue;
            Fixture fixture;
            fixture.name = fields[0];
            fixture.written = SeenIn(fields, 1);
            const std::string& source = fields[1 + 2 * kDates];
            for (std::size_t i = 0; i < kDates; ++i)
                if (source == kDateNames[i]) fixture.source = static_cast<int>(i);
            int v[7];
            // Year to second, then nanoseconds. Unless all seven numbers are there, expected stays
            // empty, which stands for a file without a date taken.
            if (std::sscanf(fields[2 + 2 * kDates].c_str(), "%d %d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4],
                            &v[5], &v[6]) == 7)
                fixture.expected = MakeDate(v[0], v[1], v[2], v[3], v[4], v[5], v[6]);
            // A file has both an expected date and a source, or neither. The tests rely on this
            // when they use source as an index.
            if (fixture.expected.has_value() != (fixture.source >= 0)) {
                error = "a manifest line without its source: " + line;
                return;
            }
            if (raw.count(fixture.name)) fixture.exiftoolRaw = raw.at(fixture.name);
            if (dates.count(fixture.name)) fixture.exiftoolDate = dates.at(fixture.name);
            fixture.libexif = ReadWithLibexif(dir / fixture.name, blocks);
            files.push_back(fixture);
        }
        // With 8 files per container this is 5 * 8 + 16 = 56. A script that makes more or fewer
        // files needs the constants changed with it.
        if (files.size() != 5 * kFilesPerContainer + kFixedFiles) error = "manifest incomplete in " + dir.string();
    }
};

// Writes the date in Exif's own form, so it can be compared with the tools' texts. For a
// four-digit year that is 19 characters and a zero, which fit the 24 bytes.
std::string TextOf(const CalendarTime& date) {
    char text[24];
    std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", date.year, date.month, date.day, date.hour,
                  date.minute, date.second);
    return text;
}

// Sub-second digits as the reader's nanoseconds: "25" is 250000000.
int FractionOf(const std::string& digits) {
    // Digits after the ninth are cut off and missing ones filled with zeros on the right: "5"
    // becomes 500000000 and "05" becomes 50000000. Nine digits always fit an int. Text that
    // doesn't start with a number makes std::stoi throw.
    if (digits == "-") return 0;
    std::string padded = digits.substr(0, 9);
    padded.resize(9, '0');
    return std::stoi(padded);
}

// Opens the file anew for each call, so the number of reads covers this one search alone. The
// count is delivered even when no date is found.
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
        // Compares optionals, so a file without a date passes only if the reader finds none.
        EXPECT_EQ(date, fixture.expected);
        EXPECT_EQ(reads, 1) << "the tools' small files lie in the first 64 KB";
        agreed += date == fixture.expected;
    }
    std::cout << "reader: " << agreed << " of " << fixtures.files.size() << " files as written\n";
}

// exiftool (the values as stored, and as dates it parsed) and libexif see
// what was written, and where the reader finds a date, it is theirs of the
// date it comes from.
TEST(ToolFixtures, ExiftoolAndLibexifSeeTheSameDates) {
    const Fixtures& fixtures = Fixtures::Get();
    ASSERT_EQ(fixtures.error, "");
    int exiftoolAgreed = 0, libexifAgreed = 0;
    for (const Fixture& fixture : fixtures.files) {
        SCOPED_TRACE(fixture.name);
        EXPECT_TRUE(SameTexts(fixture.exiftoolRaw, fixture.written)) << Print(fixture.exiftoolRaw);
        EXPECT_TRUE(SameTexts(fixture.libexif, fixture.written)) << Print(fixture.libexif);
        const std::optional<CalendarTime> date = ReadFile(fixtures.dir / fixture.name);
        // Finding no date is right only for a file whose manifest line names no source; the tools
        // still have to agree on what was written.
        if (!date) {
            const bool expectedNone = fixture.source < 0;
            EXPECT_TRUE(expectedNone);
            exiftoolAgreed += expectedNone && SameTexts(fixture.exiftoolRaw, fixture.written);
            libexifAgreed += expectedNone && SameTexts(fixture.libexif, fixture.written);
            continue;
        }
        // Ends the test, since a source of -1 would index far outside the arrays below.
        ASSERT_GE(fixture.source, 0);
        const auto same = [&](const DateText& seen) {
            return seen.date == TextOf(*date) && FractionOf(seen.subSeconds) == date->nanosecond;
        };
        // Takes the date exiftool parsed, not the raw value, which was compared with the written
        // text above.
        const DateText& exiftool = fixture.exiftoolDate[static_cast<std::size_t>(fixture.source)];
        const DateText& libexif = fixture.libexif[static_cast<std::size_t>(fixture.source)];
        EXPECT_TRUE(same(exiftool)) << exiftool.date << " " << exiftool.subSeconds;
        EXPECT_TRUE(same(libexif)) << libexif.date << " " << libexif.subSeconds;
        exiftoolAgreed += same(exiftool);
        libexifAgreed += same(libexif);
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
        // Skips the manifest, which lies in the same directory, and the files without a date,
        // which have no place in the order.
        if (fixture == fixtures.files.end() || !fixture->expected) continue;
        const std::optional<CalendarTime> date = ReadFile(entry.path());
        ASSERT_TRUE(date) << name;
        // Both lists get the same files in step, so after sorting they can differ only through the
        // dates.
        byReader.push_back({name, *date});
        byExpected.push_back({name, *fixture->expected});
    }
    const auto nameOrder = [](const Listed& a, const Listed& b) { return a.name < b.name; };
    const auto dateOrder = [](const Listed& a, const Listed& b) {
        // Equal dates fall back to the name. Directory order is unspecified and std::sort isn't
        // stable, so ties could otherwise come out differently in the two lists.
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
    // Makes sure that every file with an expected date was met in the directory, so the comparison
    // below can't pass on a partial list.
    ASSERT_EQ(byReader.size(), static_cast<std::size_t>(std::count_if(
                                   fixtures.files.begin(), fixtures.files.end(),
                                   [](const Fixture& f) { return f.expected.has_value(); })));
    ASSERT_NE(names(byName), names(byExpected)) << "the names must not sort as the dates do";
    EXPECT_EQ(names(byReader), names(byExpected));

    std::vector<std::string> burst;
    for (const std::string& name : names(byReader))
        if (name.rfind("burst-", 0) == 0) burst.push_back(name);
    // burst-a comes last although its name sorts first, so only its date can put it there.
    EXPECT_EQ(burst, (std::vector<std::string>{"burst-b.jpg", "burst-c.heic", "burst-a.jpg"}));
}

// The PNGs whose eXIf chunk make-fixtures moved after the image data.
TEST(ToolFixtures, PngsWithExifAfterTheImageDataAreRead) {
    const Fixtures& fixtures = Fixtures::Get();
    ASSERT_EQ(fixtures.error, "");
    for (const char* name : {"late-exif.png", "fallback-blanks.png"}) {
        SCOPED_TRACE(name);
        const std::string bytes = ReadText(fixtures.dir / name);
        ASSERT_NE(bytes.find("IDAT"), std::string::npos);
        // Checks the file itself first: with eXIf ahead of the image data, the test would not
        // reach the case it is for.
        EXPECT_LT(bytes.find("IDAT"), bytes.find("eXIf"));
        const auto fixture = std::find_if(fixtures.files.begin(), fixtures.files.end(),
                                          [&](const Fixture& f) { return f.name == name; });
        ASSERT_NE(fixture, fixtures.files.end());
        EXPECT_EQ(ReadFile(fixtures.dir / name), fixture->expected);
    }
}

// Files no tool writes, built byte by byte: exiftool reads in them the date
// the reader takes.
TEST(ToolFixtures, ExiftoolReadsTheCraftedDatesAsTheReaderDoes) {
    const Fixtures& fixtures = Fixtures::Get();
    ASSERT_EQ(fixtures.error, "");
    // Kept apart from the photo directory, whose files the folder test lists, but still below
    // root, so it is removed with the rest.
    const fs::path dir = fixtures.root / "crafted";
    fs::create_directories(dir);

    const std::string zeros("0000:00:00 00:00:00\0", 20);
    TiffParts twoZeros;
    twoZeros.date = std::string("2021:03:04 05:06:07\0\0", 21);
    twoZeros.subSeconds = std::string("25\0", 3);
    TiffParts digitizedTwoZeros;
    digitizedTwoZeros.little = false;
    digitizedTwoZeros.date = zeros;
    digitizedTwoZeros.digitized = std::string("2022:05:06 07:08:09\0\0", 21);
    digitizedTwoZeros.subSecondsDigitized = std::string("5\0", 2);
    // A third, different date: a reader that passed over the digitized date would return 2023 and
    // not 2022.
    digitizedTwoZeros.modified = std::string("2023:07:08 09:10:11\0", 20);
    TiffParts scanner;  // IFD0's DateTime, no Exif IFD
    scanner.date.clear();
    scanner.modified = std::string("2020:01:02 03:04:05\0", 20);

    struct Case {
        std::string name;
        Bytes bytes;
        // The index in Seen of the date the reader should choose: 0 original, 1 digitized, 2
        // modified.
        std::size_t source;
    };
    // In the last case 300 chunks of 8192 bytes put 2457600 bytes of image data before the Exif
    // chunk.
    const std::vector<Case> cases = {
        {"two-zeros.jpg", Jpeg({ExifApp1(MakeTiff(twoZeros))}), 0},
        {"digitized-two-zeros.jpg", Jpeg({ExifApp1(MakeTiff(digitizedTwoZeros))}), 1},
        {"scanner.tif", MakeTiff(scanner), 2},
        {"after-2-4-MB-of-image-data.png", PngWithExifAfterImageChunks(300, 8192, MakeTiff(twoZeros)), 0},
    };
    for (const Case& c : cases) {
        // The stream closes at the end of each turn, so the files are complete before exiftool
        // runs.
        std::ofstream out(dir / c.name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        ASSERT_TRUE(out.good()) << c.name;
    }
    const fs::path table = fixtures.root / "crafted.tsv";
    // The :: is needed: inside a test body a plain Run would name the member function of
    // testing::Test.
    ASSERT_TRUE(::Run("exiftool -q -q -n" + std::string(kExiftoolTable) + " '" + dir.string() + "' >'" +
                      table.string() + "'"));
    const auto seen = ReadExiftoolTable(table);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(seen.count(c.name), 1u);
        const DateText& exiftool = seen.at(c.name)[c.source];
        int reads = 0;
        const std::optional<CalendarTime> date = ReadFile(dir / c.name, &reads);
        ASSERT_TRUE(date);
        EXPECT_EQ(exiftool.date, TextOf(*date));
        EXPECT_EQ(FractionOf(exiftool.subSeconds), date->nanosecond);
        // 300 lies between 2^8 and 2^9, hence the 9, and the bound is 21 reads. Reading every
        // chunk header one by one would take about 300.
        EXPECT_LE(reads, 1 + 2 * 9 + 2);  // 300 chunks of one length: about 2 log2(300) reads
    }
}

}  // namespace
