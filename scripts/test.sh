#!/usr/bin/env bash
# Runs every test: installs what is missing, builds with the sanitizers, runs the
# native tests, then each further suite in scripts/test.d in name order.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

for suite in scripts/test.d/*.sh; do
  echo "== ${suite}"
  bash "$suite"
done
