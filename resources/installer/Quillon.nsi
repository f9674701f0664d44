; The Quillon installer: the program, the hook library and the language files in the program-files
; folder, a Start-menu entry and an uninstaller registered with the system.
;   makensis -DVERSION=1.0.0 -DSOURCE=<folder with the files> -DOUTFILE=<setup.exe> Quillon.nsi
Unicode true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!ifndef VERSION
  !error "VERSION is required"
!endif
!ifndef SOURCE
  !error "SOURCE is required"
!endif
!ifndef OUTFILE
  !define OUTFILE "Quillon-${VERSION}-setup.exe"
!endif

!define PRODUCT "Quillon"
!define PUBLISHER "Quillon"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillon"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!include "WinMessages.nsh"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES\${PRODUCT}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails show

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; The running program owns the system-wide hooks and the tray icon: it is asked to close, which
; lets it remove them, and only ended by force when it does not.
!macro EndRunningQuillon PREFIX
  StrCpy $1 0
  ${PREFIX}loop:
    FindWindow $0 "#32770" "Brindle"
    IntCmp $0 0 ${PREFIX}done
    SendMessage $0 ${WM_CLOSE} 0 0 /TIMEOUT=5000
    Sleep 500
    IntOp $1 $1 + 1
    IntCmp $1 10 ${PREFIX}force ${PREFIX}loop ${PREFIX}force
  ${PREFIX}force:
    nsExec::Exec 'taskkill /F /IM Quillon.exe'
    Pop $0
  ${PREFIX}done:
!macroend

; Deletes FILE, trying again for ten seconds while another process still holds it; after that
; at the next restart.
!macro DeleteWhenReleased FILE PREFIX
  StrCpy $1 0
  ${PREFIX}retry:
    ClearErrors
    Delete "${FILE}"
    IfErrors 0 ${PREFIX}gone
    IntOp $1 $1 + 1
    Sleep 500
    IntCmp $1 20 0 ${PREFIX}retry
    Delete /REBOOTOK "${FILE}"
  ${PREFIX}gone:
!macroend

Section "Quillon" SecMain
  SectionIn RO
  !insertmacro EndRunningQuillon install_
  SetOutPath "$INSTDIR"
  File "${SOURCE}\Quillon.exe"
  File /nonfatal "${SOURCE}\Menuvane.dll"
  ; The 64-bit twin and its host, which give 64-bit programs the items on 64-bit Windows.
  File /nonfatal "${SOURCE}\Menuvane64.dll"
  File /nonfatal "${SOURCE}\Menuvane64Host.exe"
  File "${SOURCE}\Quillon_*.ini"
  File /nonfatal "${SOURCE}\README.txt"
  WriteUninstaller "$INSTDIR\Uninstall.exe"

  CreateDirectory "$SMPROGRAMS\${PRODUCT}"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk" "$INSTDIR\Quillon.exe"
  CreateShortcut "$SMPROGRAMS\${PRODUCT}\Uninstall ${PRODUCT}.lnk" "$INSTDIR\Uninstall.exe"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Quillon.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; The size in KiB of what was installed.
  SectionGetSize ${SecMain} $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  !insertmacro EndRunningQuillon uninstall_
  Delete "$INSTDIR\Quillon.exe"
  Delete "$INSTDIR\Quillon.exe.bak"
  ; The hook libraries stay mapped into other programs for a moment after their hooks are gone,
  ; and the 64-bit host needs a moment to end after Quillon.
  !insertmacro DeleteWhenReleased "$INSTDIR\Menuvane.dll" lib32_
  !insertmacro DeleteWhenReleased "$INSTDIR\Menuvane64.dll" lib64_
  !insertmacro DeleteWhenReleased "$INSTDIR\Menuvane64Host.exe" host64_
  Delete "$INSTDIR\Menuvane.dll.bak"
  Delete "$INSTDIR\Quillon_*.ini"
  Delete "$INSTDIR\Quillon_*.ini.bak"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\Uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\${PRODUCT}\${PRODUCT}.lnk"
  Delete "$SMPROGRAMS\${PRODUCT}\Uninstall ${PRODUCT}.lnk"
  RMDir "$SMPROGRAMS\${PRODUCT}"
  ; Start at log-on is gone with the program; the user's settings stay for a later install.
  DeleteRegValue HKCU "${RUN_KEY}" "Brindle"
  DeleteRegValue HKLM "${RUN_KEY}" "Brindle"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
SectionEnd
