#!/usr/bin/env bash
# Tries an installed Kalvenor Designer as its user does, on a virtual screen: starts it with the
# command of its desktop entry, saves a design into the user's documents with Ctrl+S, quits,
# opens a copy of the design the way a double-click in a file manager does (the file given on
# the command line), and starts it once with a missing file, which is said so. Checks where the
# files went and that the program folder stayed as it was; screenshots go to the output folder.
#
# Usage: try-desktop.sh <desktop entry> <output folder>
# Needs: Xvfb, xdotool, and xwd or ImageMagick's import; uses openbox where it is installed.
# Runs as the user whose HOME it is.
set -euo pipefail

entry=$1
out=$2
mkdir -p "$out"

fail() {
    echo "try-desktop: FAILED: $*" >&2
    [ -n "${DISPLAY:-}" ] && shot failure 2>/dev/null
    xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | sed 's/^/try-desktop: window: /' >&2
    exit 1
}
say() { echo "try-desktop: $*"; }

exec_line=$(grep -m1 '^Exec=' "$entry" | cut -d= -f2-)
[ -n "$exec_line" ] || fail "no Exec line in $entry"
program=$(command -v "${exec_line%% *}") || fail "the entry's program ${exec_line%% *} is not on PATH"
program_folder=$(dirname "$(readlink -f "$program")")
say "entry's command: $exec_line (program folder $program_folder)"

# The entry's command with %f replaced by the file, or dropped without one.
run_entry() {
    local file=${1:-}
    local -a words
    read -r -a words <<<"$exec_line"
    local -a command=()
    for w in "${words[@]}"; do
        if [ "$w" = "%f" ]; then
            [ -n "$file" ] && command+=("$file")
        else
            command+=("$w")
        fi
    done
    "${command[@]}" >>"$out/program.log" 2>&1 &
    pid=$!
}

# A display of our own: Xvfb picks a free number itself and tells it (-displayfd), so a server
# that another test or user already runs is never taken for ours.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$out/display" 2>"$out/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$out/display" ] || ! kill -0 $xvfb_pid 2>/dev/null && break
    sleep 0.1
done
number=$(head -n 1 "$out/display" 2>/dev/null | tr -dc 0-9)
if [ -z "$number" ] || ! kill -0 $xvfb_pid 2>/dev/null; then
    kill $xvfb_pid 2>/dev/null || true
    fail "Xvfb did not start: $(cat "$out/xvfb.log")"
fi
export DISPLAY=":$number"
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
# With a window manager where there is one (KALVENOR_WINDOW_MANAGER=none: without).
if [ "${KALVENOR_WINDOW_MANAGER:-openbox}" = openbox ] && command -v openbox >/dev/null; then
    openbox --sm-disable >"$out/openbox.log" 2>&1 &
    wm_pid=$!
    trap 'kill $wm_pid $xvfb_pid 2>/dev/null || true' EXIT
    sleep 1
    say "window manager: openbox"
fi
unset QT_QPA_PLATFORM
say "display $DISPLAY"

shot() {
    if command -v import >/dev/null; then
        import -window root "$out/$1.png"
    else
        xwd -root -silent >"$out/$1.xwd"
    fi
}

wait_window() { # name pattern, seconds
    local deadline=$((SECONDS + ${2:-30}))
    while [ $SECONDS -lt $deadline ]; do
        if id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) && [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.3
    done
    return 1
}

wait_exit() { # pid
    local deadline=$((SECONDS + 30))
    while kill -0 "$1" 2>/dev/null; do
        [ $SECONDS -lt $deadline ] || fail "the program did not end"
        sleep 0.3
    done
    wait "$1" || fail "the program ended with status $?"
}

press() { # window, keys...
    local window=$1
    shift
    xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers "$@"
}

# Answers a message box with Enter, again while it is still shown.
close_box() { # window
    local box=$1
    for _ in 1 2 3; do
        press "$box" Return || true
        for _ in $(seq 30); do
            xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$box" || return 0
            sleep 0.3
        done
    done
    fail "the message box did not close"
}

# Esc in the main window ends a program without unsaved changes; pressed again while the
# window is still there and no question has come up.
quit_program() { # pid, window
    local pid=$1 window=$2
    for _ in 1 2 3; do
        press "$window" Escape || true
        for _ in $(seq 30); do
            kill -0 "$pid" 2>/dev/null || break 2
            sleep 0.3
        done
        if xdotool search --onlyvisible --name '^Varování$' >/dev/null 2>&1; then
            fail "Esc asked about unsaved changes"
        fi
    done
    wait_exit "$pid"
}

before=$(cd "$program_folder" && find . -printf '%p %s %T@\n' | sort)
documents="$HOME/Documents/Kalvenor Designer"
settings="$HOME/.config/Kalvenor Designer/kalvenor-designer.INI"

# 1. First start: save a design into the documents folder, then quit.
run_entry
main=$(wait_window '^ALDERMONT Kalvenor Designer - $' 60) || fail "the main window did not appear"
sleep 1
shot 1-first-start
[ -d "$documents" ] || fail "no data folder $documents"
# One press only: a second Ctrl+S queued behind a slow dialog would save again.
press "$main" ctrl+s
dialog=$(wait_window '^Uložit jako$' 60) || fail "Ctrl+S showed no save dialog"
sleep 0.5
shot 2-save-dialog
xdotool windowactivate --sync "$dialog" 2>/dev/null || true
xdotool type --delay 30 "vzorek"
xdotool key Return
box=$(wait_window '^Informace$') || fail "no message after saving"
shot 3-saved
close_box "$box"
wait_window '^ALDERMONT Kalvenor Designer - VZOREK.KVA$' >/dev/null || fail "the title does not name the saved design"
[ -f "$documents/vzorek.KVA" ] ||
    fail "no design file in $documents; found: $(find "$HOME" /tmp -name 'vzorek*' 2>/dev/null | tr '\n' ' ')"
[ -f "$documents/vzorek.BMP" ] || fail "no design picture in $documents"
head -c 7 "$documents/vzorek.KVA" | grep -q 'KVR\$DSN' || fail "the design file is not a design"
quit_program "$pid" "$main"
[ -f "$settings" ] || fail "no settings file at $settings"
grep -q "^LastFile=$documents/vzorek.KVA"$'\r'"\$" "$settings" || fail "the settings do not name the design: $(cat "$settings")"
say "saved $documents/vzorek.KVA; settings in $settings"

# 2. A double-click: the file given opens in place of the last design.
cp "$documents/vzorek.KVA" "$documents/dvojklik.KVA"
cp "$documents/vzorek.BMP" "$documents/dvojklik.BMP"
run_entry "$documents/dvojklik.KVA"
main=$(wait_window '^ALDERMONT Kalvenor Designer - DVOJKLIK.KVA$' 60) || fail "the design given was not opened"
sleep 1
shot 4-double-click
say "opened $documents/dvojklik.KVA from the command line"

# Printing loads the report module from the installed program folder: a new user is asked for
# the customer first (answered with Esc), then the output setup comes up, and Esc cancels it.
press "$main" ctrl+p
box=$(wait_window '^Kalvenor Designer \(kontrola' 60) || fail "Ctrl+P did not check the user"
close_box "$box"
dialog=$(wait_window '^Zákazník$') || fail "no customer dialog"
press "$dialog" Escape
dialog=$(wait_window '^Nastavení výstupu$' 60) || fail "no output setup: the report module did not load"
sleep 0.5
shot 4b-output-setup
press "$dialog" Escape
for _ in $(seq 30); do
    xdotool search --onlyvisible --name '^Nastavení výstupu$' >/dev/null 2>&1 || break
    sleep 0.3
done
xdotool search --onlyvisible --name '^Nastavení výstupu$' >/dev/null 2>&1 && fail "Esc left the output setup open"
say "the output setup of the report module came up and was cancelled"
quit_program "$pid" "$main"
grep -q "^LastFile=$documents/dvojklik.KVA"$'\r'"\$" "$settings" || fail "the settings do not name the opened design"

# 3. A file that is not there: a message, then the last design as usual.
run_entry "$documents/chybi.KVA"
box=$(wait_window '^Varování$' 60) || fail "no message about the missing file"
sleep 0.5
shot 5-missing-file
close_box "$box"
main=$(wait_window '^ALDERMONT Kalvenor Designer - DVOJKLIK.KVA$') || fail "the last design did not come back"
quit_program "$pid" "$main"
say "a missing file was said so; the last design came back"

after=$(cd "$program_folder" && find . -printf '%p %s %T@\n' | sort)
[ "$before" = "$after" ] || fail "the program folder changed: $(diff <(echo "$before") <(echo "$after"))"
say "the program folder $program_folder stayed as it was"
say "PASSED"
