/*
 * One set of files is made on first use and shared by both tests: the constructor sets the time
 * zone, runs the script, reads its manifest, adds RAF and CR3 files and lets exiftool list the
 * whole directory. The first test then holds three views of each file together: the date it was
 * made with, exiftool's, and the reader's. The second checks the order of boxes in the videos with
 * a small walker of its own. A failed step leaves its message in the shared error text, which each
 * test has to check before it touches the files. Running it needs bash, exiftool and whatever the
 * script calls.
 */
#include <gtest/gtest.h>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "CraftedMedia.h"
#include "FixtureTools.h"
#include "PosixFileSystem.h"

// Videos made by ffmpeg (Apple's date written by ffmpeg and by exiftool),
// RAF files around JPEGs exiftool dated and CR3 files built byte by byte:
// the reader, through the POSIX file system, sees the dates exiftool sees.

#ifndef KADRIX_MEDIA_FIXTURES_SCRIPT
#error "KADRIX_MEDIA_FIXTURES_SCRIPT names make-media-fixtures"
#endif

namespace {

namespace fs = std::filesystem;

// Handed to the script and used again in the counts the tests expect, so the script has to honour
// it.
constexpr int kVideosPerKind = 3;
constexpr int kCanonRaws = 6;
// The zone the test runs in, with daylight saving time; written out so that
// no time zone database is needed.
constexpr char kZone[] = "CET-1CEST,M3.5.0,M10.5.0/3";

// Writes the layout exiftool is asked for, so dates can be compared as text. Nanoseconds are left
// out and must be compared separately.
std::string DateText(const CalendarTime& d) {
    char text[24];
    std::snprintf(text, sizeof text, "%04d:%02d:%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
    return text;
}

// "Y M D h m s" as a date.
std::optional<CalendarTime> FieldsDate(const std::string& fields) {
    int v[6];
    // Fewer than six numbers mean no date, which is how a manifest line can describe a file
    // without one.
    if (std::sscanf(fields.c_str(), "%d %d %d %d %d %d", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6)
        return std::nullopt;
    return MakeDate(v[0], v[1], v[2], v[3], v[4], v[5]);
}

// The file through the reader's seam, counting its reads.
class CountedFile : public IByteSource {
public:
    explicit CountedFile(std::unique_ptr<IByteSource> file) : m_file(std::move(file)) {}
    std::size_t ReadAt(std::uint64_t offset, void* buffer, std::size_t size) override {
        // Counted before the call, so short and failed reads count too.
        ++reads;
        return m_file->ReadAt(offset, buffer, size);
    }
    std::uint64_t Size() const override { return m_file->Size(); }
    // Passed on to the real file, so that the moment is converted by the file system under test
    // and in the zone set below.
    bool LocalTimeAt(std::int64_t seconds, CalendarTime& local) const override {
        return m_file->LocalTimeAt(seconds, local);
    }
    int reads = 0;

private:
    std::unique_ptr<IByteSource> m_file;
};

// The top-level box types in the order they stand, read without the reader.
std::vector<std::string> TopLevelBoxes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> types;
    const std::uint64_t size = fs::file_size(path);
    // Stops when no full header is left, and after 32 boxes at the latest.
    for (std::uint64_t at = 0; at + 8 <= size && types.size() < 32;) {
        unsigned char header[16] = {};
        in.seekg(static_cast<std::streamoff>(at));
        in.read(reinterpret_cast<char*>(header), 16);
        std::uint64_t boxSize = std::uint64_t{header[0]} << 24 | header[1] << 16 | header[2] << 8 | header[3];
        // Size 1 means the real size is in the 8 bytes after the type, big-endian like the short
        // one.
        if (boxSize == 1) {
            boxSize = 0;
            for (int i = 8; i < 16; ++i) boxSize = boxSize << 8 | header[i];
        }
        types.emplace_back(reinterpret_cast<char*>(header + 4), 4);
        // Size 0 runs to the end of the file, and without this check the loop would stay on the
        // same box. The type is already recorded, so such a last box is still listed.
        if (boxSize < 8) break;
        at += boxSize;
    }
    return types;
}

// The kind decides how the first test compares the file; any kind other than these three stands
// for a file that must have no date.
struct Fixture {
    std::string name, kind;
    std::optional<CalendarTime> expected;  // for "wall" and "exif"; the UTC fields for "utc"
};

// What exiftool shows of a file: each column by its tag, "-" where absent.
using ExiftoolRow = std::map<std::string, std::string>;

class MediaFixtures {
public:
    static const MediaFixtures& Get() {
        // Built once, by whichever test asks first, and destroyed when the process ends, which is
        // when the directory is removed.
        static const MediaFixtures fixtures;
        return fixtures;
    }
    ~MediaFixtures() {
        // The root is empty if no directory could be made, and then there is nothing to remove.
        if (!root.empty()) fs::remove_all(root);
    }

    // Empty after success. After a failure the lists below may be missing or incomplete.
    std::string error;
    fs::path root, dir;
    std::vector<Fixture> files;
    std::map<std::string, ExiftoolRow> exiftool;

private:
    MediaFixtures() {
        // Must come before any time is converted or any tool started: the commands inherit the
        // zone, so exiftool and the reader use the same clock.
        setenv("TZ", kZone, 1);
        tzset();
        const char* seedText = std::getenv("KADRIX_PHOTO_SEED");
        // Setting the variable to a number tries other files; without it each run uses the same
        // seed.
        const unsigned seed = seedText ? static_cast<unsigned>(std::strtoul(seedText, nullptr, 10)) : 20261219;
        std::string pattern = (fs::temp_directory_path() / "kadrix-media-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, so it needs the string's own writable buffer. The
        // root is set only after it succeeds.
        if (!mkdtemp(pattern.data())) {
            error = "no temporary directory";
            return;
        }
        root = pattern;
        // The media get a directory of their own because exiftool lists all of it, while its
        // output files go to the root above.
        dir = root / "media";
        const std::string make = "bash '" KADRIX_MEDIA_FIXTURES_SCRIPT "' '" + dir.string() + "' " +
                                 std::to_string(kVideosPerKind) + " " + std::to_string(seed);
        if (!Run(make)) {
            error = "failed: " + make;
            return;
        }
        std::ifstream manifest(dir / "manifest");
        for (std::string line; std::getline(manifest, line);) {
            const std::vector<std::string> fields = SplitTabs(line);
            // Lines without exactly three fields are skipped; the file count checked in the first
            // test would reveal that.
            if (fields.size() == 3) files.push_back({fields[0], fields[1], FieldsDate(fields[2])});
        }
        // The order matters: the RAF files are made from JPEGs named in the manifest, and exiftool
        // has to run when every file is in place.
        AddRawFiles(seed);
        ReadWithExiftool();
    }

    void Write(const std::string& name, const Bytes& bytes) {
        std::ofstream out(dir / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    // A RAF file around each JPEG, and CR3 files of random dates.
    void AddRawFiles(unsigned seed) {
        // A copy, because the loop appends to files, which could move its elements while they are
        // being walked.
        const std::vector<Fixture> made = files;
        for (const Fixture& jpeg : made) {
            if (jpeg.kind != "exif") continue;
            std::ifstream in(dir / jpeg.name, std::ios::binary);
            const Bytes bytes((std::istreambuf_iterator<char>(in)), {});
            const std::string name = fs::path(jpeg.name).stem().string() + ".raf";
            Write(name, MakeRaf(bytes, 1000));
            files.push_back({name, "exif", jpeg.expected});
        }
        std::mt19937 random(seed);
        const auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
        for (int i = 0; i < kCanonRaws; ++i) {
            // Days stop at 28 so that every month has them. The fraction is whole hundredths in
            // nanoseconds: a pick of 7 gives 70000000.
            const CalendarTime date = MakeDate(pick(1990, 2035), pick(1, 12), pick(1, 28), pick(0, 23), pick(0, 59),
                                               pick(0, 59), pick(0, 99) * 10000000);
            TiffParts parts;
            // Half of the files are little-endian and half big-endian.
            parts.little = i % 2 == 0;
            parts.date = DateText(date) + '\0';
            const int centiseconds = date.nanosecond / 10000000;
            // Always two digits, since a leading zero counts: 70000000 ns are 7 hundredths,
            // written "07"; "7" would mean 0.7 s.
            parts.subSeconds = {static_cast<char>('0' + centiseconds / 10), static_cast<char>('0' + centiseconds % 10), '\0'};
            TiffParts ifd0Parts = parts;
            // A different date for CMT1, so that a reader taking its date from there is caught.
            ifd0Parts.date = std::string("1999:09:09 09:09:09\0", 20);
            Bytes ifd0 = MakeTiff(ifd0Parts);
            // Setting the entry count to 0 empties IFD0, and with it goes the pointer.
            Put16(ifd0, parts.ifd0, 0, parts.little);  // IFD0 without the Exif pointer: CMT2 holds the Exif IFD
            // The index keeps names apart even when the same number is picked twice.
            const std::string name = "c" + std::to_string(pick(10000, 99999)) + "-" + std::to_string(i) + ".cr3";
            Write(name, MakeCr3(ifd0, ExifIfdFirst(parts)));
            files.push_back({name, "exif", date});
        }
    }

    void ReadWithExiftool() {
        const std::string quicktime = (root / "quicktime.tsv").string();
        const std::string raw = (root / "raw.tsv").string();
        // -T prints one line per file with tabs between the columns and "-" for a missing tag, so
        // the number of fields is fixed.
        const std::string common = "exiftool -q -q -T -FileName ";
        const std::string commands[] = {
            common + "-api QuickTimeUTC=1 -d '%Y:%m:%d %H:%M:%S' -QuickTime:CreateDate -Keys:CreationDate "
                     "-EXIF:DateTimeOriginal -EXIF:SubSecTimeOriginal '" + dir.string() + "' >'" + quicktime + "'",
            common + "-n -QuickTime:CreateDate '" + dir.string() + "' >'" + raw + "'",
        };
        // The first command shows movie times on the local clock, because of QuickTimeUTC; the
        // second, with -n, gives them as stored.
        for (const std::string& command : commands) {
            if (!Run(command)) {
                error = "failed: " + command;
                return;
            }
        }
        const char* columns[] = {"CreateDate", "CreationDate", "DateTimeOriginal", "SubSecTimeOriginal"};
        std::ifstream dates(quicktime);
        for (std::string line; std::getline(dates, line);) {
            const std::vector<std::string> fields = SplitTabs(line);
            // The file name and four tags. Both outputs are merged into one row per file name.
            if (fields.size() != 5) continue;
            for (int i = 0; i < 4; ++i) exiftool[fields[0]][columns[i]] = fields[1 + i];
        }
        std::ifstream raws(raw);
        for (std::string line; std::getline(raws, line);) {
            const std::vector<std::string> fields = SplitTabs(line);
            if (fields.size() == 2) exiftool[fields[0]]["RawCreateDate"] = fields[1];
        }
    }
};

// A file that cannot be opened and one without a date both give none. The count of reads is set
// only once the file is open, so the caller has to start it at 0.
std::optional<CalendarTime> ReadThroughTheFileSystem(const fs::path& dir, const std::string& name, int& reads) {
    PosixFileSystem fileSystem;
    const std::unique_ptr<IDirectory> directory = fileSystem.OpenDirectory(dir.string());
    if (!directory) return std::nullopt;
    std::unique_ptr<IByteSource> opened = directory->OpenToRead(name.c_str());
    if (!opened) return std::nullopt;
    CountedFile file(std::move(opened));
    CalendarTime date;
    const bool found = ReadDateTaken(file, date);
    reads = file.reads;
    return found ? std::optional<CalendarTime>(date) : std::nullopt;
}

TEST(MediaFixtures, TheReaderSeesTheDatesExiftoolSees) {
    const MediaFixtures& fixtures = MediaFixtures::Get();
    ASSERT_EQ(fixtures.error, "");
    // With the present constants 33 + 2 + 3 + 6 = 44 files. Without this check, files that were
    // never made would go unnoticed.
    ASSERT_EQ(fixtures.files.size(), std::size_t{kVideosPerKind * 11 + 2 + kVideosPerKind + kCanonRaws});
    std::map<std::string, int> agreed;
    for (const Fixture& fixture : fixtures.files) {
        SCOPED_TRACE(fixture.name);
        // Without a row, the lookup below would throw and end the test at this file.
        ASSERT_EQ(fixtures.exiftool.count(fixture.name), 1u);
        const ExiftoolRow& seen = fixtures.exiftool.at(fixture.name);
        int reads = 0;
        const std::optional<CalendarTime> date = ReadThroughTheFileSystem(fixtures.dir, fixture.name, reads);
        EXPECT_LE(reads, 2) << "the tools' small files lie in the first 64 KB";
        bool same = false;
        if (fixture.kind == "utc") {
            // exiftool shows the moment the file was given on this zone's clock, as the reader must.
            ASSERT_TRUE(fixture.expected);
            // Checks the file, not the reader: the stored time must be the one the script was
            // asked to write.
            EXPECT_EQ(seen.at("RawCreateDate"), DateText(*fixture.expected));
            ASSERT_TRUE(date);
            // The movie header counts whole seconds, so a fraction here could only be wrong.
            same = seen.at("CreateDate") == DateText(*date) && date->nanosecond == 0;
        } else if (fixture.kind == "wall") {
            ASSERT_TRUE(date);
            // Apple's date is compared as written, with no conversion to this zone.
            same = *date == *fixture.expected && seen.at("CreationDate") == DateText(*date);
        } else if (fixture.kind == "exif") {
            ASSERT_TRUE(date);
            const std::string sub = seen.at("SubSecTimeOriginal");
            // Exif holds the digits after the decimal point, so they are filled up on the right to
            // nine: "07" becomes "070000000", or 70000000 ns. A missing tag counts as 0.
            const int nanos = sub == "-" ? 0 : std::stoi((sub + "000000000").substr(0, 9));
            same = *date == *fixture.expected && seen.at("DateTimeOriginal") == DateText(*date) && nanos == date->nanosecond;
        } else {
            // A creation time of 0 is shown as all zeros in the raw column, and the reader must
            // find no date.
            same = !date && seen.at("RawCreateDate") == "0000:00:00 00:00:00";
        }
        EXPECT_TRUE(same) << (date ? DateText(*date) : "no date") << " / exiftool " << seen.at("CreateDate") << " "
                          << seen.at("CreationDate") << " " << seen.at("DateTimeOriginal");
        // Adds 0 or 1, so an extension whose files all disagree still appears in the summary, with
        // 0.
        agreed[fixture.name.substr(fixture.name.rfind('.'))] += same;
    }
    for (const auto& [extension, count] : agreed) std::cout << extension << ": " << count << " agree\n";
}

// ffmpeg put the movie box where it was asked to: first, or after the media data.
TEST(MediaFixtures, TheVideosHoldTheirMovieBoxFirstAndLast) {
    const MediaFixtures& fixtures = MediaFixtures::Get();
    ASSERT_EQ(fixtures.error, "");
    int first = 0, last = 0;
    for (const Fixture& fixture : fixtures.files) {
        if (fixture.kind != "utc") continue;
        SCOPED_TRACE(fixture.name);
        const std::vector<std::string> boxes = TopLevelBoxes(fixtures.dir / fixture.name);
        // A missing type gives the size of the list, which the two checks below turn into a
        // failure.
        const auto position = [&](const char* type) { return std::find(boxes.begin(), boxes.end(), type) - boxes.begin(); };
        ASSERT_LT(position("moov"), static_cast<long>(boxes.size()));
        ASSERT_LT(position("mdat"), static_cast<long>(boxes.size()));
        const bool movieFirst = position("moov") < position("mdat");
        // The script marks the videos that were to have the movie box first with "-first." in
        // their names.
        EXPECT_EQ(movieFirst, fixture.name.find("-first.") != std::string::npos);
        (movieFirst ? first : last) += 1;
    }
    // Four kinds of each order, so 12 and 12. The totals also keep the test from passing when the
    // loop found no videos at all.
    EXPECT_EQ(first, kVideosPerKind * 4);
    EXPECT_EQ(last, kVideosPerKind * 4);
}

}  // namespace
