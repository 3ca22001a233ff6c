#pragma once

#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

namespace Engine {

/// Entries a recording stand-in keeps of its calls. Past it the oldest half goes, so that a session of any length
/// keeps a bounded record while tests and the state dump still see the latest calls in order.
constexpr std::size_t RECORD_LIMIT = 1024;

/// Appends `entry` to `record`, first dropping its oldest half when it holds RECORD_LIMIT entries.
template <class T> void AppendBounded(std::vector<T>& record, std::type_identity_t<T> entry) {
    if (record.size() >= RECORD_LIMIT)
        record.erase(record.begin(), record.begin() + static_cast<std::ptrdiff_t>(record.size() / 2));
    record.push_back(std::move(entry));
}

} // namespace Engine
