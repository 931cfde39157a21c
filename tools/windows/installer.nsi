; The per-user installer of beresta-cli for Windows: no administrator
; rights, the program and the example quests under the user's
; %LOCALAPPDATA%\Programs\Beresta, .qst files opened with it, and an
; uninstaller listed in the system's programs. tools/windows.sh installer
; makes it with -DEXE, -DEXAMPLES, -DOUT and -DVERSION.
; A 64-bit installer for a 64-bit program (and wine64 runs it alone).
Target amd64-unicode
!include "MUI2.nsh"

Name "Beresta"
OutFile "${OUT}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Beresta"
InstallDirRegKey HKCU "Software\Beresta" "InstallDir"
SetCompressor /SOLID lzma

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Beresta"
!define PROG_ID "Beresta.Quest"

!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"
!insertmacro MUI_LANGUAGE "English"

Section "Beresta"
  SetOutPath "$INSTDIR"
  File "/oname=beresta-cli.exe" "${EXE}"
  SetOutPath "$INSTDIR\examples"
  File "${EXAMPLES}/*.qst"
  File "${EXAMPLES}/*.walk"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKCU "Software\Beresta" "InstallDir" "$INSTDIR"

  ; A quest opens in a console window with the terminal player.
  WriteRegStr HKCU "Software\Classes\.qst" "" "${PROG_ID}"
  WriteRegStr HKCU "Software\Classes\${PROG_ID}" "" "Квест Beresta"
  WriteRegStr HKCU "Software\Classes\${PROG_ID}\DefaultIcon" "" "$INSTDIR\beresta-cli.exe,0"
  WriteRegStr HKCU "Software\Classes\${PROG_ID}\shell\open\command" "" '"$INSTDIR\beresta-cli.exe" "%1"'

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Beresta"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "the Beresta authors"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; The shell shows the new association at once (SHCNE_ASSOCCHANGED).
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  Delete "$INSTDIR\beresta-cli.exe"
  Delete "$INSTDIR\examples\*.qst"
  Delete "$INSTDIR\examples\*.walk"
  RMDir "$INSTDIR\examples"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  ; .qst is left to another program that took it meanwhile.
  ReadRegStr $0 HKCU "Software\Classes\.qst" ""
  StrCmp $0 "${PROG_ID}" 0 +2
  DeleteRegKey HKCU "Software\Classes\.qst"
  DeleteRegKey HKCU "Software\Classes\${PROG_ID}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "Software\Beresta"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd
