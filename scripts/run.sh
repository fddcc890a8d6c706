#!/usr/bin/env bash
# Installs what running needs (only what is missing), builds both programs in
# build/release (only what changed), then starts the desktop program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh run
bash scripts/build-release.sh
exec build/release/host/vantrel "$@"
