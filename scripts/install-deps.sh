#!/usr/bin/env bash
# Installs the Debian 12 packages Corvana builds, tests and benchmarks with.
# Quiet when everything is present; needs root (or sudo) only when something is missing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build ccache g++ clang lld pkg-config
  # program libraries
  qtbase5-dev qtbase5-dev-tools libqt5serialport5-dev libqt5svg5-dev libqt5sql5-sqlite
  libqt5opengl5-dev libqwt-qt5-dev libquazip1-qt5-dev
  libboost-dev libboost-math-dev libarmadillo-dev libcereal-dev rapidjson-dev libssl-dev libsqlite3-dev
  # tests, benchmarks, fixtures
  libgtest-dev libgmock-dev libbenchmark-dev libfftw3-dev
  socat sqlite3 tftp-hpa xvfb xauth iproute2 util-linux tcpdump poppler-utils
  python3-numpy python3-scipy
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
