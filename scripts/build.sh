#!/usr/bin/env bash
# Configures and builds Myodex 3 (warnings are errors) into ./build.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMYODEX_WERROR=ON
cmake --build build -j2
