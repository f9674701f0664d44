; The Quillon installer: the program, the hook library and the language files, a Start-menu entry
; and an uninstaller registered with the system; for all users in the program-files folder, or for
; the current user alone in the user's own programs folder.
;   makensis -DVERSION=1.0.0 -DSOURCE=<folder with the files> -DOUTFILE=<setup.exe>
;            [-DPUBLISHER=<name>] [-DURL_INFO_ABOUT=<home page>] Quillon.nsi
; Switches: /S silent; /CurrentUser or /AllUsers the scope (a silent install without one is for all
; users, an interactive one asks); /D=<folder> last.
Unicode true
SetCompressor /SOLID lzma
; A per-user install needs no administrator: the installer asks for nothing itself, and an
; all-users install started without the rights starts itself again, elevated.
RequestExecutionLevel user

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
!ifndef PUBLISHER
  !define PUBLISHER "Quillon"
!endif
!ifndef URL_INFO_ABOUT
  !define URL_INFO_ABOUT "https://quillon.example/"
!endif
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillon"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"
!include "WinMessages.nsh"
!include "FileFunc.nsh"
!include "LogicLib.nsh"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
; No InstallDir: the folder follows the scope (.onInit), unless /D= named one.
ShowInstDetails show

; 1 for all users (HKLM, the program-files folder), 0 for the current user alone (HKCU).
Var AllUsers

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

; Starts this installer or uninstaller again with administrator rights, with the same silence
; and the given switches, waits for it and ends; a second round that still lacks them gives up.
!macro RunElevated SWITCHES REFUSAL
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/Elevated" $R1
  ${IfNot} ${Errors}
    MessageBox MB_OK|MB_ICONSTOP "${REFUSAL}" /SD IDOK
    SetErrorLevel 740
    Quit
  ${EndIf}
  StrCpy $R3 ""
  ${If} ${Silent}
    StrCpy $R3 "/S "
  ${EndIf}
  ExecShellWait "runas" "$EXEPATH" "$R3/Elevated ${SWITCHES}"
  Quit
!macroend

!define INSTALL_REFUSAL "Installing ${PRODUCT} for all users needs administrator rights."

Function .onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/CurrentUser" $R1
  ${IfNot} ${Errors}
    StrCpy $AllUsers 0
  ${Else}
    ClearErrors
    ${GetOptions} $R0 "/AllUsers" $R1
    ${IfNot} ${Errors}
      StrCpy $AllUsers 1
    ${ElseIf} ${Silent}
      ; As before the per-user install existed.
      StrCpy $AllUsers 1
    ${Else}
      MessageBox MB_YESNOCANCEL|MB_ICONQUESTION "Install ${PRODUCT} for all users of this computer?$\n$\nYes: for all users, in the program files folder (this needs administrator rights).$\nNo: only for you, in your own programs folder." IDYES scope_all IDNO scope_mine
      Abort
      scope_all:
        StrCpy $AllUsers 1
        Goto scope_chosen
      scope_mine:
        StrCpy $AllUsers 0
      scope_chosen:
    ${EndIf}
  ${EndIf}

  ${If} $AllUsers == 1
    UserInfo::GetAccountType
    Pop $R2
    ${If} $R2 != "Admin"
      ${If} $INSTDIR != ""
        !insertmacro RunElevated "/AllUsers /D=$INSTDIR" "${INSTALL_REFUSAL}"
      ${Else}
        !insertmacro RunElevated "/AllUsers" "${INSTALL_REFUSAL}"
      ${EndIf}
    ${EndIf}
    SetShellVarContext all
    StrCpy $R4 "$PROGRAMFILES\${PRODUCT}"
  ${Else}
    SetShellVarContext current
    StrCpy $R4 "$LOCALAPPDATA\Programs\${PRODUCT}"
  ${EndIf}
  ; An earlier install of the same scope is installed over, where it is.
  ${If} $INSTDIR == ""
    ReadRegStr $INSTDIR SHCTX "${UNINSTALL_KEY}" "InstallLocation"
  ${EndIf}
  ${If} $INSTDIR == ""
    StrCpy $INSTDIR $R4
  ${EndIf}
FunctionEnd

Function un.onInit
  ; The uninstaller belongs to the current user's install when that install's entry names its
  ; folder; otherwise to the all-users one.
  ReadRegStr $R1 HKCU "${UNINSTALL_KEY}" "InstallLocation"
  ${If} $R1 != ""
  ${AndIf} $R1 == $INSTDIR
    StrCpy $AllUsers 0
    SetShellVarContext current
  ${Else}
    StrCpy $AllUsers 1
    UserInfo::GetAccountType
    Pop $R2
    ${If} $R2 != "Admin"
      !insertmacro RunElevated "_?=$INSTDIR" "Uninstalling ${PRODUCT} for all users needs administrator rights."
    ${EndIf}
    SetShellVarContext all
  ${EndIf}
FunctionEnd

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

  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "URLInfoAbout" "${URL_INFO_ABOUT}"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\Quillon.exe,0"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\Uninstall.exe"'
  WriteRegStr SHCTX "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\Uninstall.exe" /S'
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "NoRepair" 1
  ; The size in KiB of what was installed.
  SectionGetSize ${SecMain} $0
  WriteRegDWORD SHCTX "${UNINSTALL_KEY}" "EstimatedSize" $0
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
  ; Start at log-on is gone with the program; the user's settings stay for a later install. A
  ; per-user install takes only the current user's value, and only when it starts this copy: the
  ; machine's value, and one naming another install, are not its own.
  ${If} $AllUsers == 1
    DeleteRegValue HKCU "${RUN_KEY}" "Brindle"
    DeleteRegValue HKLM "${RUN_KEY}" "Brindle"
  ${Else}
    ReadRegStr $R1 HKCU "${RUN_KEY}" "Brindle"
    ${If} $R1 == '"$INSTDIR\Quillon.exe"'
      DeleteRegValue HKCU "${RUN_KEY}" "Brindle"
    ${EndIf}
  ${EndIf}
  DeleteRegKey SHCTX "${UNINSTALL_KEY}"
SectionEnd
