#!/usr/bin/env bash
# Interface: install the locked packages (the interface's and the backend
# stand-in's), type-check, build ui/dist, run the tests. The build comes before
# the tests because some tests read the built files.
set -euo pipefail
cd "$(dirname "$0")/../.."
(cd tools/backend-standin && npm ci --no-audit --no-fund)
(cd ui && npm ci --no-audit --no-fund)
(cd ui && npm run typecheck)
(cd ui && npm run build)
(cd ui && npm test)
