#!/usr/bin/env bash
# install-deps.sh [LIST...]: installs the Debian packages of scripts/apt-LIST.txt that
# are missing (LIST: run, the default, or test), and Node.js with npm when no Node.js
# 20.19 or later is there. Prints one line naming what it installs; apt's own output
# goes to build/logs/apt.log. With everything present it only checks, quietly.
set -euo pipefail
cd "$(dirname "$0")/.."

node_ok() {
  command -v npm >/dev/null && node -e '
    const [major, minor] = process.versions.node.split(".").map(Number);
    process.exit(major > 20 || (major === 20 && minor >= 19) ? 0 : 1)' 2>/dev/null
}

wanted=()
for list in "${@:-run}"; do
  while read -r pkg; do
    [[ -z "$pkg" || "$pkg" == \#* ]] || wanted+=("$pkg")
  done < "scripts/apt-$list.txt"
done
node_ok || wanted+=(nodejs npm)

installed=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package}\n' "${wanted[@]}" 2>/dev/null |
  awk '$1 == "ii" { print $2 }' || true)
missing=()
for pkg in "${wanted[@]}"; do
  grep -qx -- "$pkg" <<<"$installed" || missing+=("$pkg")
done

if ((${#missing[@]})); then
  mkdir -p build/logs
  log=build/logs/apt.log
  echo "Installing Debian packages: ${missing[*]} (output in $log)"
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  if ! { "${sudo_cmd[@]}" apt-get update -o DPkg::Lock::Timeout=900 &&
         DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y \
           -o DPkg::Lock::Timeout=900 --no-install-recommends "${missing[@]}"; } >"$log" 2>&1; then
    tail -n 20 "$log" >&2
    echo "installing the Debian packages failed; the whole output is in $log" >&2
    exit 1
  fi
fi

# Debian 12's own nodejs is 18; the README says where a newer one comes from.
if ! node_ok; then
  echo "Node.js 20.19 or later with npm is needed (found $(node --version 2>/dev/null || echo none));" \
       "see \"Node.js\" in README.md" >&2
  exit 1
fi
