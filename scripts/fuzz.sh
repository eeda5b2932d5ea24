#!/usr/bin/env bash
# Fuzzes one built target on a working copy of its seeds, so that the tracked seeds in
# fuzz/corpus/<name> stay as they are: the seeds are copied into build/fuzz/corpus/<name> (ignored by
# git), which keeps the inputs found there for the next run; findings (crash-*, timeout-*, leak-*,
# oom-*) go to build/fuzz/findings/<name>/. Build first; several targets may run side by side.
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

target=build/fuzz/fuzz/${name}_fuzz
if [ ! -x "$target" ]; then
  echo "no $target: build the fuzz preset first (cmake --preset fuzz && cmake --build --preset fuzz)" >&2
  exit 2
fi

# Input length and memory per target, by what its format holds: wire records are a packet, images and
# descriptions a few times their largest real file. Without a bound, libFuzzer grows inputs until a
# parser's own memory use (Qt's JSON and XML readers) ends the run as a false out-of-memory finding.
# Options given on the command line come later and win.
case $name in
  tftprequest|v2header|v1classifier|livecmdgroup|monitoring|devicenotification|devicerecords|devicelistanswers|cusconvalues|aescrypt|firmwaremanifest)
    limits=(-max_len=4096 -rss_limit_mb=1024) ;;
  v1blocktransfer|v2blocktransfer|fwdecrypt|beamblob|imagecontainer)
    limits=(-max_len=16384 -rss_limit_mb=1024) ;;
  jovmapper|daxovermapper|daglobalmapper|tqromapper|frq|crp|mls|dat|spk|geomjson|listenerareas|cusconlist|cuscondefinition|cusconfile|dsddescription|xovpresetlib|faxreader)
    limits=(-max_len=65536 -rss_limit_mb=2048) ;;
  vykmapper|slipdecoder|projectdb|scenariofile|persistentobject|presetlibindex|virtualdevices)
    limits=(-max_len=131072 -rss_limit_mb=2048) ;;
  presetxml|firtext)
    limits=(-max_len=262144 -rss_limit_mb=2048) ;;
  *)
    limits=(-max_len=65536 -rss_limit_mb=2048) ;;
esac

work=build/fuzz/corpus/$name
findings=build/fuzz/findings/$name
mkdir -p "$work" "$findings"
cp "$seeds"/* "$work"/
exec "$target" -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix="$findings/" "${limits[@]}" "$@" "$work"
