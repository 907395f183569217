#!/usr/bin/env bash
# The tests' throwaway server: it serves the test database on a socket in its folder with no TCP
# port, refuses a folder that holds anything, and its stop removes the folder it made and only that.
set -euo pipefail
script="$1/scripts/pg-test-server"
if ! command -v pg_config >/dev/null && ! ls /usr/lib/postgresql/*/bin/initdb >/dev/null 2>&1; then
  echo "no database server installed: skipped"
  exit 77
fi
dir=$(mktemp -d /tmp/zelvar-pgt.XXXXXX)
foreign=$(mktemp -d /tmp/zelvar-pgt.XXXXXX)
trap '"$script" stop "$dir" >/dev/null 2>&1 || true; rm -rf "$dir" "$foreign"' EXIT
fail() {
  echo "$*"
  exit 1
}

echo keep >"$foreign/keep"
! "$script" start "$foreign" 2>/dev/null || fail "started in a folder that held a file"
[ "$(ls -A "$foreign")" = keep ] || fail "start changed a folder that held a file"
! "$script" stop "$foreign" 2>/dev/null || fail "stopped a folder it did not make"
[ -f "$foreign/keep" ] || fail "stop removed a folder it did not make"

"$script" start "$dir"
[ -S "$dir/.s.PGSQL.5432" ] || fail "no socket in $dir"
got=$(psql "host=$dir user=postgres dbname=zelvartest" -Atc \
  "SELECT current_database() || '|' || current_setting('listen_addresses')")
[ "$got" = "zelvartest|" ] || fail "the server answers: $got"
"$script" stop "$dir"
[ ! -e "$dir" ] || fail "stop left $dir behind"
echo "started, served and stopped"
