#!/usr/bin/env bash
# Native build (AddressSanitizer + UBSan, the stand-in page embedded) and its tests.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/test-lib.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=ON -DVANTREL_STANDIN_PAGE=ON
cmake --build build/test -j"$(nproc)"
ctest --test-dir build/test -j"$(nproc)" --output-on-failure --timeout 300 --output-junit "$(junit ctest)"
