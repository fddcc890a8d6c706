#!/usr/bin/env bash
# Each page's main journey in the real window of `vantrel`, driven by Debian's
# WebKitWebDriver on a virtual X server; and a build without the automation option
# refusing to be driven.
#
# Builds the interface (once per test run), then two release programs that embed it,
# each in its own build folder: build/window-journeys with VANTREL_WEBDRIVER=ON (never
# installed) and build/window-journeys-plain, configured as a normal build. The update
# endpoint points at a closed port on 127.0.0.1, so no start reaches outside the machine.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
source scripts/test-lib.sh
npm_tree e2e/window-journeys
ui_dist
for variant in window-journeys:ON window-journeys-plain:OFF; do
  folder="build/${variant%%:*}"
  logged "configure-${variant%%:*}" cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=OFF \
    -DVANTREL_SANITIZE=OFF -DVANTREL_WEBDRIVER="${variant##*:}" -DVANTREL_UI_DIST="$root/ui/dist" \
    -DVANTREL_UPDATE_ENDPOINT=https://127.0.0.1:9/latest.json
  echo "building $folder (output in build/logs/build-${variant%%:*}.log)"
  logged "build-${variant%%:*}" cmake --build "$folder" -j4 --target vantrel
done
cd e2e/window-journeys
node_reporters window-journeys
xvfb-run -a -s "-screen 0 1600x900x24" node --test "${reporters[@]}" --test-concurrency=1
