#!/usr/bin/env bash
# Runs every test: installs what is missing (the packages running needs and the test
# tools), runs each suite in scripts/test.d in name order, even after one failed, and
# ends with the run's totals. Package-manager output goes to build/logs/.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run test

# One compiler cache for the run's builds, in the build folder: the release builds of the
# test programs, of the window tests and of the run command compile the same sources with
# the same options. CMake takes the launcher from these variables when it configures a
# build folder for the first time.
export CCACHE_DIR="$PWD/build/ccache" CCACHE_BASEDIR="$PWD"
export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache

VANTREL_TEST_RUN="$(mktemp -d)"
export VANTREL_TEST_RUN
trap 'rm -rf "$VANTREL_TEST_RUN"' EXIT

# The benchmarks' packages build their SQLite module from its sources, minutes on one
# core: they are installed beside the first suites, and the benchmarks' suite waits for
# them (or, when that failed, installs them again and shows why).
(source scripts/test-lib.sh && npm_tree bench/mcp) >/dev/null 2>&1 &

failed=()
for suite in scripts/test.d/*.sh; do
  echo "== ${suite}"
  began=$SECONDS
  bash "$suite" || failed+=("$(basename "$suite" .sh)")
  echo "-- ${suite} took $((SECONDS - began)) s (the whole run so far: ${SECONDS} s)"
done
node scripts/test-summary.mjs "$VANTREL_TEST_RUN/results" "${failed[@]}"
((${#failed[@]} == 0))
