#include "host/entry_points.h"

#include <exception>

#include "host/library.h"

#define EXPORTED __attribute__((visibility("default")))

namespace {

// Loading runs while the host's dlopen is under way, where an exception cannot be reported:
// a failure is kept and raised by the first entry point the host calls.
std::exception_ptr g_loadFailure;

struct LoadAtLibraryLoad {
    LoadAtLibraryLoad() {
        try {
            library::load();
        } catch (...) {
            g_loadFailure = std::current_exception();
        }
    }
} g_loadAtLibraryLoad;

void requireLoaded() {
    if (g_loadFailure) {
        std::rethrow_exception(g_loadFailure);
    }
}

}  // namespace

// The entry points raise their errors to the host as C++ exceptions derived from
// std::exception, as the host's own code does.
extern "C" {

EXPORTED void DBSync(std::int32_t, void* databaseHandle, std::int32_t) {
    requireLoaded();
    library::dbSync(databaseHandle);
}

EXPORTED void Ex_F_ConsultaPedidos(std::int32_t, std::uint8_t modal) {
    requireLoaded();
    library::showOrderQuery(modal != 0);
}

EXPORTED void LibExit() {
    requireLoaded();
    library::exit();
}
}
