#!/usr/bin/env bash
# The installer under Wine: a silent install puts the files, the Start-menu entry and the
# uninstall entry in place, the shipped binaries carry no debug sections, the installed program
# runs, and a silent uninstall ends it first and removes the files, the entries and the "Brindle"
# Run values while the settings stay.
# With --wow64 (a 64-bit prefix) the installed Quillon also starts the 64-bit host, which the
# uninstaller's ending of Quillon ends as well. With --current-user the install is the per-user
# one (/CurrentUser): the files in the user's own programs folder, the uninstall entry and the
# Start-menu entry the user's, nothing of the machine's touched.
# Neither silent install starts the program.
#   installer-test.sh <setup.exe> [--wow64] [--current-user]   (inside a Wine session: DISPLAY
#   and WINEPREFIX set)
set -uo pipefail
setup=$1
shift
wow64=0
current_user=0
for option in "$@"; do
    case $option in
    --wow64) wow64=1 ;;
    --current-user) current_user=1 ;;
    *) echo "installer-test: unknown option $option" >&2; exit 2 ;;
    esac
done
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

# The installer and Quillon are 32-bit: on 64-bit Windows their machine keys are the 32-bit view.
machine_software='HKLM\Software'
[ "$wow64" = 1 ] && machine_software='HKLM\Software\Wow6432Node'
machine_uninstall_key="$machine_software"'\Microsoft\Windows\CurrentVersion\Uninstall\Quillon'
user_uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillon'
uninstall_key=$machine_uninstall_key
other_uninstall_key=$user_uninstall_key
scope_switch=
if [ "$current_user" = 1 ]; then
    uninstall_key=$user_uninstall_key
    other_uninstall_key=$machine_uninstall_key
    scope_switch=/CurrentUser
fi
config_key='HKCU\Software\Quillon_V1.0\Quillon\Configuration'
user_run_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'
machine_run_key="$machine_software"'\Microsoft\Windows\CurrentVersion\Run'
# Whether a process of this session's prefix runs the program file of that name (read from
# /proc: Wine's own process list has no tool that prints it).
prefix_runs() { # pattern of the command line
    local p
    for p in /proc/[0-9]*; do
        grep -qzx "WINEPREFIX=$WINEPREFIX" "$p/environ" 2>/dev/null &&
            tr '\0' ' ' <"$p/cmdline" 2>/dev/null | grep -qi "$1" && return 0
    done
    return 1
}
host_runs() { prefix_runs 'Menuvane64Host\.exe'; }
host_ended() { ! host_runs; }
program_runs() { prefix_runs 'Quillon\.exe'; }
# True when the command stays false for the whole time.
stays_false() { # seconds command...
    local deadline=$((SECONDS + $1)); shift
    while [ $SECONDS -lt $deadline ]; do
        "$@" && return 1
        sleep 0.5
    done
    return 0
}

# The installer asks Windows for no rights of its own (an all-users install asks for them itself).
check "the installer's manifest asks for no administrator rights" grep -qa 'level="asInvoker"' "$setup"

# shellcheck disable=SC2086  # no switch is no word
timeout 120 wine "$setup" /S $scope_switch
wait_until 60 test -n "$(reg_value "$uninstall_key" InstallLocation)"
location=$(reg_value "$uninstall_key" InstallLocation)
folder=$(unix_path "$location")
echo "installed into: $location ($folder)"
check "the silent install started no program" stays_false 5 program_runs
if [ "$current_user" = 1 ]; then
    user_programs=$(wine cmd /c 'echo %LOCALAPPDATA%\Programs' 2>/dev/null | tr -d '\r')
    check "the per-user install is in the user's programs folder ($user_programs)" \
        test "$location" = "$user_programs\Quillon"
    check "the per-user install made no machine-wide uninstall entry" \
        bash -c "! wine reg query '$other_uninstall_key' >/dev/null 2>&1"
else
    check "the all-users install is in the program files folder" bash -c "echo '$location' | grep -qi 'Program Files'"
fi
check "the uninstall entry names the program" test "$(reg_value "$uninstall_key" DisplayName)" = "Quillon"
version=$(basename "$setup" | sed -n 's/^Quillon-\(.*\)-setup\.exe$/\1/p')
check "the uninstall entry has the version $version" test "$(reg_value "$uninstall_key" DisplayVersion)" = "$version"
check "the uninstall entry has a publisher" test -n "$(reg_value "$uninstall_key" Publisher)"
check "the uninstall entry has a home page" bash -c "reg_url=\$(wine reg query '$uninstall_key' /v URLInfoAbout 2>/dev/null); echo \"\$reg_url\" | grep -q 'https\?://'"
check "the uninstall entry has an icon" test -n "$(reg_value "$uninstall_key" DisplayIcon)"
check "the uninstall entry has a size" test -n "$(reg_value "$uninstall_key" EstimatedSize)"
for file in Quillon.exe Menuvane.dll Menuvane64.dll Menuvane64Host.exe Quillon_fr.ini Quillon_de.ini Uninstall.exe; do
    check "$file is installed" test -f "$folder/$file"
done
# What the installer put in place, the installer and the uninstaller too: hardened and stripped.
check "the installed binaries and the installer carry no debug sections" \
    python3 "$(dirname "$0")/pe_flags_test.py" --expect Uninstall.exe "$setup" "$folder/Quillon.exe" \
    "$folder/Menuvane.dll" "$folder/Menuvane64.dll" "$folder/Menuvane64Host.exe" "$folder/Uninstall.exe"
start_menus=("$WINEPREFIX/drive_c/ProgramData")
[ "$current_user" = 1 ] && start_menus=("$WINEPREFIX/drive_c/users")
shortcut=$(find "${start_menus[@]}" -path '*Programs/Quillon/Quillon.lnk' 2>/dev/null | head -1)
check "the Start-menu entry exists" test -n "$shortcut"

# The installed program runs, with the start-up registration a user would have made.
wine reg add "$config_key" /v RunAtStartup /t REG_DWORD /d 1 /f >/dev/null 2>&1
wine reg add "$config_key" /v StartX /t REG_DWORD /d 321 /f >/dev/null 2>&1
# One of Menuvane's items on: with all three off the program installs no hooks and starts no host.
wine reg add "$config_key" /v DisplayTrayMe /t REG_DWORD /d 1 /f >/dev/null 2>&1
wine reg add "$user_run_key" /v Brindle /t REG_SZ /d "\"$location\\Quillon.exe\"" /f >/dev/null 2>&1
# A per-user install's uninstaller leaves the machine's value alone: it belongs to another install.
machine_run_data="\"$location\\Quillon.exe\""
[ "$current_user" = 1 ] && machine_run_data='"C:\Program Files\Quillon\Quillon.exe"'
wine reg add "$machine_run_key" /v Brindle /t REG_SZ /d "$machine_run_data" /f >/dev/null 2>&1
wine "$folder/Quillon.exe" -noexit >/dev/null 2>&1 &
program=$!
check "the installed program writes its wallpaper" wait_until 30 bash -c "test -n \"\$(find '$WINEPREFIX/drive_c/windows' -maxdepth 2 -name Quillon.bmp 2>/dev/null)\""
check "the installed program is running" kill -0 "$program"
# The probe that found no program after the silent install finds this one.
check "a running program is seen by the probe" wait_until 30 program_runs
if [ "$wow64" = 1 ]; then
    check "the installed program runs the 64-bit host" wait_until 30 host_runs
fi

timeout 120 wine "$folder/Uninstall.exe" /S
check "the running program was ended by the uninstaller" wait_until 60 bash -c "! kill -0 $program 2>/dev/null"
if [ "$wow64" = 1 ]; then
    check "the 64-bit host ended with the program" wait_until 60 host_ended
fi
# The hook library of the desktop's bitness is not among them: Wine keeps a hook library mapped in
# every process that ran its hooks (the desktop's explorer here), so the uninstaller leaves it for
# the next restart.
kept_library=Menuvane.dll
[ "$wow64" = 1 ] && kept_library=Menuvane64.dll
removed=(Quillon.exe Quillon_fr.ini Quillon_de.ini README.txt Menuvane.dll Menuvane64.dll Menuvane64Host.exe)
all_removed() {
    local file
    for file in "${removed[@]}"; do
        [ "$file" = "$kept_library" ] && continue
        [ -e "$folder/$file" ] && return 1
    done
    return 0
}
check "the files are removed" wait_until 120 all_removed
check "the uninstall entry is removed" wait_until 120 bash -c "! wine reg query '$uninstall_key' >/dev/null 2>&1"
check "the Start-menu entry is removed" test ! -e "$shortcut"
check "the current user's Run value is removed" test -z "$(reg_value "$user_run_key" Brindle)"
if [ "$current_user" = 1 ]; then
    check "the machine's Run value, another install's, stays" test -n "$(reg_value "$machine_run_key" Brindle)"
    wine reg delete "$machine_run_key" /v Brindle /f >/dev/null 2>&1
else
    check "the machine's Run value is removed" test -z "$(reg_value "$machine_run_key" Brindle)"
fi
check "the silent uninstall started no program" stays_false 3 program_runs
check "the settings stay" test "$(reg_value "$config_key" StartX)" = "0x141"
kill "$program" 2>/dev/null
[ "$failures" -eq 0 ]
