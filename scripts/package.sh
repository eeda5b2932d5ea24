#!/usr/bin/env bash
# Builds the Debian package of the program (the 'default' preset, through CPack) and checks it:
# lintian without errors or warnings, the desktop entry and the AppStream metainfo valid, and an install into
# a scratch root that holds the program's files. Not part of the test run.
#
#   bash scripts/package.sh [-jN] [--development-key]     the package lands in build/package/
#
# The firmware key is CORVANA_FIRMWARE_KEY_BASE64 of the environment, else the build's. A package built
# with the development key cannot read released firmware images: it is refused unless --development-key
# says that is meant (a package for trying the program).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=-j4
development_key_allowed=no
for argument in "$@"; do
  case $argument in
    -j*) jobs=$argument ;;
    --development-key) development_key_allowed=yes ;;
    *) echo "package: unknown argument $argument (usage: package.sh [-jN] [--development-key])" >&2; exit 2 ;;
  esac
done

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
key_setting=()
[ -n "${CORVANA_FIRMWARE_KEY_BASE64:-}" ] && key_setting=(-DCORVANA_FIRMWARE_KEY_BASE64="$CORVANA_FIRMWARE_KEY_BASE64")
cmake --preset default "${key_setting[@]}" >/dev/null
development_key=$(sed -n 's/^set(_corvana_development_fw_key "\(.*\)")$/\1/p' qel/CMakeLists.txt)
built_key=$(sed -n 's/^CORVANA_FIRMWARE_KEY_BASE64:STRING=//p' build/default/CMakeCache.txt)
if [ -z "$development_key" ] || [ -z "$built_key" ]; then
  echo "package: cannot tell which firmware key the build holds" >&2; exit 1
fi
if [ "$built_key" = "$development_key" ]; then
  key_summary="the development firmware key (released firmware images cannot be read)"
  if [ $development_key_allowed != yes ]; then
    echo "package: refused: the build holds the development firmware key; set CORVANA_FIRMWARE_KEY_BASE64 to the" \
         "key of the released images, or pass --development-key for a package to try the program" >&2
    exit 1
  fi
else
  key_summary="a firmware key of its own (not the development key)"
fi
cmake --build --preset default "$jobs"

out=build/package
rm -rf "$out"
mkdir -p "$out"
(cd "$out" && cpack --config ../default/CPackConfig.cmake -G DEB >cpack.log) ||
  { cat "$out/cpack.log" >&2; exit 1; }
deb=$(ls "$out"/*.deb)
echo "package: $deb ($(du -k "$deb" | cut -f1) KiB)"
dpkg-deb --field "$deb" Package Version Installed-Size Depends

echo "package: firmware key: $key_summary"

echo "package: lintian"
# Errors and warnings fail the package; the pedantic tags are counted, for the record.
lintian --fail-on error,warning --tag-display-limit 0 "$deb"
echo "package: lintian --pedantic: $(lintian --pedantic --tag-display-limit 0 "$deb" | grep -c '^P:' || true) pedantic tags"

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
         usr/share/corvana/manual/index.htm usr/share/doc/corvana/manual/index.htm usr/share/man/man1/corvana.1.gz \
         usr/share/doc/corvana/copyright usr/share/doc/corvana/changelog.gz; do
  if [ -e "$root/$f" ]; then echo "  /$f"; else echo "  missing: /$f" >&2; status=1; fi
done

echo "package: desktop-file-validate"
desktop-file-validate "$desktop"
echo "package: appstreamcli validate"
appstreamcli validate --no-net --explain "$metainfo"
ls "$root"/usr/share/corvana/demo-projects/*.jovp >/dev/null 2>&1 || { echo "  missing: the demo projects" >&2; status=1; }
# The version needs no display.
env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/corvana" --version
echo "package: summary: $(basename "$deb"), $(du -k "$deb" | cut -f1) KiB, built with $key_summary"
exit $status
