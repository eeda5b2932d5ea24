#!/usr/bin/env bash
# Builds the program (the 'default' preset) and starts it; arguments are passed on to it.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
exec ./build/default/app/corvana "$@"
