; The Marnock installer: a per-user install (no administrator rights) into the
; user's programs folder, a Start menu entry, an uninstaller, and the ".pbl" type
; associated with Marnock only where no program holds it yet, so that the
; hand-off of a saved list still reaches Premiere where Premiere is installed.
;
;   makensis -DPROGRAM=path\to\marnock.exe -DOUTFILE=marnock-setup.exe -DVERSION=1.3 marnock.nsi
;
; VERSION is the build's (version.txt in the build folder, from project(VERSION)).
; A 64-bit installer for the 64-bit program (and for a wine without 32-bit support).
Target amd64-unicode
!include "LogicLib.nsh"

!ifndef VERSION
  !error "VERSION comes from the build: makensis -DVERSION=$(cat BUILD/version.txt)"
!endif
!define PROGID "Marnock.BatchList"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Marnock"

Name "Marnock ${VERSION}"
OutFile "${OUTFILE}"
RequestExecutionLevel user
InstallDir "$LOCALAPPDATA\Programs\Marnock"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
SetCompressor /SOLID lzma
!ifdef ICON
  Icon "${ICON}"
  UninstallIcon "${ICON}"
!endif

LoadLanguageFile "${NSISDIR}\Contrib\Language files\Russian.nlf"
Caption "Установка Marnock ${VERSION}"
UninstallCaption "Удаление Marnock"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "Marnock"
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "/oname=marnock.exe" "${PROGRAM}"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  CreateShortCut "$SMPROGRAMS\Marnock.lnk" "$INSTDIR\marnock.exe"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Marnock"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\marnock.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1

  ; The program that opens Marnock's lists from Explorer, whether or not ".pbl"
  ; is then given to it.
  WriteRegStr HKCU "Software\Classes\${PROGID}" "" "Adobe Premiere Batchlist"
  WriteRegStr HKCU "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\marnock.exe,0"
  WriteRegStr HKCU "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\marnock.exe" "%1"'
  WriteRegStr HKCU "Software\Classes\.pbl\OpenWithProgids" "${PROGID}" ""

  ; A type held by anyone, for the machine (as Premiere installs) or for this
  ; user, is left alone, and so is a user's choice in Explorer. Both class
  ; stores are asked as well as their merged view, which not every system
  ; (wine) merges.
  ReadRegStr $0 HKCR ".pbl" ""
  ReadRegStr $1 HKCU "Software\Microsoft\Windows\CurrentVersion\Explorer\FileExts\.pbl\UserChoice" "ProgId"
  ReadRegStr $2 HKCU "Software\Classes\.pbl" ""
  ReadRegStr $3 HKLM "Software\Classes\.pbl" ""
  ${If} $0 == ""
  ${AndIf} $1 == ""
  ${AndIf} $2 == ""
  ${AndIf} $3 == ""
    WriteRegStr HKCU "Software\Classes\.pbl" "" "${PROGID}"
    System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
  ${EndIf}
SectionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\Marnock.lnk"
  Delete "$INSTDIR\marnock.exe"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  ; The type is given back only where it is still ours.
  ReadRegStr $0 HKCU "Software\Classes\.pbl" ""
  ${If} $0 == "${PROGID}"
    DeleteRegValue HKCU "Software\Classes\.pbl" ""
  ${EndIf}
  DeleteRegValue HKCU "Software\Classes\.pbl\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty HKCU "Software\Classes\.pbl\OpenWithProgids"
  DeleteRegKey /ifempty HKCU "Software\Classes\.pbl"
  DeleteRegKey HKCU "Software\Classes\${PROGID}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
  ; The settings under Software\Marnock are the user's and stay.
SectionEnd
