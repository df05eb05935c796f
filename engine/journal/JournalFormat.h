#pragma once

#include <string>
#include <string_view>

#include "FileSystem.h"
#include "RunHost.h"

// The journal is text, one record a line, fields separated by tabs. Every
// byte below 0x20, 0x7F and '%' in a field is written as '%' and two
// upper-case hex digits, so that any name fits on one line.
namespace journal_format {

inline constexpr char kMagic[] = "KADRIX-JOURNAL";
// 4: a POSIX file by its listing's device and inode, born before the
// journal's BORN-BEFORE, where its file system keeps births, else by its
// inode's generation; the SETTINGS record's order=name is the order by name,
// order=listed the listing's, which 3 and before called "name". 3: names in
// UTF-8 in both builds, and Windows files by volume serial and file id; 2
// and 1 wrote Windows names in Windows-1252, its files by size and times.
inline constexpr char kVersion[] = "4";
inline constexpr char kStart[] = "START";
inline constexpr char kPath[] = "PATH";
inline constexpr char kTop[] = "TOP";
inline constexpr char kBornBefore[] = "BORN-BEFORE";
inline constexpr char kDirectory[] = "DIRECTORY";
inline constexpr char kSettings[] = "SETTINGS";
inline constexpr char kRename[] = "RENAME";
inline constexpr char kEnd[] = "END";
inline constexpr char kUndone[] = "UNDONE";

void AppendEscaped(std::string& out, std::string_view text);
// The same into a buffer with room for three bytes a byte of text; returns
// where the escaped text ends.
char* PutEscaped(char* out, std::string_view text);
// False when an escape is not '%' and two hex digits.
bool Unescape(std::string_view text, std::string& out);

// Four decimal numbers joined by ':' (three in journals of version 1).
void AppendIdentity(std::string& out, const FileIdentity& identity);
// The same into a buffer with room for kLongestIdentity bytes.
inline constexpr std::size_t kLongestIdentity = 4 * 20 + 3;
char* PutIdentity(char* out, const FileIdentity& identity);
bool ParseIdentity(std::string_view text, FileIdentity& identity);

// "2026-12-18 09:05:07".
void AppendTime(std::string& out, const LocalTime& time);
bool ParseTime(std::string_view text, LocalTime& time);

}  // namespace journal_format
