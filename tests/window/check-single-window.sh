#!/usr/bin/env bash
# A second start of the program brings the running window to the front, maps no window of its own (nor makes
# the first open one) and exits 0; a start after the first one was killed opens the window again despite the
# socket the dead one left behind.
set -u
app=$1
home=$(mktemp -d)
mkdir -m 700 "$home/run"
pids=()
trap 'for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; wait "$p" 2>/dev/null; done; rm -rf "$home"' EXIT
start() { env -u DBUS_SESSION_BUS_ADDRESS HOME="$home" XDG_RUNTIME_DIR="$home/run" "$@"; }
fail() { echo "FAIL: $*"; cat "$home"/*.log 2>/dev/null; exit 1; }
windows() { xdotool search --name '^Quorvant Teacher$' 2>/dev/null; }
wait_window() {
  for _ in $(seq 1 300); do
    id=$(windows | head -1)
    [ -n "$id" ] && return 0
    sleep 0.2
  done
  return 1
}
focused() { xdotool getwindowfocus 2>/dev/null; }
wait_focus() {
  for _ in $(seq 1 50); do
    [ "$(focused)" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

start "$app" >"$home/first.log" 2>&1 &
pids+=($!)
first=$!
wait_window || fail "no window titled 'Quorvant Teacher'"
window=$id

# Another window takes the focus.
xmessage -title qv-other-window "another program" >/dev/null 2>&1 &
pids+=($!)
other=""
for _ in $(seq 1 50); do
  other=$(xdotool search --name '^qv-other-window$' 2>/dev/null | head -1)
  [ -n "$other" ] && break
  sleep 0.1
done
[ -n "$other" ] || fail "the other window did not appear"
xdotool windowfocus --sync "$other" 2>/dev/null
wait_focus "$other" || fail "could not focus the other window"

# Every window mapped on the display from here on, however briefly: one the second start opens before it
# exits, or one the first instance opens on its request. xev reports the root's children as they map.
xev -root -event substructure >"$home/maps.log" 2>&1 &
pids+=($!)
watcher=$!
# A throw-away window shows when xev is listening (one mapped before xev listens goes unseen, so a busy
# machine may take a few); only maps after it count.
for _ in $(seq 1 10); do
  xmessage -title qv-probe-window probe >/dev/null 2>&1 &
  pids+=($!)
  probe=$!
  for _ in $(seq 1 30); do
    grep -q '^MapNotify' "$home/maps.log" && break
    sleep 0.1
  done
  kill "$probe"
  wait "$probe" 2>/dev/null
  grep -q '^MapNotify' "$home/maps.log" && break
done
grep -q '^MapNotify' "$home/maps.log" || fail "xev saw no window map on the display"
xdotool windowfocus --sync "$other" 2>/dev/null
wait_focus "$other" || fail "could not focus the other window again"
sleep 0.2
seen=$(wc -l <"$home/maps.log")

start timeout 60 "$app" >"$home/second.log" 2>&1
status=$?
[ "$status" = 0 ] || fail "second start exited with $status"
wait_focus "$window" || fail "the running window did not get the focus back (focus on $(focused))"
sleep 0.5
kill "$watcher"
wait "$watcher" 2>/dev/null
# "MapNotify event, ..." is followed by "    event 0x..., window 0x..., override ...".
mapped=$(tail -n +"$((seen + 1))" "$home/maps.log" | grep -A1 '^MapNotify' |
  sed -n 's/^ *event 0x[0-9a-f]*, window \(0x[0-9a-f]*\),.*/\1/p' | sort -u)
for w in $mapped; do
  [ "$((w))" = "$window" ] && continue
  fail "a window ($w, '$(xdotool getwindowname "$((w))" 2>/dev/null)') was mapped while the second start ran"
done
kill -0 "$first" 2>/dev/null || fail "the first instance is gone"

# A crash leaves the socket behind; the next start still opens the window.
kill -9 "$first"
wait "$first" 2>/dev/null
ls "$home/run"/*.socket >/dev/null 2>&1 || fail "expected the killed instance's socket to be left behind"
start "$app" >"$home/third.log" 2>&1 &
pids+=($!)
wait_window || fail "no window after a start following a killed instance"
echo "single window ok: second start exited 0 and focused window $window; start after a kill opened $id"
