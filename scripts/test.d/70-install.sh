#!/usr/bin/env bash
# The README's run command started again with nothing changed, and `cmake --install`
# of that release build into a temporary prefix, both with real windows on a virtual X
# server. The run command builds build/release as a user's start does.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/test-lib.sh
npm_tree scripts/tests
node_reporters node
cd scripts/tests
xvfb-run -a -s "-screen 0 1600x900x24" node --test "${reporters[@]}" --test-concurrency=1 \
  run-command.test.mjs install.test.mjs
