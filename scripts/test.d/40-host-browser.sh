#!/usr/bin/env bash
# The host's command bridge and embedded page through vantrel-testhost in headless
# Chromium. Uses the test build of 10-native.sh (build/test), building the test host
# there first when it is missing.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
source scripts/test-lib.sh
binary="$root/build/test/host/testhost/vantrel-testhost"
if [[ ! -x "$binary" ]]; then
  cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTREL_SANITIZE=ON -DVANTREL_STANDIN_PAGE=ON
  cmake --build build/test -j"$(nproc)" --target vantrel-testhost
fi
npm_tree host/tests/browser
cd host/tests/browser
node_reporters node
VANTREL_TESTHOST="$binary" node --test "${reporters[@]}"
