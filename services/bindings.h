#pragma once

namespace services {

// Registers every binding module's interfaces and types with the SOAP runtime, module by module
// in the library's module order. Registering twice would leave every entry twice, so the library
// goes through ensureBindingsRegistered.
void registerBindingModules();

// Registers the binding modules on the first call; later calls, from any thread, do nothing.
void ensureBindingsRegistered();

}  // namespace services
