#pragma once

#include <windows.h>

#include <string>

// An environment variable of the process set for one scope, then put back.
class EnvironmentScope {
public:
    EnvironmentScope(const char* name, const std::string& value) : m_name(name) {
        char old[MAX_PATH];
        const DWORD length = ::GetEnvironmentVariableA(name, old, sizeof old);
        m_had = length > 0 && length < sizeof old;
        if (m_had) m_old = old;
        ::SetEnvironmentVariableA(name, value.c_str());
    }
    ~EnvironmentScope() { ::SetEnvironmentVariableA(m_name.c_str(), m_had ? m_old.c_str() : nullptr); }
    EnvironmentScope(const EnvironmentScope&) = delete;
    EnvironmentScope& operator=(const EnvironmentScope&) = delete;

private:
    std::string m_name;
    bool m_had = false;
    std::string m_old;
};
