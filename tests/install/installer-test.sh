#!/usr/bin/env bash
# The installer under Wine: a silent install puts the files, the Start-menu entry and the
# uninstall entry in place, the installed program runs, and a silent uninstall ends it first and
# removes the files, the entries and the "Brindle" Run values while the settings stay.
#   installer-test.sh <setup.exe>     (inside a Wine session: DISPLAY and WINEPREFIX set)
set -uo pipefail
setup=$1
failures=0
check() { # description command...
    local what=$1; shift
    if "$@"; then echo "ok: $what"; else echo "FAILED: $what"; failures=$((failures + 1)); fi
}
reg_value() { # key value
    wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v v="$2" '$1 == v { $1 = ""; $2 = ""; sub(/^ +/, ""); print }'
}
wait_until() { # seconds command...
    local deadline=$((SECONDS + $1)); shift
    until "$@"; do
        [ $SECONDS -ge $deadline ] && return 1
        sleep 0.5
    done
}
unix_path() { winepath -u "$1" 2>/dev/null | tr -d '\r'; }

uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillon'
config_key='HKCU\Software\Quillon_V1.0\Quillon\Configuration'
run_key='Software\Microsoft\Windows\CurrentVersion\Run'

timeout 120 wine "$setup" /S
wait_until 60 test -n "$(reg_value "$uninstall_key" InstallLocation)"
location=$(reg_value "$uninstall_key" InstallLocation)
folder=$(unix_path "$location")
echo "installed into: $location ($folder)"
check "the uninstall entry names the program" test "$(reg_value "$uninstall_key" DisplayName)" = "Quillon"
check "the uninstall entry has a version" test -n "$(reg_value "$uninstall_key" DisplayVersion)"
check "the uninstall entry has a publisher" test -n "$(reg_value "$uninstall_key" Publisher)"
check "the uninstall entry has an icon" test -n "$(reg_value "$uninstall_key" DisplayIcon)"
check "the uninstall entry has a size" test -n "$(reg_value "$uninstall_key" EstimatedSize)"
for file in Quillon.exe Menuvane.dll Menuvane64.dll Menuvane64Host.exe Quillon_fr.ini Quillon_de.ini Uninstall.exe; do
    check "$file is installed" test -f "$folder/$file"
done
shortcut=$(find "$WINEPREFIX/drive_c/users" "$WINEPREFIX/drive_c/ProgramData" -path '*Programs/Quillon/Quillon.lnk' 2>/dev/null | head -1)
check "the Start-menu entry exists" test -n "$shortcut"

# The installed program runs, with the start-up registration a user would have made.
wine reg add "$config_key" /v RunAtStartup /t REG_DWORD /d 1 /f >/dev/null 2>&1
wine reg add "$config_key" /v StartX /t REG_DWORD /d 321 /f >/dev/null 2>&1
wine reg add "HKCU\\$run_key" /v Brindle /t REG_SZ /d "\"$location\\Quillon.exe\"" /f >/dev/null 2>&1
wine reg add "HKLM\\$run_key" /v Brindle /t REG_SZ /d "\"$location\\Quillon.exe\"" /f >/dev/null 2>&1
wine "$folder/Quillon.exe" -noexit >/dev/null 2>&1 &
program=$!
check "the installed program writes its wallpaper" wait_until 30 bash -c "test -n \"\$(find '$WINEPREFIX/drive_c/windows' -maxdepth 2 -name Quillon.bmp 2>/dev/null)\""
check "the installed program is running" kill -0 "$program"

timeout 120 wine "$folder/Uninstall.exe" /S
check "the running program was ended by the uninstaller" wait_until 60 bash -c "! kill -0 $program 2>/dev/null"
# Menuvane.dll is not among them: Wine keeps a hook library mapped in every process that ran its
# hooks (the desktop's explorer here), so the uninstaller leaves it for the next restart.
check "the files are removed" wait_until 120 bash -c "[ ! -e '$folder/Quillon.exe' ] && [ ! -e '$folder/Quillon_fr.ini' ] &&
    [ ! -e '$folder/Menuvane64.dll' ] && [ ! -e '$folder/Menuvane64Host.exe' ]"
check "the uninstall entry is removed" wait_until 120 bash -c "! wine reg query '$uninstall_key' >/dev/null 2>&1"
check "the Start-menu entry is removed" test ! -e "$shortcut"
check "the current user's Run value is removed" test -z "$(reg_value "HKCU\\$run_key" Brindle)"
check "the machine's Run value is removed" test -z "$(reg_value "HKLM\\$run_key" Brindle)"
check "the settings stay" test "$(reg_value "$config_key" StartX)" = "0x141"
kill "$program" 2>/dev/null
[ "$failures" -eq 0 ]
