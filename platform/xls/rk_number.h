#pragma once

#include <cstdint>
#include <optional>

namespace xls {

// The RK form of a number (a 30-bit integer, or the top 30 bits of a double, either possibly
// divided by 100), which a cell stores in 4 bytes instead of 8; nullopt when that form would
// not give back exactly `value`.
std::optional<std::uint32_t> rkNumber(double value);

// The number an RK value stands for.
double rkValue(std::uint32_t rk);

}  // namespace xls
