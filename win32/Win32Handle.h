/*
 * Move-only ownership of one handle: a move or Release leaves INVALID_HANDLE_VALUE behind, so a
 * single owner closes it through Reset.
 */
#pragma once

#include <windows.h>

// Owns a Win32 handle and closes it.
class Win32Handle {
public:
    Win32Handle() = default;
    explicit Win32Handle(HANDLE handle) : m_handle(handle) {}
    ~Win32Handle() { Reset(); }
    Win32Handle(Win32Handle&& other) noexcept : m_handle(other.m_handle) { other.m_handle = INVALID_HANDLE_VALUE; }
    Win32Handle& operator=(Win32Handle&& other) noexcept {
        // Without this test, moving an object onto itself would close its handle and lose it.
        if (this != &other) {
            Reset();
            m_handle = other.m_handle;
            other.m_handle = INVALID_HANDLE_VALUE;
        }
        return *this;
    }
    Win32Handle(const Win32Handle&) = delete;
    Win32Handle& operator=(const Win32Handle&) = delete;

    HANDLE Get() const { return m_handle; }
    // Both values mean failure: CreateFileW returns INVALID_HANDLE_VALUE, CreateEventW null.
    bool IsOpen() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    // Gives the handle up without closing it.
    HANDLE Release() {
        const HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return handle;
    }
    void Reset() {
        if (IsOpen()) ::CloseHandle(m_handle);
        // Marked closed, so a second Reset or the destructor closes nothing.
        m_handle = INVALID_HANDLE_VALUE;
    }

private:
    HANDLE m_handle = INVALID_HANDLE_VALUE;
};
