#!/bin/sh
# xthost run --window on a display server of its own (Xvfb), worked with
# real X events (xdotool), as a person works it. One case an invocation:
#
#   sh window_screen_test.sh BUILD_DIR SOURCE_DIR CASE
#
#   appears        the layout window appears; a click on a box selects it;
#                  a click on the pasteboard selects none
#   double-click   with the generation-7 build a double-click on the
#                  selected picture box opens its picture window
#   style-menu     the Style menu's item opens the reference build's window;
#                  a click on a step button steps, the Units pop-up changes
#                  the dimensions row, Escape closes
#   screenshot     a screenshot of the picture window equals the PNG
#                  snapshot of the same state
#
# Exit 77 (skipped) with the reason when no display server can be started
# or a tool it needs is missing; everything it writes is in a temporary
# folder of its own, its HOME and XDG folders and its session bus included.
set -u
build=$1
source=$2
case=$3

skip() { echo "SKIPPED: $*"; exit 77; }
fail() {
    echo "FAILED ($case): $*"
    [ -f "$tmp/out.txt" ] && { echo "--- xthost's output:"; cat "$tmp/out.txt"; }
    [ -f "$tmp/err.txt" ] && { echo "--- its errors:"; cat "$tmp/err.txt"; }
    exit 1
}

for tool in Xvfb xdotool import compare convert; do
    command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed (scripts/install-deps.sh)"
done

tmp=$(mktemp -d)
xvfb_pid=""
bus_pid=""
app_pid=""
cleanup() {
    # Only the processes this script started, each by its id.
    [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null
    [ -n "$bus_pid" ] && kill "$bus_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

export HOME="$tmp/home"
export XDG_CONFIG_HOME="$HOME/.config" XDG_DATA_HOME="$HOME/.local/share"
export XDG_STATE_HOME="$HOME/.local/state" XDG_CACHE_HOME="$HOME/.cache"
export XDG_RUNTIME_DIR="$tmp/runtime"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export NO_AT_BRIDGE=1 GDK_BACKEND=x11

# A free display number, chosen by the server itself.
Xvfb -displayfd 3 -screen 0 1400x1000x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.log" &
xvfb_pid=$!
i=0
while [ ! -s "$tmp/display" ]; do
    i=$((i + 1))
    if [ $i -gt 100 ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
        skip "no display server could be started: $(head -c 300 "$tmp/xvfb.log")"
    fi
    sleep 0.1
done
export DISPLAY=":$(tr -d '\n' <"$tmp/display")"

# A session bus of its own, so nothing reaches the real desktop's.
if command -v dbus-daemon >/dev/null 2>&1; then
    dbus-daemon --session --fork --print-address=1 --print-pid=1 >"$tmp/bus" 2>/dev/null
    export DBUS_SESSION_BUS_ADDRESS="$(sed -n 1p "$tmp/bus")"
    bus_pid=$(sed -n 2p "$tmp/bus")
else
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$tmp/no-bus"
fi

xthost="$build/bin/xthost"
layout="$source/examples/sample-layout.json"

# Starts xthost run LAYOUT --window ARGS... in the background, its output in
# out.txt, and waits for its layout window.
start() {
    "$xthost" run "$layout" --window --config-home "$HOME/.config" "$@" \
        >"$tmp/out.txt" 2>"$tmp/err.txt" &
    app_pid=$!
    wait_for "^layout window \".*\" shown as X window"
    wait_for "^box 1 at"
}

# Waits (up to 20 s) until xthost has printed a line matching the pattern.
wait_for() {
    i=0
    while ! grep -q -- "$1" "$tmp/out.txt" 2>/dev/null; do
        i=$((i + 1))
        [ $i -gt 200 ] && fail "waited in vain for \"$1\""
        kill -0 "$app_pid" 2>/dev/null || { sleep 0.2; grep -q -- "$1" "$tmp/out.txt" && return 0;
                                            fail "xthost ended before \"$1\""; }
        sleep 0.1
    done
}

# The screen point xthost printed for a box ("box N at X Y").
box_at() { sed -n "s/^box $1 at \([0-9-]*\) \([0-9-]*\)$/\1 \2/p" "$tmp/out.txt" | head -n 1; }
menu_at() { sed -n "s/^menu \"$1\" at \([0-9-]*\) \([0-9-]*\)$/\1 \2/p" "$tmp/out.txt" | head -n 1; }
# The X window and the screen place of the window `id` shown last.
window_xid() { sed -n "s/^window $1 .* shown as X window \([0-9]*\) at .*/\1/p" "$tmp/out.txt" | tail -n 1; }
window_origin() { sed -n "s/^window $1 .* shown as X window [0-9]* at \([0-9-]*\) \([0-9-]*\)$/\1 \2/p" "$tmp/out.txt" | tail -n 1; }
# A real click at the centre of item ITEM (its rectangle from the plug-in's
# window description) of window 23334.
click_item() {
    set -- $(sed -n "s/^item $1 [a-z]* \([0-9]*\) \([0-9]*\) \([0-9]*\) \([0-9]*\).*/\1 \2 \3 \4/p" \
        "$source/resources/ZorvanePro4.nib" | head -n 1)
    set -- "$@" $(window_origin 23334)
    xdotool mousemove $(($5 + $1 + $3 / 2)) $(($6 + $2 + $4 / 2)) click 1
}
# Closes the layout window from its File menu's shortcut; xthost must end
# cleanly.
quit() {
    xdotool windowfocus --sync "$(sed -n 's/^layout window ".*" shown as X window //p' "$tmp/out.txt")"
    xdotool key ctrl+w
    wait "$app_pid" || fail "xthost ended with status $?"
    app_pid=""
    [ -s "$tmp/err.txt" ] && fail "xthost wrote errors"
    return 0
}

case "$case" in
appears)
    start
    xid=$(sed -n 's/^layout window ".*" shown as X window //p' "$tmp/out.txt")
    name=$(xdotool getwindowname "$xid")
    [ "$name" = "$(sed -n 's/^layout window "\(.*\)" shown as X window .*/\1/p' "$tmp/out.txt")" ] ||
        fail "the layout window is named \"$name\""
    xdotool mousemove $(box_at 2) click 1
    wait_for "^selected box 2$"
    # The pasteboard left of the page.
    set -- $(box_at 2)
    xdotool mousemove 10 "$2" click 1
    wait_for "^no box selected$"
    xdotool mousemove $(box_at 1) click 1
    wait_for "^selected box 1$"
    grep -q "the plug-in took the click" "$tmp/out.txt" && fail "a single click opened a window"
    quit
    ;;
double-click)
    start --plugin "$build/bundles/ZorvanePro35.bundle/ZorvanePro35"
    xdotool mousemove $(box_at 2) click 1
    wait_for "^selected box 2$"
    xdotool mousemove $(box_at 1) click --repeat 2 --delay 80 1
    wait_for "^selected box 1$"
    wait_for "^window 23334 .* shown as X window"
    wait_for "19 static text     \"cover.tif\""
    xdotool windowfocus --sync "$(window_xid 23334)"
    xdotool key Escape
    wait_for "^window 23334 closed"
    # The plug-in took the second click: the host never saw it.
    wait_for "the plug-in took the click"
    quit
    ;;
style-menu)
    start
    xdotool mousemove $(menu_at Style) click 1
    sleep 0.5
    # The plug-in's item is the menu's last.
    xdotool key Up Return
    wait_for "^chose \"Tolme Zorvane Pro…\"$"
    wait_for "^window 23334 .* shown as X window"
    wait_for "43 static text     \"Spread 1 - Image 1 of 2\""
    click_item 41
    wait_for "43 static text     \"Spread 1 - Image 2 of 2\""
    wait_for "19 static text     \"portrait.jpg\""
    # Units: the pop-up's menu, its third row below the separator.
    click_item 35
    sleep 0.5
    xdotool key Down Down Down Return
    wait_for "35 pop-up          \"Millimetres\""
    wait_for "24 static text     \"8.128 x 12.192 mm\""
    xdotool windowfocus --sync "$(window_xid 23334)"
    xdotool key Escape
    wait_for "^window 23334 closed"
    quit
    ;;
screenshot)
    mkdir -p "$tmp/snapshots"
    cat >"$tmp/shot.session" <<'EOF'
select 1
menu style
choose "Tolme Zorvane Pro…"
click 41
choose 35 "Points"
snapshot shot
wait 600
close
EOF
    "$xthost" run "$layout" --window --config-home "$HOME/.config" --script "$tmp/shot.session" \
        --snapshot "$tmp/snapshots" >"$tmp/out.txt" 2>"$tmp/err.txt" &
    app_pid=$!
    wait_for "^> wait 600"
    import -window "$(window_xid 23334)" "$tmp/screen.png" || fail "no screenshot"
    # The snapshot's content, inside its frame of 1 pixel and title bar of 22.
    size=$(identify -format "%wx%h" "$tmp/screen.png")
    convert "$tmp/snapshots/shot.png" -crop "$size+1+23" +repage "$tmp/content.png"
    [ "$(identify -format "%wx%h" "$tmp/snapshots/shot.png")" = \
      "$(echo "$size" | awk -Fx '{print $1 + 2 "x" $2 + 24}')" ] || fail "the snapshot is not the window's size"
    differ=$(compare -metric AE "$tmp/content.png" "$tmp/screen.png" "$tmp/diff.png" 2>&1)
    [ "$differ" = "0" ] || fail "$differ pixels differ between the screen and the snapshot"
    wait "$app_pid" || fail "the script failed"
    app_pid=""
    ;;
*)
    fail "no case $case"
    ;;
esac
echo "passed: $case"
