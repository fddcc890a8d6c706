#!/usr/bin/env bash
# Every benchmark under bench/ once, quickly (its smallest sizes, one round): a check that
# each still runs to its end and prints its figures, so a renamed test helper, a missing
# import or a program no build makes is seen. Times are never judged. Comes last: it
# reuses the builds of the suites before (ui/dist, build/ui-e2e, build/release).
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/test-lib.sh
bash scripts/bench.sh --quick --junit "$(junit bench)"
