#!/usr/bin/env bash
# Builds the Debian package of the program (the 'default' preset, through CPack) and checks it:
# lintian without errors, the desktop entry and the AppStream metainfo valid, and an install into a scratch
# root that holds the program's files. Not part of the test run.
#
#   bash scripts/package.sh [-jN]          the package lands in build/package/
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:--j4}

# The checkers come from Debian; installed when missing, as scripts/install-deps.sh does for the build.
tools=(dpkg-dev lintian desktop-file-utils appstream file)
missing=()
for p in "${tools[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -eq 0 ] || sudo="sudo"
  echo "package: installing ${missing[*]}" >&2
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

bash scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default "$jobs"

out=build/package
rm -rf "$out"
mkdir -p "$out"
(cd "$out" && cpack --config ../default/CPackConfig.cmake -G DEB >cpack.log) ||
  { cat "$out/cpack.log" >&2; exit 1; }
deb=$(ls "$out"/*.deb)
echo "package: $deb ($(du -k "$deb" | cut -f1) KiB)"
dpkg-deb --field "$deb" Package Version Installed-Size Depends

echo "package: lintian"
# Errors fail the package; warnings and notes are shown.
lintian --fail-on error --tag-display-limit 0 "$deb"

root="$out/root"
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
touch "$root/var/lib/dpkg/status"
# Without the dependencies and triggers of a real system: the scratch root only shows what lands where.
dpkg --root="$root" --force-depends --force-script-chrootless --no-triggers -i "$deb" >"$out/dpkg.log" 2>&1 ||
  { cat "$out/dpkg.log" >&2; exit 1; }
echo "package: installed into $root"
status=0
desktop=$(ls "$root"/usr/share/applications/*.desktop)
metainfo=$(ls "$root"/usr/share/metainfo/*.metainfo.xml)
id=$(basename "$desktop" .desktop)
for f in usr/bin/corvana "usr/share/applications/$id.desktop" "usr/share/metainfo/$id.metainfo.xml" \
         "usr/share/mime/packages/$id.xml" "usr/share/icons/hicolor/scalable/apps/$id.svg" \
         usr/share/icons/hicolor/{16x16,22x22,24x24,32x32,48x48,64x64,128x128,256x256,512x512}/apps/"$id.png" \
         usr/share/doc/corvana/manual/index.htm usr/share/doc/corvana/copyright usr/share/doc/corvana/changelog.gz; do
  if [ -e "$root/$f" ]; then echo "  /$f"; else echo "  missing: /$f" >&2; status=1; fi
done

echo "package: desktop-file-validate"
desktop-file-validate "$desktop"
echo "package: appstreamcli validate"
appstreamcli validate --no-net --explain "$metainfo"
# The program makes its application object before it reads its options, so even --version needs a display.
QT_QPA_PLATFORM=offscreen "$root/usr/bin/corvana" --version
exit $status
