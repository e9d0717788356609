#!/usr/bin/env bash
# Starts the program, waits for its window and checks what the window manager sees.
set -u
app=$1
home=$(mktemp -d)
env -u DBUS_SESSION_BUS_ADDRESS -u XDG_RUNTIME_DIR HOME=$home "$app" >"$home/out.log" 2>&1 &
pid=$!
trap 'kill $pid 2>/dev/null; wait $pid 2>/dev/null; rm -rf "$home"' EXIT
id=""
for _ in $(seq 1 300); do
  id=$(xdotool search --name '^Quorvant Teacher$' 2>/dev/null | head -1)
  [ -n "$id" ] && break
  sleep 0.2
done
fail() { echo "FAIL: $*"; cat "$home/out.log"; exit 1; }
[ -n "$id" ] || fail "no window titled 'Quorvant Teacher'"
sleep 0.5
geometry=$(xdotool getwindowgeometry "$id" | sed -n 's/.*Geometry: //p')
[ "$geometry" = "1440x900" ] || fail "window is $geometry, expected 1440x900"
position=$(xdotool getwindowgeometry "$id" | sed -n 's/.*Position: \([0-9-]*,[0-9-]*\).*/\1/p')
[ "$position" = "240,90" ] || fail "window at $position, expected centred at 240,90 on 1920x1080"
hints=$(xprop -id "$id" WM_NORMAL_HINTS)
echo "$hints" | grep -q 'minimum size: 1024 by 640' || fail "minimum size not 1024x640: $hints"
echo "window ok: $geometry at $position, minimum 1024x640"
