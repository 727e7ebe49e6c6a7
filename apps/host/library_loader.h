#pragma once

#include <cstdint>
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

  private:
    void* handle_ = nullptr;
};
