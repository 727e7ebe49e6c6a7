#pragma once

#include <filesystem>

namespace xls {

// Whether a written Office Open XML package reads back whole: every part of the zip file with
// its checksum, and every XML part to the close of its root element. A write that was cut short (a
// full disk) fails one or the other, even when the writer did not notice.
bool readsBackWhole(const std::filesystem::path& package);

}  // namespace xls
