#include "apps/erpctl/commands.h"

// Each subsystem adds its commands here; the functions live beside this file.

const std::vector<Command>& allCommands() {
    static const std::vector<Command> commands = {};
    return commands;
}
