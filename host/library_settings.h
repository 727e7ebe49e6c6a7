#pragma once

#include <string>

#include "platform/db/param_list.h"

// The library's settings: the development database that Database1 connects to before any
// DBSync, and the password of the database role. They live in a file of NAME=value lines
// (readable only by the users of the ERP) named by the environment variable
// CONSULTAPEDIDOS_SETTINGS, or else found where a workstation keeps its configuration (see
// installedFile); nothing of them is compiled in. Names: SERVER NAME, USER NAME, PASSWORD,
// ROLE PASSWORD, and STATEMENT TIME LIMIT (seconds a statement may run; none when absent).
class LibrarySettings {
  public:
    static constexpr const char* kEnvironmentVariable = "CONSULTAPEDIDOS_SETTINGS";

    // The settings file in use: the one CONSULTAPEDIDOS_SETTINGS names, else installedFile();
    // empty when there is none.
    static std::string fileInUse();
    // Without CONSULTAPEDIDOS_SETTINGS: the user's own file, $XDG_CONFIG_HOME/erp (by default
    // ~/.config/erp), when it exists, else the workstation's, in /etc/erp, when that exists;
    // empty when neither does.
    static std::string installedFile();

    // Reads fileInUse(); no file gives empty settings. A file that exists but cannot be read
    // raises core::Error naming it.
    static LibrarySettings fromEnvironment();
    // Reads the file; a missing file gives empty settings, an unreadable one raises.
    static LibrarySettings fromFile(const std::string& path);
    explicit LibrarySettings(db::ParamList values = {}) : values_(std::move(values)) {}

    std::string value(const std::string& name) const { return values_.value(name).value_or(""); }

  private:
    db::ParamList values_;
};
