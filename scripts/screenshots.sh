#!/bin/bash
# Writes PNG pictures of the widget kit (EQ editor, plots, meters, pie, slider, editors, tables and
# delegates) into a folder, default build/screenshots, by running zangui_gallery under Xvfb.
# Usage: scripts/screenshots.sh [folder]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screenshots}
cmake --preset test >/dev/null
CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-3} cmake --build --preset test --target zangui_gallery >/dev/null
# The test preset builds with sanitizers; Qt's own exit-time leaks are no news here.
ASAN_OPTIONS=detect_leaks=0 xvfb-run -a -s "-screen 0 1280x1024x24" build/test/gallery/zangui_gallery "$out"
echo "pictures in $out"
