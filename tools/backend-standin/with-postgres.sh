#!/usr/bin/env bash
# Runs a command with a throwaway Debian PostgreSQL cluster for the backend
# stand-in: reachable only through a Unix socket in a temporary folder (no TCP
# port), trust authentication, removed afterwards. The command finds the
# cluster in VANTREL_STANDIN_DATABASE_URL.
#   tools/backend-standin/with-postgres.sh COMMAND [ARGS...]
set -euo pipefail
pg_bin="$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -1)"
dir="$(mktemp -d /tmp/vantrel-standin-pg.XXXXXX)"

# PostgreSQL refuses to run as root; as root, the cluster belongs to "postgres".
as_owner() { if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
if [ "$(id -u)" = 0 ]; then chown postgres: "$dir"; fi

cleanup() {
  as_owner "$pg_bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap cleanup EXIT

as_owner "$pg_bin/initdb" -D "$dir/data" --auth=trust -U postgres >/dev/null
as_owner "$pg_bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" \
  -o "-c listen_addresses='' -k $dir" -w start >/dev/null
as_owner "$pg_bin/createdb" -h "$dir" -U postgres standin

export VANTREL_STANDIN_DATABASE_URL="postgresql://postgres@/standin?host=$dir"
"$@"
