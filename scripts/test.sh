#!/usr/bin/env bash
# Runs every test: installs what is missing (the packages running needs and the test
# tools), runs each suite in scripts/test.d in name order, even after one failed, and
# ends with the run's totals. Package-manager output goes to build/logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run test

VANTREL_TEST_RUN="$(mktemp -d)"
export VANTREL_TEST_RUN
trap 'rm -rf "$VANTREL_TEST_RUN"' EXIT

failed=()
for suite in scripts/test.d/*.sh; do
  echo "== ${suite}"
  began=$SECONDS
  bash "$suite" || failed+=("$(basename "$suite" .sh)")
  echo "-- ${suite} took $((SECONDS - began)) s (the whole run so far: ${SECONDS} s)"
done
node scripts/test-summary.mjs "$VANTREL_TEST_RUN/results" "${failed[@]}"
((${#failed[@]} == 0))
