#!/usr/bin/env bash
# Makes the Wine prefix $WINEPREFIX once: Wine's first start, and the Tahoma of fonts-wine in
# its Fonts folder, which Wine 8 does not load by itself, and the user's temporary folder.
set -euo pipefail
: "${WINEPREFIX:?}"
source "$(dirname "$0")/wine-server.sh"
wine=/usr/lib/wine/wine64
if [ ! -f "$WINEPREFIX/.kalvenor-ready" ]; then
    mkdir -p "$WINEPREFIX"
    # A server that already runs (a persistent one, say) would never end: it keeps what
    # Wine's first start wrote, so there is nothing to wait for then.
    running_before=
    kalvenor_wineserver_running "$WINEPREFIX" && running_before=1
    WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" "$wine" wineboot --init >/dev/null 2>&1
    [ -n "$running_before" ] || "$kalvenor_wineserver" -w
    # The user's temporary folder, which Wine names in the registry but does not always make.
    mkdir -p "$WINEPREFIX/drive_c/users/$USER/Temp"
    for font in tahoma.ttf tahomabd.ttf; do
        ln -sf /usr/share/wine/fonts/$font "$WINEPREFIX/drive_c/windows/Fonts/$font"
    done
    touch "$WINEPREFIX/.kalvenor-ready"
fi
