#include "host/library_role.h"

#include <algorithm>

#include "platform/core/ascii_case.h"
#include "platform/core/errors.h"

std::string libraryRoleStatement(const LibrarySettings& settings) {
    const std::string password = settings.value("ROLE PASSWORD");
    const bool plain = std::all_of(password.begin(), password.end(), core::isAsciiLetterOrDigit);
    if (!plain) {
        throw core::Error("The ROLE PASSWORD setting may hold only letters and digits");
    }
    return "SET ROLE VORTA_USER IDENTIFIED BY " + password;
}
