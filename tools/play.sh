#!/usr/bin/env bash
# Installs what is missing, builds, and starts the hub in a window. Extra arguments go to arcadehub.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DARCADEHUB_TESTS=OFF -DARCADEHUB_BENCH=OFF >/dev/null
ninja -C build arcadehub arcadehub-server
exec build/arcadehub "$@"
