#pragma once

#include <cstdlib>
#include <ctime>
#include <string>

// Central European time, written out so that no time zone database is needed.
inline constexpr char kBerlin[] = "CET-1CEST,M3.5.0,M10.5.0/3";

// The process's time zone set for a test, and put back after it.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        const char* old = std::getenv("TZ");
        m_had = old != nullptr;
        if (m_had) m_old = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~TimeZone() {
        if (m_had) {
            setenv("TZ", m_old.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    TimeZone(const TimeZone&) = delete;
    TimeZone& operator=(const TimeZone&) = delete;

private:
    bool m_had = false;
    std::string m_old;
};
