#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The order query library loaded with dlopen, and its three entry points.
class LibraryLoader {
  public:
    explicit LibraryLoader(const std::string& path);
    ~LibraryLoader();
    LibraryLoader(const LibraryLoader&) = delete;
    LibraryLoader& operator=(const LibraryLoader&) = delete;

    void (*DBSync)(std::int32_t, void*, std::int32_t) = nullptr;
    void (*Ex_F_ConsultaPedidos)(std::int32_t, std::uint8_t) = nullptr;
    void (*LibExit)() = nullptr;

    // Runs `work`, which calls the entry points. An error the library raises is an object of
    // the library's own code, gone once the library is unloaded: it leaves here as a
    // std::runtime_error of the host with the same message, after LibExit has released what
    // the library still held.
    void run(const std::function<void()>& work);

  private:
    void* handle_ = nullptr;
};
