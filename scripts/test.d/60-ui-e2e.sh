#!/usr/bin/env bash
# The built interface in headless Chromium: inside vantrel-testhost as the desktop
# program shows it, and as a plain browser page against the backend stand-in; the
# kit's floating panels and dialogs on a test page of their own; and in the real
# window of `vantrel` on a virtual X server.
#
# Builds the interface (once per test run), then a release test host and desktop
# program that embed exactly that build (build/ui-e2e, its own build folder), and the
# kit test page. The update endpoint points at a closed port on 127.0.0.1, so no start
# of the program reaches outside the machine.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
source scripts/test-lib.sh
npm_tree tools/backend-standin e2e
ui_e2e_build vantrel-testhost vantrel
(cd ui && npx vite build testing/kitPage --config vite.config.ts --outDir "$root/build/ui-e2e/kit-page" --emptyOutDir)
cd e2e
node_reporters node
# Only the files of this folder: window-journeys/ is a suite of its own. Each file starts
# its own test host, stand-in and browser on ports of their own, so files run side by
# side: one for every four cores, at least one.
files_at_once=$(($(nproc) / 4))
((files_at_once >= 1)) || files_at_once=1
xvfb-run -a -s "-screen 0 1600x900x24" node --test "${reporters[@]}" --test-concurrency="$files_at_once" ./*.test.mjs
