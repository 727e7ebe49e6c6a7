#pragma once

#include <algorithm>

namespace core {

// A limit taken from a setting: zero or less stands for the default, and no value goes past
// the ceiling, so that a setting can change a limit but never lift it.
template <class T>
constexpr T configuredLimit(T value, T fallback, T ceiling) {
    return value <= T{} ? fallback : std::min(value, ceiling);
}

}  // namespace core
