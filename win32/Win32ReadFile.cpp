#include "Win32ReadFile.h"

#include <windows.h>

std::unique_ptr<Win32ReadFile> Win32ReadFile::Open(const std::wstring& literalPath) {
    Win32Handle handle(::CreateFileW(literalPath.c_str(), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    BY_HANDLE_FILE_INFORMATION information;
    if (!handle.IsOpen() || ::GetFileType(handle.Get()) != FILE_TYPE_DISK ||
        !::GetFileInformationByHandle(handle.Get(), &information) ||
        (information.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
        return nullptr;
    }
    const std::uint64_t size = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) | information.nFileSizeLow;
    return std::make_unique<Win32ReadFile>(std::move(handle), size);
}

std::size_t Win32ReadFile::ReadAt(std::uint64_t offset, void* buffer, std::size_t size) {
    // The offset goes with each read: nothing depends on a file pointer.
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    const DWORD asked = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD read = 0;
    if (!::ReadFile(m_handle.Get(), buffer, asked, &read, &at)) return 0;
    return read;
}
