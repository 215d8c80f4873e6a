; The Windows installer: makensis -DVERSION=x.y.z -DSOURCE=<folder with the program> -DOUTFILE=<setup.exe>
; Installs into Program Files, with a Start-menu entry and, when chosen, a start at login.
; The uninstaller removes the program's own files only: settings, journal, history, layouts and
; the spool folders stay (settings installed in Program Files live in %LOCALAPPDATA%\quillmar).
Unicode true
!include "MUI2.nsh"

Name "Quillmar ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\Quillmar"
InstallDirRegKey HKLM "Software\Quillmar" "InstallDir"
RequestExecutionLevel admin
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillmar"
!define RUN_KEY "Software\Microsoft\Windows\CurrentVersion\Run"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Dutch"

Section "Quillmar" SecProgram
  SectionIn RO
  SetShellVarContext all
  SetOutPath "$INSTDIR"
  File /r "${SOURCE}/*"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateDirectory "$SMPROGRAMS\Quillmar"
  CreateShortcut "$SMPROGRAMS\Quillmar\Quillmar.lnk" "$INSTDIR\quillmar.exe"
  CreateShortcut "$SMPROGRAMS\Quillmar\Quillmar verwijderen.lnk" "$INSTDIR\uninstall.exe"
  WriteRegStr HKLM "Software\Quillmar" "InstallDir" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "Quillmar"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "Quillmar"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\quillmar.exe"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; The same entry that "Automatisch opstarten" writes, for the user who installs.
Section /o "Automatisch opstarten bij aanmelden" SecAutoStart
  WriteRegStr HKCU "${RUN_KEY}" "Quillmar" '"$INSTDIR\quillmar.exe" /AUTOSTART'
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  ; A running copy keeps its files: ask it to end first.
  ExecWait 'taskkill /IM quillmar.exe'
  DeleteRegValue HKCU "${RUN_KEY}" "Quillmar"
  Delete "$SMPROGRAMS\Quillmar\Quillmar.lnk"
  Delete "$SMPROGRAMS\Quillmar\Quillmar verwijderen.lnk"
  RMDir "$SMPROGRAMS\Quillmar"
  ; The program's files by name; what the user made or changed beside them stays.
  Delete "$INSTDIR\quillmar.exe"
  Delete "$INSTDIR\*.dll"
  RMDir /r "$INSTDIR\platforms"
  RMDir /r "$INSTDIR\styles"
  RMDir /r "$INSTDIR\imageformats"
  RMDir /r "$INSTDIR\printsupport"
  RMDir /r "$INSTDIR\networkinformation"
  RMDir /r "$INSTDIR\tls"
  RMDir /r "$INSTDIR\docs"
  RMDir /r "$INSTDIR\examples"
  Delete "$INSTDIR\README.md"
  Delete "$INSTDIR\factuur.qrl"
  Delete "$INSTDIR\uninstall.exe"
  ; Removed only when nothing of the user's is left in it.
  RMDir "$INSTDIR"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  DeleteRegKey HKLM "Software\Quillmar"
SectionEnd
