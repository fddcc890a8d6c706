#!/usr/bin/env bash
# The tool server driven by the official MCP client and by raw protocol lines. Uses the
# vantrel-mcp and vantrel-test-migrate that 10-native.sh built in build/test.
set -euo pipefail
cd "$(dirname "$0")/../.."
source scripts/test-lib.sh
root=$PWD
for bin in build/test/vantrel-mcp/vantrel-mcp build/test/host/vantrel-test-migrate; do
  [[ -x "$bin" ]] || { echo "missing $bin: run scripts/test.d/10-native.sh first" >&2; exit 1; }
done
npm_tree vantrel-mcp/tests/e2e
cd vantrel-mcp/tests/e2e
node_reporters node
VANTREL_BUILD_DIR="$root/build/test" node --test "${reporters[@]}" --test-concurrency=1 --test-timeout=120000
