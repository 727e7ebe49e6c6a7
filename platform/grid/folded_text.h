#pragma once

#include <QString>
#include <string>

namespace grid {

// A text without its accents and its letter case (Álvaro and ALVARO alike), whatever the
// machine's locale: how a Portuguese reader sorts names and looks for a part of one.
QString foldedText(const std::string& text);

}  // namespace grid
