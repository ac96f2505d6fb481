# shellcheck shell=bash
# Sourced by the scripts that run Windows programs under Wine: start_wine makes
# a fresh prefix in a folder, with Wine's Mono and Gecko installers and its
# menu builder off, on a virtual display of its own; stop_wine (on exit) stops
# all of it again.
#   source scripts/wine-session.sh; start_wine "$tmp"; trap stop_wine EXIT

wine_xvfb_pid=
start_wine() { # folder: the prefix, the display's number and the logs go there
    local folder=$1
    # A display of its own with no access control file: Wine's X11 driver does
    # not get through xvfb-run's authority file.
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$folder/display" >"$folder/xvfb.log" 2>&1 &
    wine_xvfb_pid=$!
    for _ in $(seq 100); do [[ -s $folder/display ]] && break; sleep 0.1; done
    export DISPLAY=:$(head -n1 "$folder/display")
    unset XAUTHORITY WAYLAND_DISPLAY

    # Without Wine's menu builder: it would copy every Start-menu entry a
    # program makes into this machine's own desktop menus, outside the prefix.
    export WINEPREFIX=$folder/prefix WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
    wineboot --init >"$folder/wineboot.log" 2>&1
    wineserver -w
}

stop_wine() {
    wineserver -k >/dev/null 2>&1 || true
    [[ -n $wine_xvfb_pid ]] && kill "$wine_xvfb_pid" 2>/dev/null || true
}

winpath() { winepath -w "$1" 2>/dev/null; }

# Runs a Windows program, its output filtered of Wine's note on 32-bit support.
run_windows() { wine "$@" 2> >(grep -v -e 'wine32 is missing' -e 'multiarch needs' -e 'dpkg --add-architecture' -e 'apt-get install wine32' >&2); }
