#!/usr/bin/env bash
# Fuzzes one target on a working copy of its seeds, so that the tracked seeds in fuzz/corpus/<name>
# stay as they are: the seeds are copied into build/fuzz/corpus/<name> (ignored by git), which keeps
# the inputs found there for the next run; findings (crash-*, timeout-*, leak-*, oom-*) go to
# build/fuzz/findings/<name>/.
#   scripts/fuzz.sh <name> [seconds] [libFuzzer options...]    e.g. scripts/fuzz.sh jovmapper 60
set -euo pipefail
cd "$(dirname "$0")/.."

if [ $# -lt 1 ]; then
  echo "usage: scripts/fuzz.sh <name> [seconds] [libFuzzer options...]" >&2
  exit 2
fi
name=${1%_fuzz}
seconds=${2:-300}
shift $(( $# < 2 ? $# : 2 ))
seeds=fuzz/corpus/$name
if [ ! -d "$seeds" ]; then
  echo "no seeds in $seeds" >&2
  exit 2
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${name}_fuzz"

work=build/fuzz/corpus/$name
findings=build/fuzz/findings/$name
mkdir -p "$work" "$findings"
cp "$seeds"/* "$work"/
exec "build/fuzz/fuzz/${name}_fuzz" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$findings/" "$@" "$work"
