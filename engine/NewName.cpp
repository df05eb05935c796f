#include "NewName.h"

#include <algorithm>
#include <cstring>

namespace {

// The digits "%05lld" writes for a number of the scan (never negative).
std::size_t NumberDigits(long long n) {
    std::size_t digits = 5;
    for (auto rest = static_cast<unsigned long long>(n) / 100000; rest > 0; rest /= 10) ++digits;
    return digits;
}

}  // namespace

std::string_view NewNameComposer::ComposeAnew(std::string_view extension, long long n) {
    const std::size_t digits = NumberDigits(n);
    // Mostly only the number changes, and mostly to the next one, so the
    // prefix and the extension stay in place and only the digits that
    // change are written.
    if (digits == m_digits && extension == m_extension) {
        if (n == m_number + 1) {
            // As many digits as before, so the carry ends within them.
            char* digit = m_name.data() + m_prefix.size() + digits - 1;
            while (*digit == '9') *digit-- = '0';
            ++*digit;
            m_number = n;
            return m_name;
        }
    } else {
        LayOut(extension, digits);
    }
    // From the last digit on, two at a time.
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    char* digit = m_name.data() + m_prefix.size() + digits;
    auto rest = static_cast<unsigned long long>(n);
    std::size_t left = digits;
    for (; left >= 2; left -= 2, rest /= 100) {
        digit -= 2;
        std::memcpy(digit, kPairs + 2 * (rest % 100), 2);
    }
    if (left == 1) *--digit = static_cast<char>('0' + rest % 10);
    m_number = n;
    return m_name;
}

void NewNameComposer::LayOut(std::string_view extension, std::size_t digits) {
    m_name.resize(m_prefix.size() + digits + extension.size());
    std::copy(m_prefix.begin(), m_prefix.end(), m_name.data());
    std::copy(extension.begin(), extension.end(), m_name.data() + m_prefix.size() + digits);
    m_digits = digits;
    m_extension.assign(extension);
}
