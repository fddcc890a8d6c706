#!/usr/bin/env bash
# The desktop program in a real window: builds `vantrel` (with the stand-in page), its
# test probe and the window tests without sanitizers (the web view's helper processes
# do not run under them) and runs the tests on a virtual X server. The update endpoint
# points at a closed port on 127.0.0.1, so no test start reaches outside the machine.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/test-lib.sh
cmake -S . -B build/desktop -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVANTREL_TESTS=ON -DVANTREL_STANDIN_PAGE=ON \
  -DVANTREL_UPDATE_ENDPOINT=https://127.0.0.1:9/latest.json
cmake --build build/desktop -j"$(nproc)" --target desktop_window_tests
# -noreset: the server must not restart between tests when its last client leaves.
xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" build/desktop/host/app/desktop_window_tests \
  --gtest_output="xml:$(junit gtest)"
