#!/usr/bin/env bash
# Builds the desktop program (installing what is missing) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=OFF
cmake --build build/release -j"$(nproc)" --target vantrel
exec build/release/host/vantrel "$@"
