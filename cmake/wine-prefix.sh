# Sourced by build.sh and .ci/check-windows, which run Windows programs under
# Wine unattended.
#   wine_prefix FOLDER    sets up a Wine prefix there (or reuses it) and
#                         exports WINEPREFIX and WINEDEBUG for what follows
wine_prefix() { # folder
    WINEPREFIX=$1
    WINEDEBUG=-all
    export WINEPREFIX WINEDEBUG
    # The first program run in a new prefix would race Wine's own set-up.
    wineboot --init >/dev/null 2>&1 || true
    # A crash ends the program instead of waiting in a dialog nobody sees.
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
        >/dev/null 2>&1
}
