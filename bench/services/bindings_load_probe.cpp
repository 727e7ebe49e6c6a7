// A shared library that carries the binding modules, as the ERP library does; built twice, with
// and without registering them when it is loaded, to measure what the registrations add.
#include "platform/soap/invocation_registry.h"
#include "services/bindings.h"

#ifdef REGISTER_AT_LOAD
__attribute__((constructor)) static void registerAtLoad() {
    services::ensureBindingsRegistered();
}
#else
// Keeps the bindings linked in although nothing registers them.
extern "C" {
__attribute__((visibility("default"))) void (*probeRegister)() = services::ensureBindingsRegistered;
}
#endif

extern "C" __attribute__((visibility("default"))) std::size_t probeInterfaceCount() {
    return soap::invocationRegistry().interfaces().size();
}
