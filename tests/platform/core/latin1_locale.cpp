#include "tests/platform/core/latin1_locale.h"

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace core::test {

namespace {

constexpr const char* kName = "pt_BR.ISO-8859-1";

}  // namespace

LatinOneLocale::LatinOneLocale() {
    const std::string command =
        "localedef -i pt_BR -f ISO-8859-1 '" + (folder_ / kName).string() + "' > /dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
        throw std::runtime_error("cannot build the locale " + std::string(kName) + ": " + command);
    }
    setenv("LOCPATH", folder_.path().c_str(), 1);
    // The premise of every test that uses it: é (0xE9) is a letter to the C library.
    if (std::setlocale(LC_ALL, kName) == nullptr || std::isalpha(0xE9) == 0) {
        unsetenv("LOCPATH");
        std::setlocale(LC_ALL, "C");
        throw std::runtime_error("the locale " + std::string(kName) +
                                 " does not take é for a letter");
    }
}

LatinOneLocale::~LatinOneLocale() {
    std::setlocale(LC_ALL, "C");
    unsetenv("LOCPATH");
}

}  // namespace core::test
