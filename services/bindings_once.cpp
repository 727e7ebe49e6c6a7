/*
 * std::call_once runs the registration once. If it throws, the next call tries again.
 */
#include <mutex>

#include "services/bindings.h"

namespace services {

void ensureBindingsRegistered() {
    static std::once_flag once;
    std::call_once(once, registerBindingModules);
}

}  // namespace services
