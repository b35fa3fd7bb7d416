#!/usr/bin/env bash
# tools/memory_dump/memory_dump.sh [build folder] [items]
#
# What of a vault's texts the running program still holds once it is locked. It makes a vault
# of distinctive items and a text file of distinctive lines (memory_dump_values), starts the
# real program on it under Xvfb, unlocks it, searches, shows items in the inspector through
# those searches, adds the text file to the vault's box and extracts it again through the
# inspector's buttons, changes the master password through the Preferences sheet, locks it,
# dumps the process with gcore and counts every item text and every line of the file that the
# dump holds, per kind, as UTF-8 and as UTF-16. After the dump it unlocks with the new
# password, to be sure that the change was made. The resident memory is read just before and a
# moment after the lock. With TL_DUMP_UNLOCKED=1 a dump taken before the lock is counted too
# (to see that the count finds what is there); TL_DUMP_KEEP=<folder> keeps the dumps there.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD=$(cd "${1:-$ROOT/build}" && pwd)
ITEMS=${2:-1000}
VALUES=$BUILD/tools/memory_dump/memory_dump_values
PROGRAM=$BUILD/Tessaloom

if [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1600x1200x24" "$0" "$BUILD" "$ITEMS"
fi

WORK=$(mktemp -d /tmp/tl-memory-dump-XXXXXX)
PIDS=()
cleanup() {
    local pid
    for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$WORK"
}
trap cleanup EXIT

export HOME=$WORK/home
export XDG_DATA_HOME=$HOME/.local/share XDG_CONFIG_HOME=$HOME/.config XDG_RUNTIME_DIR=$WORK/run
mkdir -p "$XDG_DATA_HOME/Tessaloom" "$XDG_CONFIG_HOME/Tessaloom" "$XDG_RUNTIME_DIR"
chmod 700 "$HOME" "$XDG_DATA_HOME/Tessaloom" "$XDG_CONFIG_HOME/Tessaloom" "$XDG_RUNTIME_DIR"
# No backup notice: its sheet would hold the lock off.
printf '[General]\ntimeMachineNoticeAlreadyDisplayed=true\n' >"$XDG_CONFIG_HOME/Tessaloom/Tessaloom.conf"
PASSWORD="memory dump password"
NEW_PASSWORD="memory dump password 2"
VAULT_FOLDER=$XDG_DATA_HOME/Tessaloom
TEXT_FILE=$WORK/box-file.txt
EXTRACTED=$WORK/extracted
mkdir -p "$EXTRACTED"
"$VALUES" make "$VAULT_FOLDER/Tessaloom.vaultdb" "$PASSWORD" "$ITEMS" "$TEXT_FILE"

openbox >/dev/null 2>&1 &
PIDS+=($!)
sleep 1
"$PROGRAM" >"$WORK/program.log" 2>&1 &
PROGRAM_PID=$!
PIDS+=("$PROGRAM_PID")

rss() { awk '/^VmRSS/ { print $2 " kB" }' "/proc/$PROGRAM_PID/status"; }
# The program's visible window whose title matches $1, once it is there (a search can fail
# while windows come and go).
window() {
    local id="" tries=0
    while [ -z "$id" ]; do
        id=$(xdotool search --onlyvisible --pid "$PROGRAM_PID" --name "$1" 2>/dev/null | head -1) || true
        [ -n "$id" ] && break
        tries=$((tries + 1))
        [ "$tries" -gt 150 ] && { echo "no window named $1" >&2; exit 1; }
        sleep 0.2
    done
    echo "$id"
}
# Waits (15 s at most) until the command succeeds; fails with the words given.
wait_for() { # what-did-not-happen command...
    local what=$1 tries=0
    shift
    until "$@"; do
        tries=$((tries + 1))
        [ "$tries" -gt 75 ] && { echo "$what" >&2; exit 1; }
        sleep 0.2
    done
}
main_shown() { xdotool search --onlyvisible --pid "$PROGRAM_PID" --name '^Tessaloom$' 2>/dev/null | grep -qx "$MAIN"; }
active_is() { xdotool getactivewindow getwindowname 2>/dev/null | grep -q "$1"; }
main_hidden() { ! main_shown; }
# The shown window whose title matches $1, for clicks at places in it and for whether it is
# still there: the search by process can answer another window of that title, whose
# coordinates are not those on the screen and which stays there when the shown one goes.
framed_window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -1; }
gone() { [ -z "$(framed_window "$1")" ]; }
key() { xdotool key --clearmodifiers "$@"; sleep 0.3; }
type_text() { xdotool type --delay 20 "$1"; sleep 0.3; }
dump() { # name
    gdb -p "$PROGRAM_PID" -batch -ex "gcore $WORK/$1.core" >/dev/null 2>&1
    echo "== $1: resident $(rss)"
    "$VALUES" scan "$WORK/$1.core" "$ITEMS"
    if [ -n "${TL_DUMP_KEEP:-}" ]; then mkdir -p "$TL_DUMP_KEEP" && mv "$WORK/$1.core" "$TL_DUMP_KEEP/"; fi
}

# Unlock.
xdotool windowactivate --sync "$(window 'Password')"
type_text "$PASSWORD"
key Return
MAIN=$(window '^Tessaloom$')
xdotool windowactivate --sync "$MAIN"
sleep 1

# Searches, each followed by showing its first two items in the inspector (shown with
# Ctrl+I): a click on the first item, then the right arrow. The last search shows logins. The places are those of a fresh
# main window: the search field at the right of the bottom toolbar, the first item's icon at
# the top left of the list.
key ctrl+i
for term in zqtitle00 zqtitle01 zquser02 73519 zqnote04 zqtitle0 zqpass06 zqtitle07 zquser08; do
    xdotool windowactivate --sync "$MAIN"
    eval "$(xdotool getwindowgeometry --shell "$MAIN")"
    xdotool mousemove --window "$MAIN" $((WIDTH - 70)) $((HEIGHT - 14)) click 1
    sleep 0.3
    key ctrl+a
    type_text "$term"
    sleep 0.5
    xdotool mousemove --window "$MAIN" 254 109 click 1
    sleep 0.5
    key Right
done
sleep 1

# The box: "Box for the dump", first in the list once the search is cleared. A click on it
# shows it in the inspector and puts the main window in front; the inspector is brought back
# and its Add or Extract button (below the icon view: Add 60 points from the left, Extract 62
# from the right) opens the file panel, whose name field has the keys and takes a whole path.
# The waits are plain: the window manager and the inspector hand the keys about while the
# panel opens, and a check of the active window can catch them on the way.
xdotool windowactivate --sync "$MAIN"
key ctrl+f
key Escape
sleep 0.5
box_button() { # x from the left (or, below 0, from the right)
    local inspector x
    xdotool mousemove --window "$MAIN" 254 109 click 1
    sleep 1.5
    window '^Inspector - Safe Deposit Box' >/dev/null
    inspector=$(framed_window '^Inspector - Safe Deposit Box')
    xdotool windowraise "$inspector"
    xdotool windowactivate --sync "$inspector"
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$inspector")"
    x=$1
    [ "$x" -lt 0 ] && x=$((WIDTH + x))
    xdotool mousemove --window "$inspector" "$x" 353 click 1
    sleep 2.5
}
choose_path() { # panel title, path
    wait_for "the panel named $1 did not open" active_is "$1"
    type_text "$2"
    key Return
    sleep 4
}
box_file() { compgen -G "$VAULT_FOLDER/SafeDepositBoxes/*.safedepositbox" >/dev/null; }
extracted() { cmp -s "$TEXT_FILE" "$EXTRACTED/Box for the dump/box-file.txt"; }
box_button 60
choose_path 'Add Files and Folders' "$TEXT_FILE"
wait_for "the text file did not go into the box" box_file
box_button -62
choose_path 'Extract To' "$EXTRACTED"
wait_for "the text file did not come out of the box" extracted

# The master password: Preferences (Ctrl+,), its Change Password button, the three fields and
# Return. The main window goes while the vault is rewritten and comes back when it is open again.
xdotool windowactivate --sync "$MAIN"
sleep 0.5
xdotool key ctrl+comma
window '^Preferences' >/dev/null
sleep 1.5
xdotool mousemove --window "$(framed_window '^Preferences')" 204 232 click 1
sleep 1.5
wait_for "the password sheet did not take the keys" active_is 'Change Master Password'
xdotool type --delay 20 "$PASSWORD"
xdotool key Tab
xdotool type --delay 20 "$NEW_PASSWORD"
xdotool key Tab
xdotool type --delay 20 "$NEW_PASSWORD"
xdotool key Return
sleep 3
wait_for "the password sheet did not close" gone '^Change Master Password'
wait_for "the main window did not come back after the password change" main_shown
sleep 2
echo "== before the lock: resident $(rss)"
[ "${TL_DUMP_UNLOCKED:-0}" = 1 ] && dump unlocked

xdotool windowactivate --sync "$MAIN"
key ctrl+l
wait_for "the vault did not lock" main_hidden
window 'Password' >/dev/null
sleep 2
dump locked

# The vault opens with the new password: the change was made.
xdotool windowactivate --sync "$(window 'Password')"
type_text "$NEW_PASSWORD"
key Return
wait_for "the vault did not open with the new password" main_shown
echo "== the vault opens with the new password"
