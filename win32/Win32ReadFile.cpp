#include "Win32ReadFile.h"

#include <windows.h>

#include "Win32LocalTime.h"

std::unique_ptr<Win32ReadFile> Win32ReadFile::Open(const std::wstring& literalPath) {
    Win32Handle handle(::CreateFileW(literalPath.c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!handle.IsOpen() || ::GetFileType(handle.Get()) != FILE_TYPE_DISK) return nullptr;
    // The attributes and the size on their own: GetFileInformationByHandle
    // asks for the volume too, which under Wine costs more than the open.
    FILE_ATTRIBUTE_TAG_INFO tag;
    FILE_STANDARD_INFO standard;
    if (!::GetFileInformationByHandleEx(handle.Get(), FileAttributeTagInfo, &tag, sizeof tag) ||
        (tag.FileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0 ||
        !::GetFileInformationByHandleEx(handle.Get(), FileStandardInfo, &standard, sizeof standard) ||
        standard.Directory) {
        return nullptr;
    }
    return std::make_unique<Win32ReadFile>(std::move(handle), static_cast<std::uint64_t>(standard.EndOfFile.QuadPart));
}

std::size_t Win32ReadFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) {
    // By the handle's own file pointer, moved only where a read does not go
    // on from the last: under Wine a read given its offset (OVERLAPPED)
    // costs a quarter of opening, reading and closing a file more.
    if (offset != m_position) {
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(offset);
        if (!::SetFilePointerEx(m_handle.Get(), at, nullptr, FILE_BEGIN)) return 0;
        m_position = offset;
    }
    const DWORD asked = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD read = 0;
    if (!::ReadFile(m_handle.Get(), buffer, asked, &read, nullptr)) {
        m_position = kUnknownPosition;
        return 0;
    }
    m_position += read;
    return read;
}

// As a last write's local time is told (Win32Directory).
bool Win32ReadFile::LocalTimeAt(std::int64_t seconds, CalendarTime& local) const {
    FILETIME moment;
    CalendarTime wall;
    if (!FileTimeOfSeconds(seconds, moment) || !LocalTimeOf(moment, wall)) return false;
    local = wall;
    return true;
}
