#!/usr/bin/env bash
# Builds the libraries and the demo, then runs the demo.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j"$(nproc)" --target hwmox-demo
build/demo/hwmox-demo
