; The Windows installer: a per-user install without administrator rights into
; %LOCALAPPDATA%\Programs\Leapforge, a Start menu entry, .lfa files opening in the player, and an
; uninstaller that takes all of it away again (the player's saves stay in %LOCALAPPDATA%\leapforge).
;   makensis -DVERSION=1.2.3 -DSTAGE=DIR -DOUTFILE=FILE installer.nsi
; STAGE holds what the zip holds: leapforge.exe, README.txt, games\ and licences\.
; A 64-bit installer, as the player is: it runs wherever the player does.
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma

!define APP "Leapforge"
!define CLASS "Leapforge.Game"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Leapforge"

Name "${APP} ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${APP}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
ShowInstDetails nevershow
ShowUninstDetails nevershow

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Leapforge"
  SetOutPath "$INSTDIR"
  File "${STAGE}\leapforge.exe"
  File "${STAGE}\README.txt"
  SetOutPath "$INSTDIR\licences"
  File /r "${STAGE}\licences\*"
  SetOutPath "$INSTDIR\games"
  File /r "${STAGE}\games\*"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortcut "$SMPROGRAMS\${APP}.lnk" "$INSTDIR\leapforge.exe"

  ; .lfa files open in the player, for this user only.
  WriteRegStr HKCU "Software\Classes\.lfa" "" "${CLASS}"
  WriteRegStr HKCU "Software\Classes\${CLASS}" "" "Leapforge game"
  WriteRegStr HKCU "Software\Classes\${CLASS}\DefaultIcon" "" "$INSTDIR\leapforge.exe,0"
  WriteRegStr HKCU "Software\Classes\${CLASS}\shell\open\command" "" '"$INSTDIR\leapforge.exe" "%1"'

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${APP}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${APP}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\leapforge.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; Explorer picks up the new association at once (SHCNE_ASSOCCHANGED).
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${APP}.lnk"
  ; The association only while it is still ours.
  ReadRegStr $0 HKCU "Software\Classes\.lfa" ""
  StrCmp $0 "${CLASS}" 0 +2
    DeleteRegKey HKCU "Software\Classes\.lfa"
  DeleteRegKey HKCU "Software\Classes\${CLASS}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  ; Only what the installer put there, never the folder's other content.
  RMDir /r "$INSTDIR\games"
  RMDir /r "$INSTDIR\licences"
  Delete "$INSTDIR\leapforge.exe"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
