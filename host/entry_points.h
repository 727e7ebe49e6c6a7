#pragma once

#include <cstdint>

// The library's face towards the host: the only symbols it exports.

// Options of Ex_F_ConsultaPedidos's first argument.
inline constexpr std::int32_t kDemoAccountingError = 1;
extern "C" {
void DBSync(std::int32_t unused1, void* databaseHandle, std::int32_t unused2);
void Ex_F_ConsultaPedidos(std::int32_t unused, std::uint8_t modal);
void LibExit();
}
