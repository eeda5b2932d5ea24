#!/usr/bin/env bash
# Builds and runs every test: installs missing packages, builds the 'test' preset (ASan+UBSan)
# and runs CTest inside a private network namespace, so that no test can reach beyond loopback.
# With --release first, the tests are built into the program's own build (the 'default' preset,
# optimised, no sanitizers) and run there: the shipped code's rounding and timing get tested too. Then,
# unless a CTest selection was given, every test executable runs once more whole, in one process (the
# 'whole' label, in parallel as CTest runs), so that state one suite leaves to the next cannot hide.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=test
configure=(cmake --preset test)
if [ "${1:-}" = "--release" ]; then
  shift
  preset=default
  # The program's preset leaves the suites out; scripts/run.sh turns them off again, which keeps
  # every object and only drops the test targets from its build.
  configure=(cmake --preset default -DCORVANA_BUILD_TESTS=ON -DCORVANA_WHOLE_TESTS=ON)
  [ $# -eq 0 ] && export CORVANA_WHOLE_PASS=1
fi

bash scripts/install-deps.sh
"${configure[@]}" >/dev/null
cmake --build --preset "$preset"

jobs=$(nproc)
ctest_cmd=(ctest --preset "$preset" -j "$jobs" -LE whole "$@")

# A private namespace has only 'lo', and that starts down. Inside it, and only there, a veth pair on
# 10.77.0.0/24 serves the one test of discovery by broadcast (it skips wherever the pair is missing).
# As real root, tcpdump records the datagrams on the pair and a reader checks that each is a version-2
# ping to the pair's broadcast address; under 'unshare -rn' tcpdump cannot switch to its capture user.
capture="$PWD/build/$preset/broadcast-pings.pcap"
in_namespace='
ip link set lo up
if ip link add cvtest0 type veth peer name cvtest1 2>/dev/null; then
  ip addr add 10.77.0.1/24 dev cvtest0 && ip addr add 10.77.0.2/24 dev cvtest1 &&
    ip link set cvtest0 up && ip link set cvtest1 up && export CORVANA_TEST_VETH_NET=10.77.0.0/24
fi
dump=
if [ -n "$CORVANA_CAPTURE" ] && [ -n "$CORVANA_TEST_VETH_NET" ] && command -v tcpdump >/dev/null; then
  rm -f "$CORVANA_CAPTURE"
  tcpdump -i cvtest0 -U -w "$CORVANA_CAPTURE" udp port 5001 2>/dev/null &
  dump=$!
  sleep 1
fi
"$@"; rc=$?
if [ -n "$dump" ]; then
  sleep 1; kill "$dump"; wait "$dump" 2>/dev/null
  /usr/bin/python3 scripts/check-broadcast-pings.py "$CORVANA_CAPTURE" || rc=1
fi
if [ -n "$CORVANA_WHOLE_PASS" ]; then
  echo "Every test executable whole, in one process:"
  ctest --preset default -j "$(nproc)" -L whole || rc=1
fi
exit $rc'
isolated() { unshare "$@" sh -c "$in_namespace" sh "${ctest_cmd[@]}"; }

if [ "$(id -u)" -eq 0 ] && unshare -n true 2>/dev/null; then
  CORVANA_CAPTURE="$capture" isolated -n
elif unshare -rn true 2>/dev/null; then
  isolated -rn
else
  echo "warning: cannot create a private network namespace; running the tests in the host's namespace" >&2
  rc=0
  "${ctest_cmd[@]}" || rc=1
  if [ -n "${CORVANA_WHOLE_PASS:-}" ]; then
    ctest --preset default -j "$jobs" -L whole || rc=1
  fi
  exit $rc
fi
