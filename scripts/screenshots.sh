#!/bin/bash
# Writes PNG pictures of the widget kit (zangui_gallery: EQ editor, plots, meters, pie, slider, editors,
# tables, delegates, overlays, the preset list and the control-panel widgets) and of the windows and
# dialogs (app_gallery: one folder per app folder) into a folder, default build/screenshots, by running both
# galleries under Xvfb twice: at scale 1 into the folder itself (the windows' into its "app") and at scale 2
# (a 192-DPI font) into its "scale2". The window gallery fails when an image the style names cannot be read.
# Usage: scripts/screenshots.sh [folder]
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-build/screenshots}
cmake --preset test >/dev/null
CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-3} cmake --build --preset test --target zangui_gallery app_gallery >/dev/null
# The test preset builds with sanitizers; Qt's own exit-time leaks are no news here.
export ASAN_OPTIONS=detect_leaks=0
# run <program> <font DPI> <folder>
run() {
    xvfb-run -a -s "-screen 0 1920x1200x24" env QT_FONT_DPI="$2" "build/test/gallery/$1" "$3"
}
run zangui_gallery 96 "$out"
run app_gallery 96 "$out/app"
run zangui_gallery 192 "$out/scale2"
run app_gallery 192 "$out/scale2/app"
echo "pictures in $out (scale 1) and $out/scale2 (scale 2); the windows' in app/ of each"
