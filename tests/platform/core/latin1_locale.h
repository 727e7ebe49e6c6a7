#pragma once

#include "tests/platform/core/scratch_folder.h"

namespace core::test {

// The process under a Latin-1 locale, pt_BR.ISO-8859-1, as a Qt host puts it when the user's
// environment names one: the C library's classes then take the bytes of accented letters (and
// of UTF-8 sequences) for letters. The locale is built with localedef into a scratch folder, so
// the machine needs none installed; the C locale is back when the object goes.
class LatinOneLocale {
  public:
    // Throws std::runtime_error saying what failed when the locale cannot be built or set.
    LatinOneLocale();
    ~LatinOneLocale();

  private:
    ScratchFolder folder_{"latin1-locale"};
};

}  // namespace core::test
