#!/usr/bin/env bash
# Each page's main journey in the real window of `vantrel`, driven by Debian's
# WebKitWebDriver on a virtual X server, with `vantrel-mcp` of the same build writing
# to the window's file where a journey needs the assistant; and a build without the
# automation option refusing to be driven.
#
# The backend stand-in runs for the whole suite, so that a signed-in window can sync
# with it. The hosted backend's address and key are build settings of the interface:
# the interface is built again for this run's stand-in (build/window-journeys/ui-dist)
# and the release program with VANTREL_WEBDRIVER=ON (never installed) in
# build/window-journeys embeds that build. The normal build that must refuse the driver
# is the release `vantrel` that 60-ui-e2e.sh built in build/ui-e2e, where the tool that
# closes a window as a window manager does is built too. The update endpoint
# points at a closed port on 127.0.0.1, so no start reaches outside the machine.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
source scripts/test-lib.sh
plain="$root/build/ui-e2e/host/vantrel"
[[ -x "$plain" ]] || { echo "missing $plain: run scripts/test.d/60-ui-e2e.sh first" >&2; exit 1; }
# The close request a window manager sends, for the test that closes the window.
logged build-close-window cmake --build build/ui-e2e -j4 --target vantrel-test-close-window
npm_tree ui tools/backend-standin e2e/window-journeys
if [[ -z "${VANTREL_STANDIN_URL:-}" ]]; then
  # The rest of this script runs again with the stand-in up and its address and key in
  # VANTREL_STANDIN_URL and VANTREL_STANDIN_KEY; the stand-in stops when it ends.
  node tools/backend-standin/src/main.js --origin vantrel://localhost -- bash "$0"
  exit
fi
hosted_dist="$root/build/window-journeys/ui-dist"
echo "building the interface for the stand-in (output in build/logs/ui-dist-window-journeys.log)"
(cd ui && logged ui-dist-window-journeys env VITE_BACKEND_URL="$VANTREL_STANDIN_URL" \
  VITE_BACKEND_PUBLISHABLE_KEY="$VANTREL_STANDIN_KEY" npx vite build --outDir "$hosted_dist" --emptyOutDir)
logged configure-window-journeys cmake -S . -B build/window-journeys -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVANTREL_TESTS=OFF -DVANTREL_SANITIZE=OFF -DVANTREL_WEBDRIVER=ON -DVANTREL_UI_DIST="$hosted_dist" \
  -DVANTREL_UPDATE_ENDPOINT=https://127.0.0.1:9/latest.json
echo "building build/window-journeys (output in build/logs/build-window-journeys.log)"
logged build-window-journeys cmake --build build/window-journeys -j"$(nproc)" --target vantrel vantrel-mcp
cd e2e/window-journeys
node_reporters window-journeys
VANTREL_PLAIN_PROGRAM="$plain" xvfb-run -a -s "-screen 0 1600x900x24" node --test "${reporters[@]}" --test-concurrency=1
