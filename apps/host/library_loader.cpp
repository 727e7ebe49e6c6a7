#include "apps/host/library_loader.h"

#include <dlfcn.h>

#include <stdexcept>

namespace {

template <class F>
F entryPoint(void* handle, const char* name) {
    void* symbol = dlsym(handle, name);
    if (!symbol) {
        throw std::runtime_error(std::string("the library has no entry point ") + name);
    }
    return reinterpret_cast<F>(symbol);
}

}  // namespace

LibraryLoader::LibraryLoader(const std::string& path) {
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        throw std::runtime_error(std::string("cannot load the library: ") + dlerror());
    }
    try {
        DBSync = entryPoint<decltype(DBSync)>(handle_, "DBSync");
        Ex_F_ConsultaPedidos =
            entryPoint<decltype(Ex_F_ConsultaPedidos)>(handle_, "Ex_F_ConsultaPedidos");
        LibExit = entryPoint<decltype(LibExit)>(handle_, "LibExit");
    } catch (...) {
        dlclose(handle_);
        throw;
    }
}

void LibraryLoader::run(const std::function<void()>& work) {
    std::string message;
    try {
        work();
        return;
    } catch (const std::exception& error) {
        message = error.what();
    } catch (...) {
        message = "the library raised an error of an unknown kind";
    }
    try {
        LibExit();
    } catch (...) {
        // The first error is the one worth telling.
    }
    throw std::runtime_error(message.empty() ? "the library raised an error without a message"
                                             : message);
}

LibraryLoader::~LibraryLoader() {
    dlclose(handle_);
}
