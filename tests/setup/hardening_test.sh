#!/usr/bin/env bash
# The programs the Debian package carries are built with Debian's hardening: relocations read-only
# and bound at start (RELRO, BIND_NOW) and, in an optimised build without the sanitizers, fortified
# calls of the C library (its __*_chk functions). The package strips them, which keeps all of it.
#   hardening_test.sh ON|OFF (fortified calls expected) PROGRAM...
set -euo pipefail
fortified="$1"
shift
command -v readelf >/dev/null || { echo "readelf is missing (binutils)"; exit 1; }
for program in "$@"; do
  name=$(basename "$program")
  # Read whole first: grep -q leaving early would stop readelf with SIGPIPE under pipefail.
  dynamic=$(readelf -dW "$program")
  headers=$(readelf -lW "$program")
  symbols=$(readelf --dyn-syms -W "$program")
  grep -Eq '\(FLAGS\).*BIND_NOW|\(FLAGS_1\).* NOW( |$)' <<<"$dynamic" \
    || { echo "$name: relocations are not bound at start (no BIND_NOW)"; exit 1; }
  grep -q GNU_RELRO <<<"$headers" \
    || { echo "$name: no read-only relocations (no GNU_RELRO)"; exit 1; }
  if [ "$fortified" = ON ]; then
    grep -Eq ' __[a-z0-9_]+_chk(@| |$)' <<<"$symbols" \
      || { echo "$name: no fortified call of the C library"; exit 1; }
  fi
done
echo "hardened: $*"
