#!/usr/bin/env bash
# The built interface in headless Chromium: inside vantrel-testhost as the desktop
# program shows it, and as a plain browser page against the backend stand-in; the
# kit's floating panels and dialogs on a test page of their own.
#
# Builds the interface, then a release test host that embeds exactly that build
# (build/ui-e2e, its own build folder), and the kit test page.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
cd "$root"
(cd tools/backend-standin && npm ci --no-audit --no-fund)
(cd ui && npm ci --no-audit --no-fund && npm run build)
cmake -S . -B build/ui-e2e -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=ON -DVANTREL_SANITIZE=OFF \
  -DVANTREL_UI_DIST="$root/ui/dist"
cmake --build build/ui-e2e -j4 --target vantrel-testhost
(cd ui && npx vite build testing/kitPage --config vite.config.ts --outDir "$root/build/ui-e2e/kit-page" --emptyOutDir)
cd e2e
npm ci --no-audit --no-fund
node --test --test-concurrency=1
