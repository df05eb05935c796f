#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The new names of one directory: the prefix, the number with at least five
// digits ("%05lld"), and the file's own extension.
class NewNameComposer {
public:
    explicit NewNameComposer(std::string_view prefix) : m_prefix(prefix) {}

    // The name for number n (never negative); it ends with its zero, and
    // stays valid until the next call.
    std::string_view Compose(std::string_view extension, long long n) {
        // A file's name is asked for again as it is planned, journaled and
        // renamed: the same name, in place.
        if (n == m_number && m_digits != 0 && extension == m_extension) return m_name;
        return ComposeAnew(extension, n);
    }

private:
    std::string_view ComposeAnew(std::string_view extension, long long n);
    // Writes the prefix and the extension around room for this many digits.
    void LayOut(std::string_view extension, std::size_t digits);

    std::string m_prefix;
    std::string m_name;
    // What the name in m_name was composed of, so that mostly only the
    // digits that change are written again.
    std::size_t m_digits = 0;
    std::string m_extension;
    long long m_number = 0;
};
