#!/usr/bin/env bash
# tools/memory_dump/memory_dump.sh [build folder] [items]
#
# What of a vault's texts the running program still holds once it is locked. It makes a vault
# of distinctive items (memory_dump_values), starts the real program on it under Xvfb, unlocks
# it, searches, shows items in the inspector through those searches, locks it, dumps the
# process with gcore and counts every item text the dump holds, per kind, as UTF-8 and as
# UTF-16. The resident memory is read just before and a moment after the lock. With
# TL_DUMP_UNLOCKED=1 a dump taken before the lock is counted too (to see that the count finds
# what is there); TL_DUMP_KEEP=<folder> keeps the dumps there.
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
"$VALUES" make "$XDG_DATA_HOME/Tessaloom/Tessaloom.vaultdb" "$PASSWORD" "$ITEMS"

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
echo "== before the lock: resident $(rss)"
[ "${TL_DUMP_UNLOCKED:-0}" = 1 ] && dump unlocked

xdotool windowactivate --sync "$MAIN"
key ctrl+l
window 'Password' >/dev/null
sleep 2
dump locked
