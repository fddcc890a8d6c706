# Sourced by the suites in scripts/test.d and by scripts/bench.sh.
#
# Within one run of scripts/test.sh (VANTREL_TEST_RUN names the run's folder) each npm
# package tree is installed once and ui/dist is built once, by whichever suite needs
# it first; a suite run on its own does both itself. Every suite writes its tests'
# results as JUnit XML into the run's results/ folder, from which scripts/test.sh
# prints the run's totals.

repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [[ -z "${VANTREL_TEST_RUN:-}" ]]; then
  VANTREL_TEST_RUN="$(mktemp -d)"
  trap 'rm -rf "$VANTREL_TEST_RUN"' EXIT
  export VANTREL_TEST_RUN
fi
mkdir -p "$VANTREL_TEST_RUN/results" "$repo_root/build/logs"

# logged NAME COMMAND...: runs COMMAND with its output in build/logs/NAME.log; shows the
# log's end when it fails.
logged() {
  local log="$repo_root/build/logs/$1.log"
  shift
  if ! "$@" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "failed: $* (whole output in $log)" >&2
    return 1
  fi
}

# npm_tree DIR...: installs the locked packages of each DIR (relative to the
# repository) once per run. Under a lock of its own for each DIR, so an install begun in
# the background is waited for rather than run twice.
npm_tree() {
  local dir name
  for dir in "$@"; do
    name="npm-${dir//\//_}"
    (
      flock 9
      [[ -e "$VANTREL_TEST_RUN/$name" ]] && exit 0
      echo "npm ci in $dir (output in build/logs/$name.log)"
      cd "$repo_root/$dir" || exit 1
      logged "$name" npm ci --no-audit --no-fund || exit 1
      touch "$VANTREL_TEST_RUN/$name"
    ) 9>"$VANTREL_TEST_RUN/$name.lock"
  done
}

# ui_dist: builds the interface into ui/dist once per run.
ui_dist() {
  npm_tree ui
  [[ -e "$VANTREL_TEST_RUN/ui-dist" ]] && return 0
  echo "building ui/dist (output in build/logs/ui-dist.log)"
  (cd "$repo_root/ui" && logged ui-dist npm run build)
  touch "$VANTREL_TEST_RUN/ui-dist"
}

# ui_e2e_build TARGET...: builds TARGETs in build/ui-e2e, the release build (tests on)
# whose test host and program embed exactly ui/dist. The update endpoint points at a
# closed port on 127.0.0.1, so no start of the program reaches outside the machine.
ui_e2e_build() {
  ui_dist
  cmake -S "$repo_root" -B "$repo_root/build/ui-e2e" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVANTREL_TESTS=ON \
    -DVANTREL_SANITIZE=OFF -DVANTREL_UI_DIST="$repo_root/ui/dist" -DVANTREL_UPDATE_ENDPOINT=https://127.0.0.1:9/latest.json
  cmake --build "$repo_root/build/ui-e2e" -j"$(nproc)" --target "$@"
}

# junit NAME: the path of a results file of this suite (the file's name before ".sh").
junit() {
  echo "$VANTREL_TEST_RUN/results/$(basename "$0" .sh).$1.xml"
}

# node_reporters NAME: sets `reporters` to the options of `node --test` that report as
# usual and into the results file NAME.
node_reporters() {
  reporters=(--test-reporter=spec --test-reporter-destination=stdout
    --test-reporter=junit "--test-reporter-destination=$(junit "$1")")
}
