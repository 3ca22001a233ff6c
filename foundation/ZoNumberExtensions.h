#pragma once

#include <string>

namespace Korvel {

/// Integer formatting shared by the screens.
class ZoIntegerExtensions {
public:
    /// The decimal text with its English ordinal suffix: 1st, 2nd, 3rd, 4th, 11th, 12th, 13th, 22nd, 101st.
    static std::string ToStringWithSuffix(int num);
    /// Digits grouped by three with "," and no decimals, whatever the device's language: 1234567 → "1,234,567".
    static std::string ToDisplay(int num);
};

/// Float formatting shared by the screens.
class ZoFloatExtensions {
public:
    /// Whole seconds (the fraction dropped) as minutes and seconds, two digits each: 75.9 → "01:15".
    static std::string ToStringTime(float that);
};

} // namespace Korvel
