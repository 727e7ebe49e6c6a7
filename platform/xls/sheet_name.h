#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace xls {

// Longest sheet name Excel accepts.
inline constexpr std::size_t kMaxSheetNameLength = 31;

// Raises xls::Error unless `name` is a sheet name Excel accepts: 1 to 31 characters, none of
// : \ / ? * [ ], not starting or ending with an apostrophe.
void checkSheetName(std::string_view name);

// Excel compares sheet names regardless of case; equal keys mean names that clash.
std::u16string sheetNameKey(std::u16string_view name);

// The name of the n-th sheet (n >= 2) a worksheet continues on: "Name (2)", the name shortened
// to keep within the 31 characters.
std::u16string continuationSheetName(std::u16string_view name, std::uint32_t n);

}  // namespace xls
