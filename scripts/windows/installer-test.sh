#!/usr/bin/env bash
# Tries the Windows installer as a user would, under Wine on a virtual display: installs it
# silently into a fresh Wine prefix (a user with a Czech name), checks the installed files, the
# Start-menu entry, the uninstaller's registration and the .KVA file type, then starts the
# program from the Start-menu entry and, by keyboard as a user does, enters the customer's
# details, composes a fill, saves the design into the user's documents, prints it to a PDF
# there and sends the inquiry to the loopback SMTP server (STARTTLS, login). Last it uninstalls
# silently and checks that every installed file is gone while the user's designs and settings
# stay.
#
# The program folder is mounted read-only while the program runs: an ordinary Windows user
# cannot write to Program Files, and Wine, run here as root, could. Where mounting is refused the
# test says so and goes on with a writable folder (the program then keeps its files there).
#
# Usage: installer-test.sh [--no-wm]   (default: with openbox as the window manager)
# Screenshots, the program's log, the PDFs and the mail land in build/windows/installer-test/
# (installer-test-no-wm/ without a window manager).
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$PWD
setup=$(ls build/windows/Kalvenor-Designer-*-Setup.exe 2>/dev/null | tail -1 || true)
[ -n "$setup" ] || {
    echo "installer-test: no installer in build/windows; build it with scripts/windows/build.sh" >&2
    exit 1
}
out=$repo/build/windows/installer-test
wm=openbox
if [ "${1:-}" = "--no-wm" ]; then
    wm=
    out=$out-no-wm
fi
rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d /tmp/installer-test-XXXXXX)
export WINEPREFIX=$work/prefix HOME=$work/home USER="Jiří Dvořák" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$HOME"
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
pids=()
mounted=
cleanup() {
    timeout 30 "$wineserver" -k 2>/dev/null || true
    # A program still running keeps the mount busy: detach it then.
    [ -z "$mounted" ] || umount "$mounted" 2>/dev/null || umount -l "$mounted" || true
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
shot() { import -display "$DISPLAY" -window root "$out/$1.png" 2>/dev/null || true; }
fail() {
    echo "installer-test: FAILED: $*" >&2
    if [ -n "${DISPLAY:-}" ]; then
        shot failure
        echo "installer-test: screenshot $out/failure.png" >&2
        xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null | sed 's/^/installer-test: window: /' >&2
    fi
    exit 1
}
step() { echo "== $*"; }
# Wine's processes get a bound each: a hung one fails the test instead of stopping CI.
w() { timeout 120 "$wine" "$@" </dev/null; }

step "a virtual display"
# A display of its own: the first free number from KALVENOR_TEST_DISPLAY on (default 130).
display=
for n in $(seq "${KALVENOR_TEST_DISPLAY:-130}" $((${KALVENOR_TEST_DISPLAY:-130} + 19))); do
    [ ! -e /tmp/.X$n-lock ] && [ ! -e /tmp/.X11-unix/X$n ] || continue
    Xvfb :$n -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
    pid=$!
    for _ in $(seq 50); do
        [ -e /tmp/.X11-unix/X$n ] && break
        kill -0 $pid 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 $pid 2>/dev/null && [ -e /tmp/.X11-unix/X$n ]; then
        pids+=($pid)
        display=:$n
        break
    fi
done
[ -n "$display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=$display
if [ -n "$wm" ]; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=($!)
    sleep 1
fi
echo "display $DISPLAY, window manager: ${wm:-none}"

step "a fresh Wine prefix for $USER"
timeout 180 bash scripts/windows/wine-prefix.sh || fail "the Wine prefix could not be made"
"$wineserver" -p
w cmd /c exit >/dev/null 2>&1 || true
# A crash is written to the program's log as a backtrace, not shown in a box nobody answers.
w reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 || true
drive_c=$WINEPREFIX/drive_c
profile=$drive_c/users/$USER
[ -d "$profile" ] || fail "no user folder $profile"
# Wine links the documents folder to the Linux home; the program's own folder is made inside.
documents=$(readlink -f "$profile/Documents")
local_data="$profile/AppData/Local/Kalvenor Designer"

step "silent install of $(basename "$setup") ($(du -h "$setup" | cut -f1))"
w "$setup" /S || fail "the installer failed"
program="$drive_c/Program Files/Kalvenor Designer"
for f in kalvenor-designer.exe Qt6Core.dll plugins/platforms/qwindows.dll translations/qtbase_cs.qm \
    pantone.txt kalvenor.rav qt.conf Uninstall.exe; do
    [ -f "$program/$f" ] || fail "not installed: $f"
done
ls "$program/DATA/vzory/"*.bmp >/dev/null || fail "no pattern strips installed"
(cd "$program" && find . -type f | sort) >"$out/installed-files.txt"
echo "$(wc -l <"$out/installed-files.txt") files, $(du -sh "$program" | cut -f1) in $program"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kalvenor Designer.lnk"
[ -f "$shortcut" ] || fail "no Start-menu entry"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\KalvenorDesigner'
w reg query "$key" /v UninstallString | grep -q 'Uninstall.exe' || fail "uninstaller not registered"
w reg query 'HKCR\.KVA' /ve | grep -q KalvenorDesigner.Design || fail ".KVA not registered"
w reg query 'HKCR\KalvenorDesigner.Design\shell\open\command' /ve | grep -q 'kalvenor-designer.exe" "%1"' ||
    fail ".KVA does not open in the program"
w reg query 'HKCR\KalvenorDesigner.Design\DefaultIcon' /ve | grep -q 'kalvenor-designer.exe,1' ||
    fail ".KVA has no icon"

step "the loopback SMTP server (STARTTLS, login)"
python=/usr/bin/python3
mkdir -p "$work/certs" "$work/mail"
timeout 60 "$python" tests/output/smtp_test_server.py certs "$work/certs" || fail "no test certificates"
mkfifo "$work/server-in"
"$python" tests/output/smtp_test_server.py serve --out "$work/mail" --mode normal \
    --cert "$work/certs/server.pem" --key "$work/certs/server.key" \
    --user inquiry@aldermont.test --password 's3cret-Pa55' <"$work/server-in" >"$work/server-out" 2>&1 &
pids+=($!)
exec 4>"$work/server-in"
for _ in $(seq 100); do
    grep -q '^PORT ' "$work/server-out" 2>/dev/null && break
    sleep 0.1
done
port=$(sed -n 's/^PORT //p' "$work/server-out")
[ -n "$port" ] || fail "the SMTP server did not start: $(cat "$work/server-out")"
# The maker's installation settings, put beside the program as an administrator deploys them.
cp "$work/certs/ca.pem" "$program/aldermont-ca.pem"
printf '[INQUIRY]\r\nSmtpHost=127.0.0.1\r\nSmtpPort=%s\r\nSmtpSecurity=starttls\r\nSmtpUser=inquiry@aldermont.test\r\nSmtpPassword=s3cret-Pa55\r\nInquiryAddress=poptavky@aldermont.test\r\nSmtpTimeout=20\r\nSmtpCaFile=aldermont-ca.pem\r\n' \
    "$port" >"$program/install.ini"

step "the program folder read-only, as Program Files is to its user"
if mount --bind "$program" "$program" 2>"$work/mount.log"; then
    mounted=$program
    if ! mount -o remount,ro,bind "$program" 2>>"$work/mount.log"; then
        umount "$program"
        mounted=
    fi
fi
if [ -n "$mounted" ]; then
    writable=
    settings="$local_data/kalvenor-designer.INI"
    output_folder=$local_data
    design_folder="$documents/Kalvenor Designer"
    design_folder_win="C:\\users\\$USER\\Documents\\Kalvenor Designer"
else
    echo "installer-test: mounting refused ($(cat "$work/mount.log")): the program folder stays writable," \
        "so the program keeps its settings and output there"
    writable=yes
    settings="$program/kalvenor-designer.INI"
    output_folder=$program
    design_folder=$documents
    design_folder_win="C:\\users\\$USER\\Documents"
fi

wait_window() { # name pattern, seconds; prints the window
    local deadline=$((SECONDS + ${2:-30})) id
    while [ $SECONDS -lt $deadline ]; do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -n1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.3
    done
    return 1
}
wait_gone() { # window, seconds
    local deadline=$((SECONDS + ${2:-30}))
    while [ $SECONDS -lt $deadline ]; do
        xdotool search --onlyvisible --name . 2>/dev/null | grep -qx "$1" || return 0
        sleep 0.3
    done
    return 1
}
focus() { # window
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1" >/dev/null 2>&1 || true
    sleep 0.3
}
key() {
    xdotool key --clearmodifiers "$@"
    sleep 0.4
}
type_text() {
    xdotool type --delay 30 "$1"
    sleep 0.3
}
# Text with Czech letters comes in through the clipboard, as a user pastes it: Wine gives keys
# that xdotool maps on the fly (every letter the keyboard map lacks) no character reliably.
paste_text() {
    printf '%s' "$1" | xclip -selection clipboard
    sleep 0.2
    key ctrl+v
}
field() { # replaces the text of the focused field
    key ctrl+a
    paste_text "$1"
}

step "the program, started from the Start-menu entry"
"$wine" start /unix "$shortcut" </dev/null >"$out/program.log" 2>&1 &
main=$(wait_window '^ALDERMONT Kalvenor Designer - ' 90) || fail "the main window did not appear"
sleep 2
shot 1-started
if [ -z "$writable" ]; then
    [ -d "$design_folder" ] || fail "no data folder $design_folder in the documents"
fi

step "the customer's details (Nástroje > Uživatel)"
focus "$main"
key alt+n
key u
dialog=$(wait_window '^Zákazník$') || fail "no customer dialog"
focus "$dialog"
field "Jiří Dvořák"
key Tab
field "Křižíkova 12"
key Tab
field "301 00"
key Tab
field "Plzeň"
key Tab
field "+420 777 123 456"
key Tab
field "jiri.dvorak@example.cz"
shot 2-customer
# "Uložit": no button of the program's dialogs reacts to Enter.
key Tab
key space
wait_gone "$dialog" || fail "the customer dialog did not close"

step "compose a fill (Insert in the list of fills)"
focus "$main"
key Insert
dialog=$(wait_window '^Definice výplně$') || fail "no fill dialog"
focus "$dialog"
# The grain-size box has the focus: the first grain size, then the coverage.
key Down
key alt+p
field 30
key Tab
sleep 1
shot 3-fill
key space
wait_gone "$dialog" || fail "the fill dialog did not close"
wait_window '^ALDERMONT Kalvenor Designer - \*$' 10 >/dev/null || fail "the design does not show as changed"

step "save the design into the documents (Ctrl+S)"
focus "$main"
key ctrl+s
dialog=$(wait_window '^Uložit jako$' 30) || fail "no save dialog"
focus "$dialog"
sleep 0.5
shot 4-save-dialog
paste_text "$design_folder_win\\vzorek Plzeň"
key Return
box=$(wait_window '^Informace$' 30) || fail "no message after saving"
shot 5-saved
focus "$box"
key space
wait_gone "$box" || fail "the message did not close"
wait_window '^ALDERMONT Kalvenor Designer - VZOREK PLZEŇ.KVA$' 10 >/dev/null ||
    fail "the title does not name the saved design"
design="$design_folder/vzorek Plzeň.KVA"
[ -f "$design" ] || fail "the design was not saved to $design"
head -c 7 "$design" | grep -q 'KVR\$DSN' || fail "the design file is not a design"
identify "$design_folder/vzorek Plzeň.BMP" | grep -q 'BMP3 400x400' || fail "the design picture is no 400x400 BMP"

step "print it to a PDF in the documents (Ctrl+P, output to a file)"
focus "$main"
key ctrl+p
dialog=$(wait_window '^Nastavení výstupu$' 30) || fail "no output dialog"
focus "$dialog"
# The first radio button has the focus: down to "Soubor", then the format (PDF) and the name.
key Down
key Down
key Tab
key Tab
paste_text "$design_folder_win\\vzorek Plzeň.pdf"
shot 6-output
key Tab
key Tab
key space
printed="$design_folder/vzorek Plzeň.pdf"
for _ in $(seq 100); do
    [ -s "$printed" ] && break
    sleep 0.3
done
[ -s "$printed" ] || fail "no PDF at $printed"
wait_gone "$dialog" || fail "the output dialog did not close"
sleep 1
pdfinfo "$printed" >"$out/printed-pdfinfo.txt" || fail "the printed PDF does not read"
grep -q '^Pages: *1$' "$out/printed-pdfinfo.txt" || fail "the printed PDF has not one page"
pdftotext -layout "$printed" "$out/printed.txt"
for text in "Jiří Dvořák" "Křižíkova 12" "301 00 Plzeň" "VZOREK PLZEŇ"; do
    grep -qF "$text" "$out/printed.txt" || fail "the printed PDF lacks \"$text\""
done
cp "$printed" "$out/printed.pdf"
pdftoppm -r 60 -png -singlefile "$printed" "$out/7-printed-page"
[ -f "$output_folder/temp.bmp" ] && [ -f "$output_folder/list.bmp" ] ||
    fail "the report's pictures are not in $output_folder"

step "send the inquiry (Soubor > Odeslat poptávku)"
focus "$main"
key alt+s
# Nový, Otevřít, Uložit, Uložit jako, Tisk, Odeslat poptávku.
key Down Down Down Down Down
key Return
dialog=$(wait_window '^Odeslat poptávku$' 60) || fail "no inquiry window"
focus "$dialog"
key alt+p
type_text "Deska 60 x 40 cm, 2 kusy."
shot 8-confirm
key Tab
key space
for _ in $(seq 150); do
    [ -f "$work/mail/msg-1.eml" ] && break
    sleep 0.2
done
[ -f "$work/mail/msg-1.eml" ] || fail "the server got no inquiry"
box=$(wait_window '^Odeslání poptávky$' 30) || fail "no message that the inquiry was sent"
shot 9-sent
grep -q '"inquiry@aldermont.test"' "$work/mail/auth-1.json" || fail "no login seen by the server"
cp "$work/mail/msg-1.eml" "$out/inquiry.eml"
"$python" tests/output/smtp_test_server.py dump "$work/mail/msg-1.eml" >"$out/inquiry.json"
pdf="$output_folder/ALDERMONT Kalvenor Designer.pdf"
pdfinfo "$pdf" >"$out/inquiry-pdfinfo.txt" || fail "the inquiry's PDF does not read"
"$python" - "$out/inquiry.json" "$design" "$pdf" <<'PY' || fail "the inquiry is not as sent (see $out/inquiry.json)"
import base64, json, sys
message = json.load(open(sys.argv[1]))
files = {"vzorek Plzeň.KVA": sys.argv[2], "ALDERMONT Kalvenor Designer.pdf": sys.argv[3]}
attached = {a["filename"]: base64.b64decode(a["data"]) for a in message["attachments"]}
assert sorted(attached) == sorted(files), "attachments: %r" % sorted(attached)
for name, path in files.items():
    assert attached[name] == open(path, "rb").read(), name + " differs from the file"
assert message["to"] == [["ALDERMONT Kalvenor Designer", "poptavky@aldermont.test"]], message["to"]
assert message["from"] == [["Jiří Dvořák", "jiri.dvorak@example.cz"]], message["from"]
for text in ("Jiří Dvořák", "Křižíkova 12", "301 00 Plzeň", "Deska 60 x 40 cm, 2 kusy."):
    assert text in message["body_text"], "the body lacks " + text
PY
focus "$box"
key space
wait_gone "$box" || fail "the message did not close"

step "close the program (Esc)"
focus "$main"
key Escape
for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^ALDERMONT Kalvenor Designer' >/dev/null 2>&1 || break
    sleep 0.3
done
xdotool search --onlyvisible --name '^ALDERMONT Kalvenor Designer' >/dev/null 2>&1 && fail "the program did not close"
for _ in $(seq 50); do
    [ -f "$settings" ] && break
    sleep 0.2
done
[ -f "$settings" ] || fail "no settings file at $settings"
cp "$settings" "$out/settings.ini"
grep -q "^LastFile=.*vzorek Plzeň.KVA"$'\r'"\$" <(iconv -f WINDOWS-1250 -t UTF-8 "$settings") ||
    fail "the settings do not name the design"
if [ -n "$mounted" ]; then
    # The program's process may still be ending after its window went.
    for _ in $(seq 60); do
        umount "$program" 2>/dev/null && mounted= && break
        sleep 0.5
    done
    [ -z "$mounted" ] || fail "the program folder could not be unmounted: the program did not end"
fi
(cd "$program" && find . -type f | sort) >"$work/after-run.txt"
diff <(grep -v -e '^./install.ini$' -e '^./aldermont-ca.pem$' "$work/after-run.txt") "$out/installed-files.txt" \
    >"$out/program-folder-changes.txt" || [ -n "$writable" ] ||
    fail "the program wrote into its folder: $(cat "$out/program-folder-changes.txt")"

step "silent uninstall"
w "$program/Uninstall.exe" /S || fail "the uninstaller failed"
# The uninstaller hands over to a copy of itself and returns at once: the copy is done when it
# has removed the registration, its last step.
for _ in $(seq 150); do
    [ ! -f "$program/Uninstall.exe" ] && ! w reg query "$key" >/dev/null 2>&1 && break
    sleep 0.3
done
left=$(cd "$program" 2>/dev/null && find . -type f | sort || true)
while read -r file; do
    [ ! -e "$program/$file" ] || fail "still installed: $file"
done <"$out/installed-files.txt"
[ ! -f "$shortcut" ] || fail "the Start-menu entry is still there"
if w reg query "$key" >/dev/null 2>&1; then fail "the uninstaller is still registered"; fi
if w reg query 'HKCR\KalvenorDesigner.Design' >/dev/null 2>&1; then fail "the .KVA class is still registered"; fi
echo "left in the program folder: ${left:-nothing}" | tr '\n' ' '
echo
[ -f "$design" ] || fail "the user's design was removed"
[ -f "$printed" ] || fail "the user's PDF was removed"
[ -f "$settings" ] || fail "the user's settings were removed"
echo "installer-test: passed (screenshots in $out)"
