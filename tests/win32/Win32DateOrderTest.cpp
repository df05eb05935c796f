#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "CraftedFiles.h"
#include "Run.h"
#include "ScriptedHost.h"
#include "TestFiles.h"
#include "Utf16.h"
#include "Win32Clock.h"
#include "Win32FileSystem.h"

namespace {

// A JPEG whose Exif data holds this DateTimeOriginal and, unless empty, these sub-seconds.
std::string JpegTaken(const std::string& date, const std::string& subSeconds = "") {
    TiffParts parts;
    parts.date = date + std::string(1, '\0');
    if (!subSeconds.empty()) parts.subSeconds = subSeconds + std::string(1, '\0');
    const Bytes bytes = Jpeg({ExifApp1(MakeTiff(parts))});
    return std::string(bytes.begin(), bytes.end());
}

// Sets a file's last write to this time of the local clock, and 100 ns
// steps past it.
void SetLocalLastWrite(const std::string& path, WORD year, WORD month, WORD day, WORD hour, WORD minute,
                       WORD second, ULONGLONG ticks = 0) {
    SYSTEMTIME local = {year, month, 0, day, hour, minute, second, 0};
    SYSTEMTIME universal;
    FILETIME written;
    ASSERT_TRUE(::TzSpecificLocalTimeToSystemTime(nullptr, &local, &universal));
    ASSERT_TRUE(::SystemTimeToFileTime(&universal, &written));
    ULARGE_INTEGER value;
    value.LowPart = written.dwLowDateTime;
    value.HighPart = written.dwHighDateTime;
    value.QuadPart += ticks;
    written.dwLowDateTime = value.LowPart;
    written.dwHighDateTime = value.HighPart;
    const HANDLE file = ::CreateFileW(Widen(path).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    EXPECT_TRUE(::SetFileTime(file, nullptr, nullptr, &written)) << path;
    ::CloseHandle(file);
}

// Runs by date against the real file system, as the program makes them, on
// a holiday folder whose names sort otherwise than the photos were taken.
class Win32DateOrderTest : public ::testing::Test {
protected:
    Win32DateOrderTest() {
        settings.m_strPath = dir.Path();
        settings.m_strName = "Urlaub";
        settings.m_nStart = 1;
        settings.m_strFilter = ".JPG|.PNG|";
        struct Photo {
            const char* name;
            std::string bytes;
        };
        const Photo photos[] = {
            {"0002.jpg", JpegTaken("2026:07:12 14:00:00")},
            {"DSC_0042.jpg", JpegTaken("2026:07:11 09:00:00")},
            {"IMG_0001.jpg", JpegTaken("2026:07:12 10:00:00", "5")},
            {"IMG_0002.jpg", JpegTaken("2026:07:12 10:00:00", "25")},
            {"IMG_9999.jpg", JpegTaken("2026:07:10 07:00:00")},
            {"PXL_20260712_153012.jpg", "a phone's photo without Exif"},
            {"urlaub00003.jpg", JpegTaken("2026:07:11 10:00:00")},  // the taken target Urlaub00003.jpg
            {"msg.png", "a picture from a messenger"},
            {"notes.txt", "notes"},
        };
        for (const Photo& photo : photos) {
            WriteFile(dir / photo.name, photo.bytes);
            contents[photo.name] = photo.bytes;
        }
        // Last writes: a third order, two of them in one second.
        SetLocalLastWrite(dir / "PXL_20260712_153012.jpg", 2026, 7, 12, 15, 30, 12);
        SetLocalLastWrite(dir / "msg.png", 2026, 7, 11, 12, 0, 0);
        SetLocalLastWrite(dir / "IMG_0001.jpg", 2026, 8, 1, 10, 0, 0, 2000000);
        SetLocalLastWrite(dir / "DSC_0042.jpg", 2026, 8, 1, 10, 0, 0, 7000000);
        SetLocalLastWrite(dir / "urlaub00003.jpg", 2026, 8, 1, 10, 0, 2);
        SetLocalLastWrite(dir / "IMG_0002.jpg", 2026, 8, 1, 10, 0, 3);
        SetLocalLastWrite(dir / "0002.jpg", 2026, 8, 1, 10, 0, 5);
        SetLocalLastWrite(dir / "IMG_9999.jpg", 2026, 8, 1, 10, 0, 8);
    }

    std::vector<std::string> Scan() {
        host = ScriptedHost();
        ScriptedRunScan(settings, host, fileSystem, clock);
        std::vector<std::string> results;
        for (const std::string& text : host.Texts()) {
            if (!text.empty() && text[0] == '\t') results.push_back(text);
        }
        return results;
    }

    TempDirectory dir;
    RunSettings settings;
    ScriptedHost host;
    Win32FileSystem fileSystem;
    Win32Clock clock;
    std::map<std::string, std::string> contents;  // by the names the files were made with
};

// The Exif date with its sub-seconds, else the last write on the local
// clock; the keep rules on the ordered list, with the file system's own
// name rules (urlaub00003.jpg is Urlaub00003.jpg); the dry run first shows
// exactly the lines of the real run.
TEST_F(Win32DateOrderTest, ByDateTakenNumbersThePhotosAsTheyWereTakenWithTheKeepRules) {
    settings.m_nOrder = kOrderByTaken;
    settings.m_bRenameForSure = 0;
    const std::vector<std::string> expected = {
        "\t0001 - DONE:  IMG_9999.jpg -> Urlaub00001.jpg",
        "\t0002 - DONE:  DSC_0042.jpg -> Urlaub00002.jpg",
        "\t0004 - KEEP:  urlaub00003.jpg",
        "\t0004 - DONE:  msg.png -> Urlaub00004.png",
        "\t0005 - DONE:  IMG_0002.jpg -> Urlaub00005.jpg",
        "\t0006 - DONE:  IMG_0001.jpg -> Urlaub00006.jpg",
        "\t0007 - KEEP:  0002.jpg",
        "\t0007 - DONE:  PXL_20260712_153012.jpg -> Urlaub00007.jpg",
    };
    settings.m_bSimulate = 1;
    EXPECT_EQ(Scan(), expected);
    EXPECT_EQ(NamesIn(dir.Path()).count("IMG_9999.jpg"), 1u);
    settings.m_bSimulate = 0;
    EXPECT_EQ(Scan(), expected);
    EXPECT_EQ(host.Status(), "SCAN COMPLETED!");

    const std::map<std::string, std::string> becameOf = {
        {"Urlaub00001.jpg", "IMG_9999.jpg"}, {"Urlaub00002.jpg", "DSC_0042.jpg"},
        {"urlaub00003.jpg", "urlaub00003.jpg"}, {"Urlaub00004.png", "msg.png"},
        {"Urlaub00005.jpg", "IMG_0002.jpg"}, {"Urlaub00006.jpg", "IMG_0001.jpg"},
        {"0002.jpg", "0002.jpg"}, {"Urlaub00007.jpg", "PXL_20260712_153012.jpg"},
        {"notes.txt", "notes.txt"},
    };
    std::set<std::string> names;
    for (const auto& [now, was] : becameOf) {
        names.insert(now);
        EXPECT_EQ(ReadFile(dir / now), contents.at(was)) << now << " is not " << was;
    }
    EXPECT_EQ(NamesIn(dir.Path()), names);
}

// By date modified: the moment of the last write, to its 100 ns steps; no
// Exif date counts.
TEST_F(Win32DateOrderTest, ByDateModifiedNumbersByTheLastWrite) {
    settings.m_nOrder = kOrderByModified;
    settings.m_bSimulate = 1;
    EXPECT_EQ(Scan(), (std::vector<std::string>{
                          "\t0001 - DONE:  msg.png -> Urlaub00001.png",
                          "\t0002 - DONE:  PXL_20260712_153012.jpg -> Urlaub00002.jpg",
                          "\t0004 - DONE:  IMG_0001.jpg -> Urlaub00004.jpg",
                          "\t0005 - DONE:  DSC_0042.jpg -> Urlaub00005.jpg",
                          "\t0006 - DONE:  urlaub00003.jpg -> Urlaub00006.jpg",
                          "\t0007 - DONE:  IMG_0002.jpg -> Urlaub00007.jpg",
                          "\t0008 - DONE:  0002.jpg -> Urlaub00008.jpg",
                          "\t0009 - DONE:  IMG_9999.jpg -> Urlaub00009.jpg",
                      }));
}

}  // namespace
