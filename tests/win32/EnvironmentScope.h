#pragma once

#include <windows.h>

#include <string>

#include "Utf16.h"

// An environment variable of the process set for one scope, then put back.
// Values are UTF-8.
class EnvironmentScope {
public:
    EnvironmentScope(const char* name, const std::string& value) : m_name(Widen(name)) {
        wchar_t old[MAX_PATH];
        const DWORD length = ::GetEnvironmentVariableW(m_name.c_str(), old, MAX_PATH);
        m_had = length > 0 && length < MAX_PATH;
        if (m_had) m_old = old;
        ::SetEnvironmentVariableW(m_name.c_str(), Widen(value).c_str());
    }
    ~EnvironmentScope() { ::SetEnvironmentVariableW(m_name.c_str(), m_had ? m_old.c_str() : nullptr); }
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    std::wstring m_name;
    bool m_had = false;
    std::wstring m_old;
};
