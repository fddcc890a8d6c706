#!/usr/bin/env bash
# Builds both programs, release, in build/release: only what changed (the interface is
# rebuilt only when ui/ changed; nothing at all when nothing did). Used by run.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/release
# Configured once; later builds re-run CMake themselves when a build file changes. A
# folder set up otherwise (an interface folder given by hand) is configured again.
if ! grep -qx 'VANTREL_UI_DIST:PATH=' "$build/CMakeCache.txt" 2>/dev/null ||
   [[ ! -f "$build/build.ninja" ]]; then
  mkdir -p build/logs
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=OFF \
    -DVANTREL_STANDIN_PAGE=OFF -DVANTREL_WEBDRIVER=OFF -DVANTREL_UI_DIST= >build/logs/configure-release.log 2>&1 ||
    { cat build/logs/configure-release.log >&2; exit 1; }
fi
cmake --build "$build" --target vantrel vantrel-mcp
