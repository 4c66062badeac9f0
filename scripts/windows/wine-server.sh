# Helpers for the Wine server of one prefix, sourced by the Windows scripts.
#
# A Wine server runs in a folder of its own, named server-<device>-<inode> of the prefix (in
# /tmp/.wine-<uid>, or a private folder under /tmp on Debian), and stays there: a process of
# ours that is a wineserver (wineserver64 on Debian) with that working folder is the prefix's
# server. "wineserver -w" waits for that server to end, which a persistent one
# never does, so the scripts ask first whether one runs.

kalvenor_wineserver=/usr/lib/wine/wineserver

# The name of the working folder of the Wine server of prefix $1.
kalvenor_wineserver_dir() {
    local dev ino
    read -r dev ino < <(stat -L -c '%d %i' "$1")
    printf 'server-%x-%x' "$dev" "$ino"
}

# True when a Wine server runs for prefix $1.
kalvenor_wineserver_running() {
    [ -d "$1" ] || return 1
    local dir proc cwd
    dir=$(kalvenor_wineserver_dir "$1")
    for proc in /proc/[0-9]*; do
        [ -O "$proc" ] || continue
        case "$(cat "$proc/comm" 2>/dev/null)" in
        wineserver*) ;;
        *) continue ;;
        esac
        cwd=$(readlink "$proc/cwd" 2>/dev/null) || continue
        case "$cwd" in
        /tmp/*/"$dir") return 0 ;;
        esac
    done
    return 1
}

# Waits up to $2 seconds for the Wine server of prefix $1 to end: true when none runs then.
# A server ends a few seconds after its last process; a persistent one does not.
kalvenor_wineserver_wait() {
    kalvenor_wineserver_running "$1" || return 0
    WINEPREFIX=$1 timeout "$2" "$kalvenor_wineserver" -w 2>/dev/null || true
    ! kalvenor_wineserver_running "$1"
}
