#pragma once

#include <string>

// The order in which a directory's files get their numbers.
enum FileOrderKind : int {
    kOrderListed = 0,      // as the platform lists them
    kOrderByName = 1,      // by name, as people read names: numbers by their value
    kOrderByTaken = 2,     // by the date a photo was taken, else its last write
    kOrderByModified = 3,  // by the moment of the last write
};

// Everything one run does: which directory, which prefix, which start number,
// which files, the eight options and the order. The dialog holds it as its
// bound members.
struct RunSettings {
    static constexpr int kMaxName = 200;
    static constexpr int kMaxPath = 255;
    static constexpr int kMaxLogFile = 255;
    static constexpr int kMaxFilter = 1000;
    static constexpr int kMinStart = 0;
    static constexpr int kMaxStart = 2000000000;

    int m_bRenameForSure = 1;
    int m_bNoAsk = 1;
    std::string m_strName;
    std::string m_strPath;
    std::string m_strLogFile;
    int m_nStart = 0;
    int m_bLogging = 0;
    int m_bCloseAfterScan = 0;
    int m_bSimulate = 0;
    std::string m_strFilter = ".JPG|.GIF|.BMP|";
    int m_bRecurse = 0;
    int m_bNameLikeDirectory = 0;
    int m_bInitEachDirectory = 1;
    int m_nOrder = kOrderListed;  // a FileOrderKind
};
