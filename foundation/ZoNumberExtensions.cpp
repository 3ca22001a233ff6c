/*
 * Turns numbers into display text: ordinals by matching the end of the decimal text, grouped
 * digits by counting those still to come, times by splitting whole seconds at 60.
 */
#include "foundation/ZoNumberExtensions.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace Korvel {

std::string ZoIntegerExtensions::ToStringWithSuffix(int num) {
    const std::string s = std::to_string(num);
    auto endsWith = [&](const char* tail) {
        const std::string t(tail);
        return s.size() >= t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
    };
    // Tested before the single digits, because 112 also ends in 2 and would otherwise become
    // 112nd.
    if (endsWith("11") || endsWith("12") || endsWith("13"))
        return s + "th";
    if (endsWith("1"))
        return s + "st";
    if (endsWith("2"))
        return s + "nd";
    if (endsWith("3"))
        return s + "rd";
    return s + "th";
}

std::string ZoIntegerExtensions::ToDisplay(int num) {
    // Grouping by hand keeps the result independent of the process locale.
    const long long value = num;
    // The widening to long long lets the smallest int lose its sign without overflow.
    std::string digits = std::to_string(std::llabs(value));
    std::string out;
    const size_t n = digits.size();
    for (size_t i = 0; i < n; ++i) {
        out += digits[i];
        // For 1234567 a comma follows the 1 (6 digits left) and the 4 (3 left), but not the last
        // digit.
        const size_t left = n - 1 - i;
        if (left > 0 && left % 3 == 0)
            out += ',';
    }
    return value < 0 ? "-" + out : out;
}

std::string ZoFloatExtensions::ToStringTime(float that) {
    const long long whole = static_cast<long long>(std::trunc(that));
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld", whole / 60, whole % 60);
    return text;
}

} // namespace Korvel
