#!/usr/bin/env bash
# Tries the Windows installer as a user would, under Wine on a virtual display: installs it
# silently into a fresh Wine prefix (a user with a Czech name), checks the Start-menu entry,
# the uninstaller's registration and the .KVA file type, starts the program from the Start-menu
# entry's command, saves a design into the user's documents, sends the inquiry (which writes
# the PDF) to the loopback SMTP server with login over STARTTLS, takes screenshots, uninstalls,
# and checks that the user's design and settings are still there.
#
# Usage: installer-test.sh [--no-wm]   (default: with openbox as the window manager)
# Screenshots and the log land in build/windows/installer-test/.
set -euo pipefail
cd "$(dirname "$0")/../.."
repo=$PWD
setup=$(ls build/windows/Kalvenor-Designer-*-Setup.exe | tail -1)
out=$repo/build/windows/installer-test
wm=openbox
if [ "${1:-}" = "--no-wm" ]; then
    wm=
    out=$out-no-wm
fi
rm -rf "$out"
mkdir -p "$out"
work=$(mktemp -d /tmp/kalvenor-installer-XXXXXX)
export WINEPREFIX=$work/prefix HOME=$work/home USER="Jiří Dvořák" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
mkdir -p "$HOME"
wine=/usr/lib/wine/wine64
pids=()
cleanup() {
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    for pid in "${pids[@]}"; do
        kill "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "installer-test: FAILED: $*" >&2
    import -display "$DISPLAY" -window root "$out/failure.png" 2>/dev/null || true
    exit 1
}
step() { echo "== $*"; }

step "a virtual display"
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
export DISPLAY=:$(cat "$work/display")
if [ -n "$wm" ]; then
    openbox >/dev/null 2>&1 &
    pids+=($!)
fi

step "a fresh Wine prefix for $USER"
bash scripts/windows/wine-prefix.sh
/usr/lib/wine/wineserver -p
"$wine" cmd /c exit </dev/null >/dev/null 2>&1
drive_c=$WINEPREFIX/drive_c
profile=$drive_c/users/$USER
[ -d "$profile" ] || fail "no user folder $profile"

step "silent install of $(basename "$setup") ($(du -h "$setup" | cut -f1))"
"$wine" "$setup" /S
program="$drive_c/Program Files/Kalvenor Designer"
for f in kalvenor-designer.exe Qt6Core.dll plugins/platforms/qwindows.dll translations/qtbase_cs.qm \
    pantone.txt kalvenor.rav qt.conf Uninstall.exe; do
    [ -f "$program/$f" ] || fail "not installed: $f"
done
ls "$program/DATA/vzory/"*.bmp >/dev/null || fail "no pattern strips installed"
shortcut="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Kalvenor Designer.lnk"
[ -f "$shortcut" ] || fail "no Start-menu entry"
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\KalvenorDesigner'
"$wine" reg query "$key" /v UninstallString | grep -q 'Uninstall.exe' || fail "uninstaller not registered"
"$wine" reg query 'HKCR\.KVA' /ve | grep -q KalvenorDesigner.Design || fail ".KVA not registered"
"$wine" reg query 'HKCR\KalvenorDesigner.Design\shell\open\command' /ve | grep -q 'kalvenor-designer.exe" "%1"' \
    || fail ".KVA does not open in the program"
"$wine" reg query 'HKCR\KalvenorDesigner.Design\DefaultIcon' /ve | grep -q 'kalvenor-designer.exe,1' \
    || fail ".KVA has no icon"

step "the loopback SMTP server (STARTTLS, login)"
python=/usr/bin/python3
mkdir -p "$work/certs" "$work/mail"
"$python" tests/output/smtp_test_server.py certs "$work/certs"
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
[ -n "$port" ] || fail "the SMTP server did not start"
# The maker's installation settings, as an installation ships them beside the program.
cp "$work/certs/ca.pem" "$program/aldermont-ca.pem"
printf '[INQUIRY]\r\nSmtpHost=127.0.0.1\r\nSmtpPort=%s\r\nSmtpSecurity=starttls\r\nSmtpUser=inquiry@aldermont.test\r\nSmtpPassword=s3cret-Pa55\r\nInquiryAddress=poptavky@aldermont.test\r\nSmtpTimeout=20\r\nSmtpCaFile=aldermont-ca.pem\r\n' \
    "$port" >"$program/install.ini"

step "the program, started from the Start-menu entry"
"$wine" start /unix "$shortcut" >"$out/program.log" 2>&1 &
window=
for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name '^ALDERMONT Kalvenor Designer' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.2
done
[ -n "$window" ] || fail "the main window did not appear"
sleep 2
import -window root "$out/1-started.png"

key() { xdotool key --clearmodifiers "$@"; sleep 0.5; }
type_text() { xdotool type --delay 20 "$1"; sleep 0.3; }
wait_window() { # title pattern
    for _ in $(seq 100); do
        local w
        w=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | tail -1 || true)
        if [ -n "$w" ]; then
            xdotool windowactivate --sync "$w" 2>/dev/null || xdotool windowfocus "$w" 2>/dev/null || true
            sleep 0.5
            return 0
        fi
        sleep 0.2
    done
    return 1
}

step "the user's details (Nástroje > Uživatel)"
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus "$window"
key alt+n
key u
wait_window 'Uživatel' || fail "no customer dialog"
import -window root "$out/2-customer.png"
type_text "Jiří Dvořák"
key Tab
type_text "Úzká 5"
key Tab
type_text "Plzeň"
key Tab
type_text "301 00"
key Tab
type_text "123 456 789"
key Tab
type_text "jiri@example.cz"
key Return

step "save the design into the documents folder"
documents="C:\\users\\$USER\\Documents"
mkdir -p "$profile/Documents"
key ctrl+s
wait_window 'Uložit jako' || fail "no save dialog"
type_text "$documents\\vzorek.KVA"
key Return
sleep 2
import -window root "$out/3-saved.png"
design="$profile/Documents/vzorek.KVA"
[ -f "$design" ] || fail "the design was not saved to $design"
[ -f "$profile/Documents/vzorek.BMP" ] || fail "no sample picture beside the design"
identify "$profile/Documents/vzorek.BMP" | grep -q 'BMP3 400x400' || fail "the sample picture is no 400x400 BMP"
# The box that says the design was saved.
key Return

step "send the inquiry (Soubor > Odeslat poptávku)"
xdotool windowactivate --sync "$window" 2>/dev/null || true
key alt+s
key Down Down Down Down Down
key Return
wait_window '^Odeslat poptávku$' || fail "no inquiry window"
type_text "Deska 60 x 40 cm, 2 kusy."
import -window root "$out/4-confirm.png"
key Tab
key space
for _ in $(seq 150); do
    ls "$work/mail"/msg-*.eml >/dev/null 2>&1 && break
    sleep 0.2
done
sleep 1
import -window root "$out/5-sent.png"
ls "$work/mail"/msg-1.eml >/dev/null 2>&1 || fail "the server got no inquiry"
grep -q '"inquiry@aldermont.test"' "$work/mail"/auth-1.json || fail "no login seen by the server"
pdf=$(find "$program" "$profile" -name 'ALDERMONT Kalvenor Designer.pdf' | head -1)
[ -n "$pdf" ] || fail "no PDF written"
pdfinfo "$pdf" >"$out/pdfinfo.txt" || fail "the PDF does not read"
cp "$pdf" "$out/"
"$python" tests/output/smtp_test_server.py dump "$work/mail/msg-1.eml" >"$out/message.json"
grep -q 'vzorek.KVA' "$out/message.json" || fail "the design is not attached"
key Return

step "close the program"
xdotool windowactivate --sync "$window" 2>/dev/null || true
key alt+F4
for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^ALDERMONT Kalvenor Designer' >/dev/null 2>&1 || break
    sleep 0.2
done
settings=$(find "$program" "$profile" -iname 'kalvenor-designer.INI' | head -1)
[ -n "$settings" ] || fail "no settings file written"
cp "$settings" "$out/settings.ini"

step "silent uninstall"
"$wine" "$program/Uninstall.exe" /S
for _ in $(seq 100); do
    [ ! -f "$program/kalvenor-designer.exe" ] && [ ! -f "$program/Uninstall.exe" ] && break
    sleep 0.2
done
[ ! -f "$program/kalvenor-designer.exe" ] || fail "the program is still installed"
[ ! -f "$program/Qt6Core.dll" ] || fail "Qt is still installed"
[ ! -f "$shortcut" ] || fail "the Start-menu entry is still there"
if "$wine" reg query "$key" >/dev/null 2>&1; then fail "the uninstaller is still registered"; fi
[ -f "$design" ] || fail "the user's design was removed"
[ -f "$settings" ] || fail "the user's settings were removed"
echo "installer-test: passed (screenshots in $out)"
