#pragma once
// Included first in every web build source. The libc++ of Debian's Emscripten (3.1.6)
// declares std::chars_format but not std::to_chars for floating point; this supplies the
// double overload with the shortest digits that read back as the value (printf's forms
// are the same as to_chars' for scientific and general).
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace std {

inline to_chars_result to_chars(char* first, char* last, double value, chars_format format) {
    const char* pattern = format == chars_format::scientific ? "%.*e" : format == chars_format::fixed ? "%.*f" : "%.*g";
    char buf[512];
    int n = 0;
    for (int precision = format == chars_format::general ? 1 : 0; precision <= 17; ++precision) {
        n = std::snprintf(buf, sizeof buf, pattern, precision, value);
        if (n > 0 && n < static_cast<int>(sizeof buf) && std::strtod(buf, nullptr) == value) break;
    }
    if (n <= 0 || n >= static_cast<int>(sizeof buf) || n > last - first) return {last, errc::value_too_large};
    for (int i = 0; i < n; ++i) first[i] = buf[i];
    return {first + n, errc{}};
}

}  // namespace std
