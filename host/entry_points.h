#pragma once

#include <cstdint>

// The library's face towards the host: the only symbols it exports.

extern "C" {
void DBSync(std::int32_t unused1, void* databaseHandle, std::int32_t unused2);
void Ex_F_ConsultaPedidos(std::int32_t unused, std::uint8_t modal);
void LibExit();
}
