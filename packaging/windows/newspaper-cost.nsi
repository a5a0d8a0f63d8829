; The Windows installer of the calculator: a per-machine install of the
; 64-bit program into Program Files, a Start-menu shortcut, an entry in the
; list of installed programs and an uninstaller beside the program. "/S"
; installs and uninstalls without a window.
;
; Built by the target windows-installer (packaging/windows/CMakeLists.txt),
; which passes:
;   VERSION  the program's version, e.g. 1.0.0
;   PROGRAM  the stripped newspaper-cost.exe
;   ICON     the program's icon (.ico)
;   OUTFILE  the installer to write

; A 64-bit installer for a 64-bit program: it needs no 32-bit subsystem (a
; Wine without wine32 runs it too), sees the 64-bit registry and Program
; Files as they are, and a 32-bit Windows refuses it as it would the program.
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh

!define PRODUCT "Расчет стоимости печати газет"
!define PUBLISHER "ОАО «Ведрань»"
; The key of the entry in the list of installed programs, below
; HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall.
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\newspaper-cost"
; A Latin folder, as the one the program writes its sheets into
; (%LOCALAPPDATA%\Vedran\newspaper-cost): a path without Cyrillic reads the
; same in every code page, console and script. The Russian name is what the
; Start menu and the list of programs show.
!define DEFAULT_DIR "$PROGRAMFILES64\Vedran\newspaper-cost"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT}.lnk"
!define UNINSTALLER "Uninstall.exe"

; In quotes, as the wizard's sentences name the program ("Установка
; «Расчет стоимости печати газет»").
Name "«${PRODUCT}»"
OutFile "${OUTFILE}"
InstallDir "${DEFAULT_DIR}"
BrandingText "${PUBLISHER}"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
; The stock welcome speaks of system files to update, which this installer
; has none of, and the stock titles do not fit the program's long name.
!define MUI_WELCOMEPAGE_TITLE "Установка программы «${PRODUCT}»"
!define MUI_WELCOMEPAGE_TEXT "Мастер установит на этот компьютер программу «${PRODUCT}» версии ${VERSION}.$\r$\n$\r$\nНажмите кнопку «Далее», чтобы продолжить."
!define MUI_FINISHPAGE_TITLE "Программа «${PRODUCT}» установлена"
!define MUI_FINISHPAGE_TEXT "Она открывается из меню «Пуск».$\r$\n$\r$\nНажмите кнопку «Готово», чтобы закрыть мастер."

!insertmacro MUI_PAGE_WELCOME
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "Russian"

; The installer's own file properties.
VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileDescription" "Установка программы «${PRODUCT}»"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_RUSSIAN} "LegalCopyright" "© 2026 ${PUBLISHER}"

Function .onInit
  SetRegView 64
  SetShellVarContext all
  ; A new version goes where the earlier one is, unless /D= names a folder.
  ${If} $INSTDIR == "${DEFAULT_DIR}"
    ReadRegStr $0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
      StrCpy $INSTDIR $0
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Install"
  SetOutPath "$INSTDIR"
  File "/oname=newspaper-cost.exe" "${PROGRAM}"
  WriteUninstaller "$INSTDIR\${UNINSTALLER}"

  CreateShortcut "${SHORTCUT}" "$INSTDIR\newspaper-cost.exe" "" "$INSTDIR\newspaper-cost.exe" 0 \
    SW_SHOWNORMAL "" "${PRODUCT}"

  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\newspaper-cost.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\${UNINSTALLER}"'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\${UNINSTALLER}" /S'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ; In KiB, as the list of programs shows it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Function un.onInit
  SetRegView 64
  SetShellVarContext all
FunctionEnd

; Only what the installer put there goes. The cost sheets the program wrote
; for its users are theirs: from Program Files it writes them into
; %LOCALAPPDATA%\Vedran\newspaper-cost, which is not touched, and a program
; installed into a folder of the user's own writes "1.htm" beside itself,
; which keeps that folder.
Section "Uninstall"
  Delete "${SHORTCUT}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Delete "$INSTDIR\newspaper-cost.exe"
  Delete "$INSTDIR\${UNINSTALLER}"
  RMDir "$INSTDIR"
  ; The publisher's folder, when no other program of theirs is left in it.
  ${If} $INSTDIR == "${DEFAULT_DIR}"
    RMDir "$PROGRAMFILES64\Vedran"
  ${EndIf}
SectionEnd
