#!/usr/bin/env bash
# Builds the benchmarks in a Release build and runs them.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DHWMOX_TESTS=OFF -DHWMOX_BENCH=ON >/dev/null
cmake --build build-release -j"$(nproc)" --target hwmox-bench
build-release/bench/hwmox-bench "$@"
