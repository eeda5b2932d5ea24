#!/bin/bash
# Writes PNG pictures of the widget kit (EQ editor, plots, meters, pie, slider, editors, tables,
# delegates, overlays and the preset list) into a folder, default build/screenshots, by running
# zangui_gallery under Xvfb twice: at scale 1 into the folder itself and at scale 2 (a 192-DPI font)
# into its "scale2".
# Usage: scripts/screenshots.sh [folder]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screenshots}
cmake --preset test >/dev/null
CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-3} cmake --build --preset test --target zangui_gallery >/dev/null
# The test preset builds with sanitizers; Qt's own exit-time leaks are no news here.
export ASAN_OPTIONS=detect_leaks=0
# gallery <font DPI> <folder>
gallery() {
    xvfb-run -a -s "-screen 0 1920x1200x24" env QT_FONT_DPI="$1" build/test/gallery/zangui_gallery "$2"
}
gallery 96 "$out"
gallery 192 "$out/scale2"
echo "pictures in $out (scale 1) and $out/scale2 (scale 2)"
