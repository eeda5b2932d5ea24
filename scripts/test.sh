#!/usr/bin/env bash
# Builds and runs every test: installs missing packages, builds the 'test' preset (ASan+UBSan)
# and runs CTest inside a private network namespace, so that no test can reach beyond loopback.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset test >/dev/null
cmake --build --preset test

jobs=$(nproc)
ctest_cmd=(ctest --preset test -j "$jobs" "$@")

# A private namespace has only 'lo', and that starts down.
isolated() { unshare "$@" sh -c 'ip link set lo up && exec "$0" "$@"' "${ctest_cmd[@]}"; }

if [ "$(id -u)" -eq 0 ] && unshare -n true 2>/dev/null; then
  isolated -n
elif unshare -rn true 2>/dev/null; then
  isolated -rn
else
  echo "warning: cannot create a private network namespace; running the tests in the host's namespace" >&2
  "${ctest_cmd[@]}"
fi
