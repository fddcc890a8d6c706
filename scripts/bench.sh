#!/usr/bin/env bash
# Builds what the benchmarks need, then runs every benchmark under bench/ in turn, each
# printing its figures. A benchmark is a folder bench/NAME with a run.sh (run with bash)
# or a run.mjs (run with node), started from the repository's root; `--quick` is passed
# on to each, which then measures its smallest sizes in one round (see bench/README.md).
#
#   bash scripts/bench.sh [--quick] [--junit FILE] [NAME...]
#
# NAMEs pick benchmarks (default: all). With --junit, FILE gets one JUnit test case per
# benchmark: it passed when it ran to its end and printed its figures (times are never
# judged). Installs what is missing as the test command does and runs on a virtual X
# server of its own. Package-manager and build output goes to build/logs/; each
# benchmark's output also to build/logs/bench-NAME.txt (its error output to
# bench-NAME.stderr.txt).
set -euo pipefail
cd "$(dirname "$0")/.."

args=("$@")
quick=()
junit_file=
names=()
while (($#)); do
  case "$1" in
    --quick) quick=(--quick) ;;
    --junit) junit_file="$2"; shift ;;
    -*) echo "unknown option $1 (usage: bash scripts/bench.sh [--quick] [--junit FILE] [NAME...])" >&2; exit 2 ;;
    *) names+=("$1") ;;
  esac
  shift
done

# One virtual X server for the whole run: the start-up benchmark opens real windows, and
# every figure is taken on the same kind of display. The test tools (Xvfb, Chromium and
# others) are installed first when missing, as the test command does.
if [[ -z "${VANTREL_BENCH_XVFB:-}" ]]; then
  bash scripts/install-deps.sh run test
  VANTREL_BENCH_XVFB=1 exec xvfb-run -a -s "-screen 0 1600x900x24" bash "$0" "${args[@]}"
fi

source scripts/test-lib.sh

benches=()
for dir in bench/*/; do
  name="$(basename "$dir")"
  if [[ -f "$dir/run.sh" || -f "$dir/run.mjs" ]]; then
    ((${#names[@]} == 0)) || [[ " ${names[*]} " == *" $name "* ]] && benches+=("$name")
  else
    echo "bench/$name has no run.sh or run.mjs: not a benchmark, skipped"
  fi
done
for name in "${names[@]}"; do
  [[ " ${benches[*]} " == *" $name "* ]] || { echo "no benchmark bench/$name" >&2; exit 2; }
done

# What the benchmarks run against. Within a run of scripts/test.sh every step finds its
# work done by the suites before (npm trees and ui/dist once per run, build/ui-e2e by the
# browser tests, build/release by the run command's test) and costs seconds.
#
# An npm tree is installed only when its locked packages changed since npm last installed
# it (npm's own record, node_modules/.package-lock.json, is older than the lock file), as
# the release build does for ui/: installing again would rebuild better-sqlite3 from its
# sources for bench/mcp, and make the release build build the interface again.
for tree in ui e2e tools/backend-standin bench/mcp scripts/tests; do
  record="$tree/node_modules/.package-lock.json"
  if [[ -f "$record" && "$record" -nt "$tree/package-lock.json" && "$record" -nt "$tree/package.json" ]]; then
    touch "$VANTREL_TEST_RUN/npm-${tree//\//_}"
  fi
done
npm_tree ui e2e tools/backend-standin bench/mcp scripts/tests
echo "building the release test host and migration tool in build/ui-e2e (output in build/logs/bench-build-ui-e2e.log)"
logged bench-build-ui-e2e ui_e2e_build vantrel-testhost vantrel-test-migrate
echo "building build/release and its webkit-probe (output in build/logs/bench-build-release.log)"
logged bench-build-release bash -c 'bash scripts/build-release.sh && cmake --build build/release -j4 --target webkit-probe'

echo "load average before: $(uptime)"
xml_text() { tr -d '\000-\010\013\014\016-\037' | sed -e 's/&/\&amp;/g' -e 's/</\&lt;/g' -e 's/>/\&gt;/g' -e 's/"/\&quot;/g'; }
cases=()
failed=()
for name in "${benches[@]}"; do
  dir="bench/$name"
  if [[ -f "$dir/run.sh" ]]; then command=(bash "$dir/run.sh" "${quick[@]}"); else command=(node "$dir/run.mjs" "${quick[@]}"); fi
  # A quick pass is a check that each still runs: a hung one must not hold the run.
  ((${#quick[@]})) && command=(timeout -k 10 300 "${command[@]}")
  figures="build/logs/bench-$name.txt"
  errors="build/logs/bench-$name.stderr.txt"
  echo "== bench/$name: ${command[*]}"
  started=$EPOCHREALTIME
  # Error output shows as it comes and is kept apart: the figures are what goes to stdout.
  exec {copy}> >(tee "$errors" >&2)
  copier=$!
  set +e
  "${command[@]}" 2>&"$copy" | tee "$figures"
  status=${PIPESTATUS[0]}
  set -e
  exec {copy}>&-
  wait "$copier"
  seconds=$(awk "BEGIN { printf \"%.3f\", $EPOCHREALTIME - $started }")
  problem=
  if ((status != 0)); then
    problem="bench/$name ended with status $status"
  elif ! grep -q '[0-9]' "$figures"; then
    problem="bench/$name printed no figures"
  fi
  case="<testcase classname=\"bench\" name=\"bench/$name${quick[*]:+ ${quick[*]}} runs to its end and prints its figures\" time=\"$seconds\">"
  if [[ -n "$problem" ]]; then
    echo "FAILED: $problem" >&2
    failed+=("$name")
    case+="<failure message=\"$(xml_text <<<"$problem")\">$(cat "$figures" "$errors" | tail -n 60 | xml_text)</failure>"
  fi
  cases+=("$case</testcase>")
done
echo "load average after: $(uptime)"

if [[ -n "$junit_file" ]]; then
  {
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo "<testsuites><testsuite name=\"bench\" tests=\"${#cases[@]}\" failures=\"${#failed[@]}\">"
    printf '%s\n' "${cases[@]}"
    echo '</testsuite></testsuites>'
  } >"$junit_file"
fi
if ((${#failed[@]})); then
  echo "benchmarks that failed: ${failed[*]}" >&2
  exit 1
fi
echo "all ${#benches[@]} benchmarks ran: ${benches[*]}"
