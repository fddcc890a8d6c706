#!/usr/bin/env bash
# Native build (AddressSanitizer + UBSan) and its tests.
set -euo pipefail
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=ON
cmake --build build/test -j"$(nproc)"
ctest --test-dir build/test -j"$(nproc)" --output-on-failure --timeout 300
