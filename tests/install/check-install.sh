#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a desktop and a software centre read from it.
set -u
build=$1
id=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# scripts/ensure-deps installs the validators and tools below, so a missing one fails the check: an install
# check that silently did not run is no check. QV_SKIP_REAL_PARTS=1 skips it instead, for a developer who
# chooses to.
for tool in desktop-file-validate appstreamcli readelf file ldd; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    if [ "${QV_SKIP_REAL_PARTS:-}" = 1 ]; then
      echo "SKIP: $tool is not installed (QV_SKIP_REAL_PARTS=1)"
      exit 77
    fi
    fail "$tool is not installed (scripts/ensure-deps installs it; QV_SKIP_REAL_PARTS=1 skips)"
  fi
done

cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1 || { cat "$prefix.log"; fail "cmake --install"; }
rm -f "$prefix.log"

desktop="$prefix/share/applications/$id.desktop"
metainfo="$prefix/share/metainfo/$id.metainfo.xml"
[ -f "$desktop" ] || fail "no desktop entry $desktop"
[ -f "$metainfo" ] || fail "no AppStream data $metainfo"
desktop-file-validate "$desktop" || fail "desktop-file-validate $desktop"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate $metainfo"

entry() { sed -n "s/^$1=//p" "$desktop"; }
grep -q '^Categories=.*Education;' "$desktop" || fail "Categories lack Education"
[ "$(entry Icon)" = "$id" ] || fail "Icon=$(entry Icon), expected $id"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" || fail "metainfo does not launch $id.desktop"
for size in 16 24 32 48 64 128 256 512; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$icon" ] || fail "no ${size}px icon"
  file "$icon" | grep -q "$size x $size" || fail "$icon is not $size x $size: $(file -b "$icon")"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"

exe="$prefix/bin/$(entry Exec | cut -d' ' -f1)"
[ -x "$exe" ] || fail "Exec names $exe, which is not installed"
[ -x "$prefix/bin/quorvant-demo-backend" ] || fail "demo backend not installed"
# The run path is relative to the program, never the build folder.
runpath=$(readelf -d "$exe" | sed -n 's/.*(RUNPATH).*\[\(.*\)\]/\1/p')
case "$runpath" in
  *"$build"*|"") fail "run path of the installed program is '$runpath'" ;;
esac
# The sound player is a module loaded with the first sound: installed beside the App library (where the
# program's run path finds it), finding its own libraries, and not loaded at start.
module=$(find "$prefix" -name libQvAudioPlayer.so)
[ -n "$module" ] && [ -f "$(dirname "$module")/libApp.so" ] || fail "the sound module is not beside the App library"
missing=$(env -u LD_LIBRARY_PATH ldd "$module" | grep 'not found')
[ -z "$missing" ] || fail "the sound module lacks: $missing"
! readelf -d "$exe" "$(dirname "$module")/libApp.so" | grep -q 'NEEDED.*Multimedia' || fail "Qt Multimedia is loaded at start"

# The installed program finds its library and QML module by itself and draws its first screen.
runtime=$(mktemp -d -p "$prefix")
chmod 700 "$runtime"
out=$(env -u LD_LIBRARY_PATH -u QML_IMPORT_PATH -u QML2_IMPORT_PATH -u DISPLAY -u WAYLAND_DISPLAY \
        -u DBUS_SESSION_BUS_ADDRESS HOME="$prefix" XDG_RUNTIME_DIR="$runtime" QV_EXIT_AFTER_FIRST_FRAME=0 \
        timeout 60 "$exe" 2>&1)
echo "$out" | grep -q '^first frame$' || { echo "$out"; fail "the installed program did not show its first screen"; }
echo "install ok: $id in $prefix"
