#pragma once

#include <filesystem>
#include <functional>
#include <ostream>

namespace xls {

// Writes a file by way of a temporary file in the same folder, renamed over `path` only once
// `write` has finished and the data is flushed: readers never see a half-written file, and a
// failure leaves neither a partial file nor the temporary behind, and an existing file
// unchanged. Raises xls::Error naming the path when the folder cannot be written.
void writeFileAtomically(const std::filesystem::path& path,
                         const std::function<void(std::ostream&)>& write);

// The same for a writer that opens the file by its name itself: `write` fills the temporary
// file it is given and says whether all of it was written.
void writeFileAtomicallyByName(const std::filesystem::path& path,
                               const std::function<bool(const std::filesystem::path&)>& write);

}  // namespace xls
