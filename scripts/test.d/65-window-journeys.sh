#!/usr/bin/env bash
# Each page's main journey in the real window of `vantrel`, driven by Debian's
# WebKitWebDriver on a virtual X server; and a build without the automation option
# refusing to be driven.
#
# Builds a release program with VANTREL_WEBDRIVER=ON (never installed) in
# build/window-journeys, embedding the interface built once per test run. The normal
# build that must refuse the driver is the release `vantrel` that 60-ui-e2e.sh built in
# build/ui-e2e. The update endpoint points at a closed port on 127.0.0.1, so no start
# reaches outside the machine.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
source scripts/test-lib.sh
plain="$root/build/ui-e2e/host/vantrel"
[[ -x "$plain" ]] || { echo "missing $plain: run scripts/test.d/60-ui-e2e.sh first" >&2; exit 1; }
npm_tree e2e/window-journeys
ui_dist
logged configure-window-journeys cmake -S . -B build/window-journeys -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVANTREL_TESTS=OFF -DVANTREL_SANITIZE=OFF -DVANTREL_WEBDRIVER=ON -DVANTREL_UI_DIST="$root/ui/dist" \
  -DVANTREL_UPDATE_ENDPOINT=https://127.0.0.1:9/latest.json
echo "building build/window-journeys (output in build/logs/build-window-journeys.log)"
logged build-window-journeys cmake --build build/window-journeys -j"$(nproc)" --target vantrel
cd e2e/window-journeys
node_reporters window-journeys
VANTREL_PLAIN_PROGRAM="$plain" xvfb-run -a -s "-screen 0 1600x900x24" node --test "${reporters[@]}" --test-concurrency=1
