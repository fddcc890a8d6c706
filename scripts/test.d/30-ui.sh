#!/usr/bin/env bash
# Interface: install the locked packages (the interface's and the backend
# stand-in's), type-check, build ui/dist, run the tests. The build comes before
# the tests because some tests read the built files. The local data tests use
# build/test/host/testhost/vantrel-testhost, built by 10-native.sh. The hosted
# data tests run a second time with the stand-in on Debian's PostgreSQL.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/test-lib.sh
npm_tree tools/backend-standin ui
(cd ui && npm run typecheck)
ui_dist
(cd ui && npm test -- --reporter=default --reporter=junit --outputFile.junit="$(junit vitest)")
bash tools/backend-standin/with-postgres.sh \
  bash -c 'cd ui && npx vitest run --project unit data/hosted --reporter=default --reporter=junit --outputFile.junit="$1"' \
  -- "$(junit vitest-postgres)"
