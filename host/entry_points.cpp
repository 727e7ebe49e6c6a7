#include "host/entry_points.h"

#define EXPORTED __attribute__((visibility("default")))

extern "C" {

EXPORTED void DBSync(std::int32_t, void*, std::int32_t) {}

EXPORTED void Ex_F_ConsultaPedidos(std::int32_t, std::uint8_t) {}

EXPORTED void LibExit() {}
}
