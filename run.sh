#!/usr/bin/env bash
# Installs what the project needs, builds it, and runs the host application showing the order
# query screen on the embedded demo database (created on first run). Arguments go to the host.
set -euo pipefail
cd "$(dirname "$0")"

scripts/install-deps

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DERP_BUILD_TESTS=OFF
cmake --build "$build" -j "$(nproc)"

host="$build/apps/host/erphost"
if [ ! -x "$host" ]; then
    echo "The host application is not part of this build yet; the library and tools were built." >&2
    exit 1
fi
exec "$host" "$@"
