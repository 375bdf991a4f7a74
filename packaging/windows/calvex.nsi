; The Windows installer of Calvex工程量计算稿 (makensis, called by scripts/build-windows.sh):
;   makensis -INPUTCHARSET UTF8 -DVERSION=2.69 -DDIST=<dist/Calvex> -DOUTFILE=<setup.exe> calvex.nsi
; Installs for the current user without administrator rights (/S installs silently), creates the
; Start-menu entry and, when chosen, the desktop shortcut, registers the .fac document type for the
; user and an uninstaller in 程序和功能. The uninstaller removes only what was installed: drafts,
; settings (%LOCALAPPDATA%\Calvex) and backups stay.
; A 64-bit installer for a 64-bit program (it also runs where no 32-bit subsystem is present).
Target amd64-unicode
ManifestDPIAware true
RequestExecutionLevel user
SetCompressor /SOLID lzma

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define PRODUCT "Calvex工程量计算稿"
!define TYPENAME "Calvex计算稿文档"
!define UNINSTKEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Calvex"
!define SHORTCUT "Calvex工程量计算稿V${VERSION}.lnk"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Calvex"
InstallDirRegKey HKCU "${UNINSTKEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"
VIProductVersion "${VERSION}.0.0"
VIAddVersionKey /LANG=2052 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=2052 "FileDescription" "${PRODUCT} 安装程序"
VIAddVersionKey /LANG=2052 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=2052 "CompanyName" "Calvex"
VIAddVersionKey /LANG=2052 "LegalCopyright" "Calvex"

!define MUI_ICON "${DIST}\calvex.ico"
!define MUI_UNICON "${DIST}\calvex.ico"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!define MUI_FINISHPAGE_RUN "$INSTDIR\bin\calvex.exe"
!define MUI_FINISHPAGE_RUN_TEXT "运行 ${PRODUCT}"

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "SimpChinese"

Section "${PRODUCT}（必需）" SecProgram
  SectionIn RO
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  File "${DIST}\calvex.ico"
  File "${DIST}\calvex-document.ico"
  SetOutPath "$INSTDIR\bin"
  File /r "${DIST}\bin\*.*"
  SetOutPath "$INSTDIR\share"
  File /r "${DIST}\share\*.*"
  SetOutPath "$INSTDIR\bin"

  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\bin\calvex.exe" "" "$INSTDIR\bin\calvex.exe" 0 \
    SW_SHOWNORMAL "" "工程量、钢筋计算"

  ; The .fac document type, as the program itself writes it.
  WriteRegStr HKCU "Software\Classes\.fac" "" "${TYPENAME}"
  WriteRegStr HKCU "Software\Classes\.fac" "Content Type" "fac文档"
  WriteRegStr HKCU "Software\Classes\${TYPENAME}" "" "${TYPENAME}"
  WriteRegStr HKCU "Software\Classes\${TYPENAME}\DefaultIcon" "" "$INSTDIR\bin\calvex.exe,1"
  WriteRegStr HKCU "Software\Classes\${TYPENAME}\shell\open\command" "" '"$INSTDIR\bin\calvex.exe" "%1"'
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'

  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKCU "${UNINSTKEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTKEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTKEY}" "Publisher" "Calvex"
  WriteRegStr HKCU "${UNINSTKEY}" "DisplayIcon" "$INSTDIR\bin\calvex.exe,0"
  WriteRegStr HKCU "${UNINSTKEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTKEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTKEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTKEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTKEY}" "NoRepair" 1
SectionEnd

Section /o "桌面快捷方式" SecDesktop
  SetShellVarContext current
  CreateShortcut "$DESKTOP\${SHORTCUT}" "$INSTDIR\bin\calvex.exe" "" "$INSTDIR\bin\calvex.exe" 0 \
    SW_SHOWNORMAL "" "工程量、钢筋计算"
SectionEnd

; "/DESKTOP" on the command line chooses the desktop shortcut (for silent installs).
Function .onInit
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/DESKTOP" $R1
  IfErrors +2
    SectionSetFlags ${SecDesktop} ${SF_SELECTED}
FunctionEnd

Section "Uninstall"
  SetShellVarContext current
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  Delete "$DESKTOP\${SHORTCUT}"
  RMDir /r "$INSTDIR\bin"
  RMDir /r "$INSTDIR\share"
  Delete "$INSTDIR\calvex.ico"
  Delete "$INSTDIR\calvex-document.ico"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"

  ; The document type only while it is still ours.
  ReadRegStr $0 HKCU "Software\Classes\.fac" ""
  StrCmp $0 "${TYPENAME}" 0 +2
    DeleteRegKey HKCU "Software\Classes\.fac"
  DeleteRegKey HKCU "Software\Classes\${TYPENAME}"
  System::Call 'shell32::SHChangeNotify(i 0x08000000, i 0, p 0, p 0)'
  DeleteRegKey HKCU "${UNINSTKEY}"
SectionEnd
