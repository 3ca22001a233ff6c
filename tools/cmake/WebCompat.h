#pragma once

// The browser build's C++ library (the compiler's own, older than the native one) lacks pieces of C++20 and C++17
// that the code uses: std::bit_cast, and std::from_chars and std::to_chars for floating point. Forced into every unit
// of that build only; the native build never sees this file.
#ifdef __cplusplus
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>
#include <version>

namespace std {

#ifndef __cpp_lib_bit_cast
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> && is_trivially_copyable_v<From>) constexpr To
    bit_cast(const From& from) noexcept {
    return __builtin_bit_cast(To, from);
}
#endif

namespace web_compat {
// As the standard's: no leading space or plus sign; the longest decimal number at `first`.
template <class T> from_chars_result FromChars(const char* first, const char* last, T& value) {
    if (first == last || *first == '+' || *first == ' ' || *first == '\t' || *first == '\n')
        return {first, errc::invalid_argument};
    const string text(first, last);
    char* end = nullptr;
    errno = 0;
    const long double parsed = strtold(text.c_str(), &end);
    if (end == text.c_str())
        return {first, errc::invalid_argument};
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE || (isfinite(parsed) && std::fabs(parsed) > static_cast<long double>(numeric_limits<T>::max())))
        return {stop, errc::result_out_of_range};
    value = static_cast<T>(parsed);
    return {stop, errc{}};
}

// The shortest text that reads back as the same value, as the standard's plain to_chars gives.
template <class T> to_chars_result ToChars(char* first, char* last, T value) {
    char text[64];
    int length = 0;
    for (int digits = 1; digits <= numeric_limits<T>::max_digits10; ++digits) {
        length = snprintf(text, sizeof text, "%.*g", digits, static_cast<double>(value));
        if (static_cast<T>(strtod(text, nullptr)) == value || !isfinite(value))
            break;
    }
    if (length < 0 || length > last - first)
        return {last, errc::value_too_large};
    memcpy(first, text, static_cast<size_t>(length));
    return {first + length, errc{}};
}
} // namespace web_compat

inline from_chars_result from_chars(const char* first, const char* last, double& value,
                                    chars_format = chars_format::general) {
    return web_compat::FromChars(first, last, value);
}
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
    return web_compat::FromChars(first, last, value);
}

inline to_chars_result to_chars(char* first, char* last, double value) {
    return web_compat::ToChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
    return web_compat::ToChars(first, last, value);
}

} // namespace std
#endif
