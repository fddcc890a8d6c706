#!/usr/bin/env bash
# Builds the interface and the desktop program that embeds it (installing what is
# missing), then starts the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
bash scripts/install-deps.sh
(cd ui && npm ci --no-audit --no-fund && npm run build)
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=OFF \
  -DVANTREL_UI_DIST="$root/ui/dist"
cmake --build build/release -j"$(nproc)" --target vantrel
exec build/release/host/vantrel "$@"
