#pragma once

#include <cstdint>
#include <string>

#include "CraftedFiles.h"

// Byte-level videos, CR3 and RAF files for the tests.

// Seconds from 1904-01-01 UTC, as a movie header counts its times.
std::uint64_t MovieTime(int year, int month, int day, int hour, int minute, int second);

// A movie box: mvhd, a track of trackSize bytes, then (unless appleDate is
// empty) Apple's keys and ilst in meta, the creation date the second key.
struct MovieParts {
    unsigned mvhdVersion = 0;
    std::uint64_t creationTime = 0;
    std::string appleDate;    // the text of com.apple.quicktime.creationdate
    bool isoMeta = false;     // meta as ISO writes it, a full box
    bool inUserData = false;  // meta in udta, as ffmpeg puts it
    std::size_t trackSize = 0;
};
Bytes MovieBox(const MovieParts& parts);

// ftyp of this brand, then the movie box and the media data in either order.
Bytes MakeMovie(const MovieParts& parts, const std::string& brand = "isom", bool movieLast = true,
                std::size_t mediaSize = 1000);
Bytes FileType(const std::string& brand);

// A CR3 file: ftyp "crx ", then moov with Canon's uuid box (CNCV, CMT1 and
// CMT2) before its mvhd, then the media data.
Bytes MakeCr3(const Bytes& cmt1, const Bytes& cmt2);
// A TIFF structure as CMT2 holds it: its first IFD is the Exif IFD of the
// structure MakeTiff makes.
Bytes ExifIfdFirst(const TiffParts& parts);

// A RAF file: its header, pointing to the JPEG after padding bytes.
Bytes MakeRaf(const Bytes& jpeg, std::size_t padding = 0);
constexpr std::size_t kRafJpegOffsetField = 84;
